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

# On a display of our own, Wine's desktop process must end before the display
# does (otherwise it complains of a broken X connection).
end_private_display() {
  timeout 10 wineserver -w
  stop_display
}
if [ -z "${DISPLAY:-}" ]; then
  trap end_private_display EXIT
  trap 'exit 130' INT HUP TERM
  start_display || exit 1
fi

wine "$QRN_EXE" "$@"
