#!/usr/bin/env bash
# The program's main job on a fresh machine: build rostermill, then run one cycle of
# the automatic mode (scan, validation, logging, update of every save file) over a
# fresh copy of the example server, and show what it did. The copy is removed at
# the end unless --keep is given.
#
#   scripts/run-example.sh [--keep]
set -euo pipefail
cd "$(dirname "$0")/.."
keep=no
case "${1:-}" in
  --keep) keep=yes ;;
  "") ;;
  *) echo "usage: scripts/run-example.sh [--keep]" >&2; exit 2 ;;
esac
scripts/install-deps.sh build-essential cmake nlohmann-json3-dev
echo "== Building rostermill in build/release (about a minute the first time)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
# cmake's own progress lines ("[ 42%] Building ..."); the whole output is kept.
build_log=build/release/build.log
if ! cmake --build build/release -j"$(nproc)" --target rostermill 2>&1 | tee "$build_log" |
  { grep --line-buffered -E '^\[ *[0-9]+%\]' || true; }; then
  echo "The build failed (all of its output is in $build_log):" >&2
  tail -n 30 "$build_log" >&2
  exit 1
fi
rostermill=build/release/app/cli/rostermill

work=$(mktemp -d "${TMPDIR:-/tmp}/rostermill-example.XXXXXX")
if [ "$keep" = yes ]; then
  trap 'echo "== The working copy stays in $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
cp -r examples/program "$work/program"
cp -r examples/server "$work/server"
echo "== Working copy of the example server: $work (removed at the end; --keep keeps it)"
echo "== Automatic mode, one cycle"
"$rostermill" --program-dir "$work/program" --accounts "$work/server" auto --cycles 1
for log in "$work"/program/PlyrLogs*.log; do
  [ -e "$log" ] || continue
  echo "== $(basename "$log") (characters whose roster name differs from the name in their file)"
  cat "$log"
done
echo "== The report of [nh]Falcon, whose save file now carries the Night Hawks' standing"
"$rostermill" --quiet --program-dir "$work/program" --accounts "$work/server" report '[nh]Falcon' \
  | grep -E '^(name|house|rep_group|money|cargo) =|Total Assets'
