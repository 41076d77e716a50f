#!/usr/bin/env bash
# The whole test suite on a fresh machine: installs what it needs, builds with
# warnings as errors and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build-essential cmake libgtest-dev
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DRM_WERROR=ON >/dev/null
cmake --build build/test -j"$(nproc)"
cd build/test
ctest --output-on-failure -j"$(nproc)"
# The same suites cross-built for Windows and run under Wine.
../../scripts/test-windows.sh
