#!/usr/bin/env bash
# The whole test suite on a fresh machine: installs what it needs, builds with
# warnings as errors and runs every test through CTest; then runs the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target
# for a short fixed time (FUZZ_SECONDS, default 10), the release packages
# (scripts/test-package.sh), and the suites cross-built for Windows under Wine.
# Ends with one line that adds up every CTest run and the package checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build-essential cmake nlohmann-json3-dev libgtest-dev libbenchmark-dev clang libclang-rt-14-dev python3
jobs="$(nproc)"
logs=build/test-logs
mkdir -p "$logs"

# Runs ctest in a build folder, keeping its output for the closing count.
run_ctest() {
  local dir=$1 log=$2
  (cd "$dir" && ctest --output-on-failure -j"$jobs") 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}

echo "== build and test (warnings are errors; benchmarks are built, not run)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DRM_WERROR=ON -DRM_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build/test -j"$jobs"
run_ctest build/test "$logs/native.log"

echo "== crash trials: updates killed at random moments (CRASH_TRIALS, default 5)"
scripts/crash-trial.sh "${CRASH_TRIALS:-5}" "$PWD/build/test/app/cli/rostermill"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DRM_WERROR=ON -DRM_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
run_ctest build/sanitize "$logs/sanitize.log"

echo "== fuzz targets"
fuzz/run.sh "${FUZZ_SECONDS:-10}"
fuzz/run_playerfiles.sh "${FUZZ_SECONDS:-10}"

echo "== release packages: the Debian package and the Windows zip, built, checked and run"
scripts/test-package.sh | tee "$logs/package.log"

echo "== the same suites cross-built for Windows and run under Wine"
scripts/test-windows.sh
cp build/win64/ctest.log "$logs/windows.log"

# One closing line over the three CTest runs.
passed=0
failed=0
for log in "$logs"/native.log "$logs"/sanitize.log "$logs"/windows.log; do
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
done
# And the package checks' own count.
line=$(grep -E '^Packages: [0-9]+ passed, [0-9]+ failed' "$logs/package.log" | tail -1)
passed=$((passed + $(sed -E 's/^Packages: ([0-9]+) passed.*/\1/' <<<"$line")))
failed=$((failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")))
echo "Total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
