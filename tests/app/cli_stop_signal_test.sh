#!/usr/bin/env bash
# The automatic mode of the command-line program ends cleanly on SIGTERM and
# SIGINT: it exits 0 and PlyrList.bin holds the roster.
set -u
rostermill=$1
examples=$2
for signal in TERM INT; do
  work=$(mktemp -d)
  cp -r "$examples/program" "$work/program"
  cp -r "$examples/server" "$work/server"
  "$rostermill" --quiet --program-dir "$work/program" --accounts "$work/server" auto >"$work/out" 2>&1 &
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
echo "stop signals handled"
