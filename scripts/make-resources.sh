#!/usr/bin/env bash
# Draws the pictures that Rostermill.exe carries as resources, with ImageMagick:
# the application icon (ui/resources/rostermill.ico, 32 x 32 and 16 x 16) and the
# splash picture (ui/resources/splash.bmp, 320 x 240, 24 bits per pixel). The
# results are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=ui/resources
font=DejaVu-Sans-Bold

# The icon: a roster sheet (white page with ruled lines) on a deep blue disc.
icon() {
  local size=$1 file=$2
  convert -size 32x32 xc:none \
    -fill '#1d3f8a' -draw 'circle 16,16 16,1' \
    -fill white -draw 'rectangle 9,7 23,25' \
    -stroke '#1d3f8a' -strokewidth 1 \
    -draw 'line 11,11 21,11' -draw 'line 11,15 21,15' -draw 'line 11,19 21,19' -draw 'line 11,23 17,23' \
    -resize "${size}x${size}" "$file"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
icon 32 "$tmp/32.png"
icon 16 "$tmp/16.png"
convert "$tmp/32.png" "$tmp/16.png" "$out/rostermill.ico"

# The splash: a night sky with a few stars, a planet's rim and the program's name.
convert -size 320x240 gradient:'#05081a-#1d3f8a' \
  -fill '#e8ecff' \
  -draw 'point 23,17' -draw 'point 61,44' -draw 'point 140,12' -draw 'point 201,33' -draw 'point 287,21' \
  -draw 'point 301,70' -draw 'point 250,95' -draw 'point 35,88' -draw 'point 98,66' -draw 'point 175,80' \
  -draw 'circle 262,52 263,53' -draw 'circle 48,130 49,131' \
  -fill '#3a6fd8' -draw 'ellipse 160,330 230,130 0,360' \
  -fill '#0a1538' -draw 'ellipse 160,338 222,126 0,360' \
  -font "$font" -pointsize 34 -fill white -gravity center -annotate +0-28 'Rostermill' \
  -font "$font" -pointsize 13 -fill '#b8c8ff' -annotate +0+8 'Clan rosters for Freelancer servers' \
  -type TrueColor "BMP3:$out/splash.bmp"
echo "wrote $out/rostermill.ico and $out/splash.bmp"
