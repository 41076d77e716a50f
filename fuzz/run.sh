#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a fixed time over its seed
# corpus in fuzz/corpus/. New inputs go to a scratch folder, never into the
# repository. Exits non-zero when a target finds a crash, a hang or a leak.
#
#   fuzz/run.sh [SECONDS_PER_TARGET]        (default 10)
#   FUZZ_BUILD=dir fuzz/run.sh              (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
out="${FUZZ_BUILD:-build/fuzz}"
cxx="${CXX_FUZZ:-clang++}"
flags=(-std=c++20 -g -O1 -I. -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all)
sources=(platform/memory_env.cpp streams/cfile.cpp streams/compressed_file.cpp streams/uncompressed_file.cpp
         streams/lzss_file.cpp streams/lzw_file.cpp streams/huffman_file.cpp streams/zt_file_io.cpp
         streams/text_numbers.cpp)
targets=(lzss lzw huffman read_text_file)

mkdir -p "$out/obj"
objects=()
for src in "${sources[@]}"; do
  obj="$out/obj/$(basename "${src%.cpp}").o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find streams platform -name '*.h' -newer "$obj" | head -1)" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj"
  fi
  objects+=("$obj")
done
for target in "${targets[@]}"; do
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "fuzz/${target}_fuzzer.cpp" "${objects[@]}" -o "$out/${target}_fuzzer"
done

status=0
for target in "${targets[@]}"; do
  scratch="$out/corpus/$target"
  mkdir -p "$scratch" "$out/artifacts/$target"
  echo "== ${target}_fuzzer: ${seconds} s"
  start=$(date +%s)
  if ! "$out/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$target/" \
      "$scratch" "fuzz/corpus/$target" >"$out/$target.log" 2>&1; then
    echo "!! ${target}_fuzzer failed; see $out/$target.log and $out/artifacts/$target/"
    tail -n 30 "$out/$target.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$out/$target.log" | tr '\n' ' '
  echo "($(( $(date +%s) - start )) s)"
done
exit $status
