#!/usr/bin/env bash
# Screenshots of the dialog program under Wine on a virtual X display: the splash
# screen, the main window over the example server (examples/program and
# examples/server) and the Edit Clans dialog, into docs/splash.png,
# docs/main-window.png and docs/edit-clans.png. Builds build/win64 when needed.
# Everything it starts is stopped and its scratch folder removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake nlohmann-json3-dev g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xauth x11-apps imagemagick
source scripts/wine-session.sh shots

cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Debug -DRM_WERROR=ON >/dev/null
cmake --build build/win64 -j2 --target rostermill_screens

# The program writes its roster files into its folder: give it a copy.
mkdir "$scratch/program" "$scratch/signals"
cp examples/program/* "$scratch/program/"
winpath() { winepath -w "$1" 2>/dev/null; }
wine build/win64/tests/ui/win32/rostermill_screens.exe --signals "$(winpath "$scratch/signals")" \
  --program-dir "$(winpath "$scratch/program")" --accounts "$(winpath "$root/examples/server")" &
program=$!

mkdir -p docs
for shot in splash main-window edit-clans; do
  for _ in $(seq 600); do [ -s "$scratch/signals/$shot.ready" ] && break; sleep 0.1; done
  [ -s "$scratch/signals/$shot.ready" ] || { echo "no $shot window"; exit 1; }
  # The window's place, widened by a few pixels of desktop around it.
  geometry=$(tr -d '\r\n' <"$scratch/signals/$shot.ready")
  if [ -s "$scratch/signals/$shot.bmp" ]; then
    # A nested dialog: Wine leaves it black on a bare X server, so the program
    # wrote the picture it draws; it is laid over the screen at its place.
    xwd -root -silent | convert xwd:- "$scratch/signals/$shot.bmp" -geometry "+${geometry#*+}" -composite \
      -crop "$geometry" +repage "docs/$shot.png"
  else
    xwd -root -silent | convert xwd:- -crop "$geometry" +repage "docs/$shot.png"
  fi
  echo "docs/$shot.png ($geometry)"
  touch "$scratch/signals/$shot.go"
done
wait "$program"
