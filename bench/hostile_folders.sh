#!/usr/bin/env bash
# What hostile account folders cost the whole program: wall time and peak memory
# of `rostermill --quiet scan` (Release build) over a small server to which one
# thing an attacker could plant is added at a time:
#   - an account folder of ENTRIES (default 1000000) empty files;
#   - a 1 GiB sparse save file (no disk taken);
#   - LINKS (default 900) hard links of one 15 MB save file;
# Usage: bench/hostile_folders.sh [ENTRIES] [LINKS]. Needs /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${1:-1000000}
links=${2:-900}
scripts/install-deps.sh build-essential cmake nlohmann-json3-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target rostermill >/dev/null
rostermill=$PWD/build/release/app/cli/rostermill
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program"
cp examples/program/* "$work/program/"

fresh_server() {
  rm -rf "$work/server" "$work/program/PlyrList.bin" "$work/program/ClanList.bin"
  cp -r examples/server "$work/server"
}

measure() {
  local label=$1
  /usr/bin/time -f "%e s %M KiB" -o "$work/time" \
    timeout 600 "$rostermill" --quiet --program-dir "$work/program" --accounts "$work/server" scan \
    >/dev/null 2>"$work/err" || true
  printf '%-40s %s  (%s)\n' "$label" "$(cat "$work/time" | tail -1)" "$(head -c 120 "$work/err" | tr '\n' ' ')"
}

fresh_server
measure "example server as it is"

fresh_server
mkdir "$work/server/crowded"
(cd "$work/server/crowded" && seq -f "entry%07g" 1 "$entries" | xargs touch)
measure "one folder of $entries entries"

fresh_server
truncate -s 1G "$work/server/$(ls examples/server | head -1)/sparse.fl"
measure "a 1 GiB sparse save file"

fresh_server
big="$work/server/$(ls examples/server | head -1)/big.fl"
python3 - "$big" <<'PY'
import sys
# One long line after a name line: 15 MB that a line table would keep.
text = "[Player]\nname = 0041\n" + "x" * (15 << 20) + "\n"
open(sys.argv[1], "w").write(text)
PY
mkdir "$work/server/links"
for i in $(seq 1 "$links"); do ln "$big" "$work/server/links/l$i.fl"; done
measure "$links hard links of a 15 MB save"
