#!/usr/bin/env bash
# The whole test suite on a fresh machine: installs what it needs, builds with
# warnings as errors and runs every test through CTest; then runs the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz
# target for a short fixed time (FUZZ_SECONDS, default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build-essential cmake libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
jobs="$(nproc)"

echo "== build and test (warnings are errors; benchmarks are built, not run)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DRM_WERROR=ON -DRM_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs")

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DRM_WERROR=ON -DRM_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
(cd build/sanitize && ctest --output-on-failure -j"$jobs")

echo "== fuzz targets"
fuzz/run.sh "${FUZZ_SECONDS:-10}"
