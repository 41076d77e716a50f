#!/usr/bin/env bash
# The command-line program on SIGTERM and SIGINT: the automatic mode ends cleanly
# (exit 0, PlyrList.bin holds the roster); an update stops between two files,
# says how many it wrote of how many, and exits 130 (SIGINT) or 143 (SIGTERM),
# every save file being its old or its new version.
set -u
rostermill=$1
examples=$2
make_server=$3
for signal in TERM INT; do
  work=$(mktemp -d)
  cp -r "$examples/program" "$work/program"
  cp -r "$examples/server" "$work/server"
  # Without --quiet: the status lines show how far the program has come.
  "$rostermill" --program-dir "$work/program" --accounts "$work/server" auto >"$work/out" 2>&1 &
  pid=$!
  # Wait until the first cycle is under way, then ask the program to stop.
  for _ in $(seq 1 100); do
    grep -q "Player Logging Complete" "$work/out" 2>/dev/null && break
    sleep 0.1
  done
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then echo "SIG$signal: exit status $status"; cat "$work/out"; exit 1; fi
  if ! grep -q "^\[nh\]Falcon$" "$work/program/PlyrList.bin"; then echo "SIG$signal: PlyrList.bin lacks the roster"; exit 1; fi
  rm -rf "$work"
done
for signal in INT TERM; do
  work=$(mktemp -d)
  mkdir "$work/program"
  cp "$examples/program/QUIL_Factions.txt" "$examples/program/QUIL_BaseClans.txt" "$work/program/"
  python3 "$make_server" "$work/server" 500
  run() { "$rostermill" --quiet --program-dir "$work/program" --accounts "$work/server" "$@"; }
  run validate-all --clan "Night Hawks" >/dev/null
  cp -a "$work/server" "$work/old"
  "$rostermill" --program-dir "$work/program" --accounts "$work/server" update >"$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q "Updating player files" "$work/out" 2>/dev/null && break
    sleep 0.01
  done
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  expected=$([ "$signal" = INT ] && echo 130 || echo 143)
  if [ "$status" -ne "$expected" ]; then echo "update, SIG$signal: exit status $status"; cat "$work/out"; exit 1; fi
  if ! grep -q "^Stopped: [0-9]* files written of 500" "$work/out"; then
    echo "update, SIG$signal: no count of the files written"; cat "$work/out"; exit 1
  fi
  # Each file: untouched, or rewritten whole (a whole save file ends with a line).
  written=$(sed -n 's/^Stopped: \([0-9]*\) files.*/\1/p' "$work/out")
  changed=0
  for file in "$work"/server/*/*.fl; do
    cmp -s "$file" "$work/old/${file#"$work"/server/}" || changed=$((changed + 1))
  done
  if [ "$changed" -ne "$written" ]; then
    echo "update, SIG$signal: $changed files changed, $written said written"; exit 1
  fi
  if find "$work" -name '.rostermill-*.tmp' | grep -q .; then echo "update, SIG$signal: temporary files left"; exit 1; fi
  rm -rf "$work"
done
echo "stop signals handled"
