#!/usr/bin/env bash
# The whole program as users feel it, against the plain cost of the same I/O, on
# a generated server of COUNT character files of about 600 lines (default 999,
# about 25 MB), Release build, warm cache:
#   - `rostermill --quiet scan` against `cat` of the same files;
#   - `rostermill --quiet update` that rewrites every file, against a plain
#     program that writes the same bytes with the same temporary file, sync and
#     rename (bench/tools/plain_atomic_writer.cpp);
#   - opens per character file during one scan (strace, when installed);
#   - peak resident memory of the scan against the files' total size.
# Each pair runs ROUNDS times (default 9), alternated; the figures are medians.
#
#   bench/whole_program.sh [COUNT] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-999}
rounds=${2:-9}
scripts/install-deps.sh build-essential cmake nlohmann-json3-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target rostermill >/dev/null
rostermill=$PWD/build/release/app/cli/rostermill
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++17 -o "$work/plain_atomic_writer" bench/tools/plain_atomic_writer.cpp

mkdir -p "$work/program"
cp examples/program/QUIL_Factions.txt examples/program/QUIL_BaseClans.txt "$work/program/"
bench/tools/make_server.py "$work/pristine" "$count"
cp -a "$work/pristine" "$work/server"
bytes=$(du -sb "$work/server" | cut -f1)
files=$(find "$work/server" -name '*.fl' | wc -l)
run() { "$rostermill" --quiet --program-dir "$work/program" --accounts "$work/server" "$@"; }
run scan >/dev/null  # the roster files exist from here on, as on a server in use

# Milliseconds that the command given takes.
ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

cat_all() { find "$work/server" -name '*.fl' -exec cat {} + >/dev/null; }
cat_all
: >"$work/scan.ms"
: >"$work/cat.ms"
for _ in $(seq "$rounds"); do
  ms cat_all >>"$work/cat.ms"
  ms run scan >>"$work/scan.ms"
done
scan=$(median <"$work/scan.ms")
plain_read=$(median <"$work/cat.ms")

# The update: each round starts from the pristine files, whose reputation lines
# differ from the clans', so that every file is rewritten. The bytes that the
# update writes are kept once, for the plain writer to write the same.
run update >/dev/null
cp -a "$work/server" "$work/updated"
: >"$work/update.ms"
: >"$work/plain.ms"
for _ in $(seq "$rounds"); do
  rm -rf "$work/server" && cp -a "$work/pristine" "$work/server" && run scan >/dev/null && sync
  ms run update >>"$work/update.ms"
  rm -rf "$work/server" && cp -a "$work/pristine" "$work/server" && sync
  ms "$work/plain_atomic_writer" "$work/updated" "$work/server" >>"$work/plain.ms"
done
update=$(median <"$work/update.ms")
plain_write=$(median <"$work/plain.ms")

echo "server: $files character files, $bytes bytes; medians of $rounds alternated rounds"
printf 'scan      %6s ms   cat                 %6s ms   ratio %s (target 1.5)\n' "$scan" "$plain_read" \
  "$(ratio "$scan" "$plain_read")"
printf 'update    %6s ms   plain atomic writer %6s ms   ratio %s (target 1.3)\n' "$update" "$plain_write" \
  "$(ratio "$update" "$plain_write")"

if command -v strace >/dev/null; then
  strace -f -e trace=open,openat -o "$work/strace" "$rostermill" --quiet --program-dir "$work/program" \
    --accounts "$work/server" scan >/dev/null
  opens=$(grep -c '\.fl"' "$work/strace" || true)
  echo "opens per character file during one scan: $(ratio "$opens" "$files") (target 1)"
else
  echo "opens per character file: strace is not installed"
fi

peak_kib=$(/usr/bin/time -f %M "$rostermill" --quiet --program-dir "$work/program" --accounts "$work/server" scan \
  2>&1 >/dev/null | tail -1)
limit_kib=$((2 * bytes / 1024 + 10240))
echo "peak memory of the scan: $((peak_kib / 1024)) MiB for $((bytes / 1048576)) MiB of files;" \
  "$(ratio "$((peak_kib * 1024))" "$bytes") times their size (limit 2 x size + 10 MiB = $((limit_kib / 1024)) MiB)"
