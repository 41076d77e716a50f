#!/usr/bin/env bash
# The test suites cross-built for 64-bit Windows (mingw-w64) and run under Wine:
# installs what it needs, makes a private Wine prefix with its own home folder in a
# scratch folder, starts a virtual X display for the window tests, builds
# build/win64 (rostermill.exe and the tests) and runs CTest. Exits with CTest's
# status. Everything it starts is stopped and the scratch folder removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake nlohmann-json3-dev g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xauth

step() { printf '== %s (%ds)\n' "$1" "$SECONDS"; }

step "virtual display and wine prefix"
source scripts/wine-session.sh wine

step "build"
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Debug -DRM_WERROR=ON >/dev/null
cmake --build build/win64 -j2

step "rostermill.exe"
exe=build/win64/app/cli/rostermill.exe
wine "$exe" --help >/dev/null
mkdir "$scratch/program"
cp examples/program/* "$scratch/program/"
wine "$exe" --quiet --program-dir "$(winepath -w "$scratch/program" 2>/dev/null)" config >/dev/null

step "Rostermill.exe"
# Both programs must run on a stock Windows: they may import system DLLs only.
for program in build/win64/app/cli/rostermill.exe build/win64/app/gui/Rostermill.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  for dll in $imports; do
    case "$dll" in
      kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|comctl32.dll|comdlg32.dll|msvcrt.dll|shell32.dll|ole32.dll) ;;
      *) echo "$program imports $dll, which a stock Windows does not have"; exit 1 ;;
    esac
  done
done

step "release build"
# What a release ships: built with optimisation and without symbols.
cmake -S . -B build/win64-release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
cmake --build build/win64-release -j2 --target rostermill rostermill_gui
for program in build/win64-release/app/cli/rostermill.exe build/win64-release/app/gui/Rostermill.exe; do
  if x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug_'; then
    echo "$program carries debug sections"
    exit 1
  fi
  echo "$program: $(stat -c %s "$program") bytes"
done
wine build/win64-release/app/cli/rostermill.exe --help >/dev/null

step "tests"
set +e
(cd build/win64 && ctest --output-on-failure -j2) >build/win64/ctest.log 2>&1
status=$?
set -e
if [ "$status" -ne 0 ]; then cat build/win64/ctest.log; fi
echo "Windows: $(grep -E 'tests passed' build/win64/ctest.log || echo "ctest failed with status $status")"
step "done"
exit "$status"
