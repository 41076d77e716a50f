#!/usr/bin/env bash
# The program's main job on a fresh machine: build rostermill and run it over the
# example program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build-essential cmake
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target rostermill >/dev/null
work=$(mktemp -d)
cp -r examples/program/. "$work/"
build/release/app/cli/rostermill --program-dir "$work" config
