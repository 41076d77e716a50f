#!/usr/bin/env bash
# The program's main job on a fresh machine: build rostermill, then run one cycle of
# the automatic mode (scan, validation, logging, update of every save file) over a
# fresh copy of the example server, and show what it did.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build-essential cmake
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target rostermill >/dev/null
work=$(mktemp -d)
cp -r examples/program "$work/program"
cp -r examples/server "$work/server"
echo "== Automatic mode, one cycle, over a copy of the example server in $work"
build/release/app/cli/rostermill --program-dir "$work/program" --accounts "$work/server" auto --cycles 1
for log in "$work"/program/PlyrLogs*.log; do
  [ -e "$log" ] || continue
  echo "== $(basename "$log") (characters whose roster name differs from the name in their file)"
  cat "$log"
done
echo "== The report of [nh]Falcon, whose save file now carries the Night Hawks' standing"
build/release/app/cli/rostermill --quiet --program-dir "$work/program" --accounts "$work/server" report '[nh]Falcon' \
  | grep -E '^(name|house|rep_group|money|cargo) =|Total Assets'
