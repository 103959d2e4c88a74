# Sourced by setup.sh, run.sh and test.sh: where the build trees and the Wine
# prefix live, the environment every Wine call runs with, and the private X
# display.
# Expects ROOT (the repository) to be set.

QRN_BUILD=${QRN_BUILD:-build}
case $QRN_BUILD in
  /*) ;;
  *) QRN_BUILD=$ROOT/$QRN_BUILD ;;
esac
QRN_NATIVE=$QRN_BUILD/native
QRN_WIN32=$QRN_BUILD/win32
QRN_FUZZ=$QRN_BUILD/fuzz
QRN_DEPS=$QRN_BUILD/deps-win32
QRN_EXE=$QRN_WIN32/shell/qrn.exe

WINEPREFIX=$QRN_BUILD/wineprefix
WINEARCH=win32
WINEDEBUG=-all
# No Mono/Gecko installer prompts, no desktop menu entries on the host.
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export QRN_BUILD WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES

# start_display: starts a private Xvfb on a free display number and exports
# DISPLAY; stop_display ends it.  Xvfb writes the number it took into a file.
XVFB_PID=
start_display() {
  display_file=$(mktemp "${TMPDIR:-/tmp}/qrn-display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  DISPLAY=:$(cat "$display_file")
  rm -f "$display_file"
  if [ "$DISPLAY" = ":" ]; then
    echo "Xvfb did not start" >&2
    stop_display
    return 1
  fi
  export DISPLAY
}

stop_display() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}
