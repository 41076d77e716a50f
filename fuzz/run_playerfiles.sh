#!/usr/bin/env bash
# Builds the fuzz targets of the character-file parser and of the two roster-file
# loaders with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for a fixed time on a copy of its seed corpus.
#
#   fuzz/run_playerfiles.sh [seconds per target, default 10]
#
# Builds into build/fuzz-playerfiles/. Exits non-zero when a build fails or a
# target finds a crash, leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
out=build/fuzz-playerfiles
mkdir -p "$out"

CXX="${CXX:-clang++-14}"
FLAGS=(-std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
SOURCES=(
  platform/posix_env.cpp platform/memory_env.cpp platform/terminal_text.cpp platform/console_text.cpp platform/temporary_name.cpp platform/usable_path.cpp
  streams/cfile.cpp streams/compressed_file.cpp streams/uncompressed_file.cpp
  streams/text_numbers.cpp streams/zt_file_io.cpp
  streams/lzss_file.cpp streams/lzw_file.cpp streams/huffman_file.cpp
  core/roster_store.cpp core/quil_helper_funcs.cpp core/roster_files.cpp core/zt_tree.cpp
  playerfiles/save_file_io.cpp playerfiles/character_lines.cpp playerfiles/player_report.cpp
  playerfiles/player_file_update.cpp playerfiles/save_file_changes.cpp
)

# The shared sources are compiled once; each target then adds its own file.
objects=()
for source in "${SOURCES[@]}"; do
  object="$out/obj/${source//\//_}.o"
  mkdir -p "$out/obj"
  "$CXX" "${FLAGS[@]}" -c "$source" -o "$object"
  objects+=("$object")
done

for target in character_file clan_list player_list; do
  echo "== ${target}_fuzzer: build"
  "$CXX" "${FLAGS[@]}" "fuzz/playerfiles/${target}_fuzzer.cpp" "${objects[@]}" -o "$out/${target}_fuzzer"
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  cp -n fuzz/playerfiles/corpus/"$target"/* "$corpus"/
  echo "== ${target}_fuzzer: run ${seconds}s"
  log="$out/${target}.log"
  status=0
  "$out/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/${target}-" "$corpus" >"$log" 2>&1 || status=$?
  tail -n 3 "$log"
  if [ "$status" -ne 0 ]; then
    echo "== ${target}_fuzzer failed with status $status; its log: $log" >&2
    tail -n 60 "$log" >&2
    exit "$status"
  fi
done
echo "== all playerfiles fuzz targets ran clean"
