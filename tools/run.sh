#!/bin/sh
# Runs a Quarn script under Wine, setting up and building first when needed.
#
#   tools/run.sh <script.qrn> [more command-line text]
#
# Starts a private X display (Xvfb) when DISPLAY is not set and stops it
# afterwards.  The exit code is qrn.exe's.  QRN_BUILD as for setup.sh.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tools/build-env.sh"

if [ $# -lt 1 ]; then
  echo "usage: $0 <script.qrn> [more command-line text]" >&2
  exit 2
fi

if ! sh "$ROOT/tools/setup.sh" </dev/null; then
  [ -f "$QRN_EXE" ] || { echo "run: $QRN_EXE could not be built" >&2; exit 1; }
  echo "run: set-up reported a failure; running the qrn.exe that exists" >&2
fi

XVFB_PID=
DISPLAY_FILE=
stop_display() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "$DISPLAY_FILE" ] && rm -f "$DISPLAY_FILE"
}
if [ -z "${DISPLAY:-}" ]; then
  DISPLAY_FILE=$(mktemp "${TMPDIR:-/tmp}/qrn-display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$DISPLAY_FILE" </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  trap stop_display EXIT
  trap 'exit 130' INT HUP TERM
  for _ in $(seq 100); do
    [ -s "$DISPLAY_FILE" ] && break
    sleep 0.1
  done
  [ -s "$DISPLAY_FILE" ] || { echo "run: Xvfb did not start" >&2; exit 1; }
  DISPLAY=:$(cat "$DISPLAY_FILE")
  export DISPLAY
fi

wine "$QRN_EXE" "$@"
