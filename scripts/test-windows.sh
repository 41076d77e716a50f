#!/usr/bin/env bash
# The test suites cross-built for 64-bit Windows (mingw-w64) and run under Wine:
# installs what it needs, makes a private Wine prefix with its own home folder in a
# scratch folder, starts a virtual X display for the window tests, builds
# build/win64 (rostermill.exe and the tests) and runs CTest. Exits with CTest's
# status. Everything it starts is stopped and the scratch folder removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh cmake g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xauth

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rostermill-wine.XXXXXX")
xvfb_pid=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The prefix's "Personal" folder is a link to $HOME/Documents: keep it in scratch.
export HOME="$scratch/home"
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer in a new prefix
mkdir -p "$HOME/Documents"

step() { printf '== %s (%ds)\n' "$1" "$SECONDS"; }

step "virtual display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

step "wine prefix"
# A wineserver that stays up between the test processes (a new one per process
# costs seconds each).
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
# Debian's wine does not find its own fonts in a new prefix.
ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# A virtual desktop gives windows title bars without a window manager.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
# Restart the prefix's processes so that the desktop starts afresh with these
# settings; the explorer that wineboot left would keep the first window waiting.
wineserver -k
wineserver -w
wineserver -p
wine cmd /c exit 0 </dev/null >/dev/null 2>&1  # warms the server before test discovery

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
      kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|comctl32.dll|comdlg32.dll|msvcrt.dll) ;;
      *) echo "$program imports $dll, which a stock Windows does not have"; exit 1 ;;
    esac
  done
done

step "tests"
set +e
(cd build/win64 && ctest --output-on-failure -j2) >build/win64/ctest.log 2>&1
status=$?
set -e
if [ "$status" -ne 0 ]; then cat build/win64/ctest.log; fi
echo "Windows: $(grep -E 'tests passed' build/win64/ctest.log || echo "ctest failed with status $status")"
step "done"
exit "$status"
