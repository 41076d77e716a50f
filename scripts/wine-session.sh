# Sourced by the scripts that run the Windows programs under Wine: makes a scratch
# folder with a private Wine prefix and home folder, starts a virtual X display
# and a wineserver with a virtual desktop (title bars without a window manager)
# and the Wine fonts, and stops all of it and removes the scratch folder when the
# calling script exits. Sets scratch, root, HOME, WINEPREFIX and DISPLAY.
#
#   source scripts/wine-session.sh NAME     (NAME names the scratch folder)

root=$PWD
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rostermill-$1.XXXXXX")
xvfb_pid=
wine_session_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap wine_session_cleanup EXIT

# The prefix's "Personal" folder is a link to $HOME/Documents: keep it in scratch.
export HOME="$scratch/home"
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer in a new prefix
mkdir -p "$HOME/Documents" "$WINEPREFIX"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

# A wineserver that stays up between the processes (a new one per process costs
# seconds each).
wineserver -p
wineboot -i >/dev/null 2>&1
# Debian's wine does not find its own fonts in a new prefix.
ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
# Restart the prefix's processes so that the desktop starts afresh with these
# settings; the explorer that wineboot left would keep the first window waiting.
wineserver -k
wineserver -w
wineserver -p
wine cmd /c exit 0 </dev/null >/dev/null 2>&1  # warms the server
