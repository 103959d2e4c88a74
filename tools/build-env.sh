# Sourced by setup.sh, run.sh and test.sh: where the build trees and the Wine
# prefix live, and the environment every Wine call runs with.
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
