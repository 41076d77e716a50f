#!/usr/bin/env bash
# Crash trials: TRIALS runs (default 200) of `rostermill update` over a generated
# server of 999 characters, each killed with SIGKILL at a random moment. After
# every kill, each save file and both roster files must hold, byte for byte,
# either their version before the update or the one a whole update writes, each
# version the update kept in backups/ must be a whole old version; and the next
# run must leave no temporary file behind. Prints one line for anything
# else it finds, and a summary; exits non-zero when it found anything.
#
#   scripts/crash-trial.sh [TRIALS] [ROSTERMILL]
set -euo pipefail
cd "$(dirname "$0")/.."
trials=${1:-200}
rostermill=${2:-}
if [ -z "$rostermill" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
  cmake --build build/release -j"$(nproc)" --target rostermill >/dev/null
  rostermill=$PWD/build/release/app/cli/rostermill
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One folder holds the trial's program folder and server, so that the paths in
# PlyrList.bin stay the same from one state to the next.
state=$work/state
run() { "$rostermill" --quiet --program-dir "$state/program" --accounts "$state/server" "$@"; }

# The state before: a roster that knows every character, the tagged ones
# validated, and save files whose reputation lines differ from the clans'. The
# state after: the same once a whole update has run.
mkdir -p "$state/program"
cp examples/program/QUIL_Factions.txt examples/program/QUIL_BaseClans.txt "$state/program/"
bench/tools/make_server.py "$state/server" 999
run validate-all --clan "Night Hawks" >/dev/null
cp -a "$state" "$work/before"
start=$(date +%s%N)
run update >/dev/null
duration_ms=$((($(date +%s%N) - start) / 1000000))
mv "$state" "$work/after"

bad=0
mixed=0
for trial in $(seq "$trials"); do
  rm -rf "$state"
  cp -a "$work/before" "$state"
  delay_ms=$((RANDOM % (duration_ms + 50)))
  "$rostermill" --quiet --program-dir "$state/program" --accounts "$state/server" update >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v ms="$delay_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Every file: its old version or its new one, and every kept version the old
  # one; temporary files may stay (the run was killed) until the next run.
  if ! result=$(python3 - "$work/before" "$work/after" "$state" <<'PY'
import hashlib, os, sys
before, after, trial = sys.argv[1:4]
def files(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if name.startswith(".rostermill-") or name == "rostermill.lock":
                continue
            with open(path, "rb") as f:
                found[rel] = hashlib.sha1(f.read()).hexdigest()
    return found
def backups(found):
    # program/backups/<run>/<path below the accounts folder>, without manifests.
    kept = {}
    for rel in list(found):
        parts = rel.split(os.sep)
        if parts[:2] == ["program", "backups"]:
            digest = found.pop(rel)
            if len(parts) > 3 and parts[-1] != "manifest.txt":
                kept[rel] = (os.path.join("server", *parts[3:]), digest)
    return kept
old, new, now = files(before), files(after), files(trial)
backups(new)
# A kept version is the save file as it was before the update, whole.
for rel, (save, digest) in sorted(backups(now).items()):
    if digest != old.get(save):
        print("%s is not the old version of %s" % (rel, save))
changed = 0
for rel in sorted(set(old) | set(now)):
    if now.get(rel) == old.get(rel):
        continue
    if now.get(rel) == new.get(rel):
        changed += 1
        continue
    print("%s is neither the old nor the new version" % rel)
print("changed %d" % changed)
PY
  ); then
    echo "trial $trial: the check failed"
    bad=$((bad + 1))
  fi
  changed=$(sed -n 's/^changed //p' <<<"$result")
  grep -v '^changed ' <<<"$result" | sed "s/^/trial $trial (killed after $delay_ms ms): /" || true
  bad=$((bad + $(grep -vc '^changed ' <<<"$result" || true)))
  [ "$changed" -gt 0 ] && [ "$changed" -lt 999 ] && mixed=$((mixed + 1))
  # The next run meets the leftovers and leaves none.
  run scan >/dev/null 2>&1 || true
  leftovers=$(find "$state" -name '.rostermill-*.tmp' | wc -l)
  if [ "$leftovers" -ne 0 ]; then
    echo "trial $trial: $leftovers temporary files left after the next run"
    bad=$((bad + 1))
  fi
done
echo "crash trials: $trials runs killed at random within ${duration_ms} ms of a whole update," \
  "$mixed of them half way through the files: $bad files in neither version or left behind"
[ "$bad" -eq 0 ]
