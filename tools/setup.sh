#!/bin/sh
# Prepares a Debian 12 machine to build and test Quarn, then builds.
#
#   tools/setup.sh
#
# Installs only the packages that are missing (as root, or through sudo),
# builds the codec libraries, configures and builds the native tree (tests
# under AddressSanitizer/UBSan), the Win32 tree and, when clang is present
# and fuzz targets exist, the fuzz tree, and creates the Wine prefix.  Every
# step is skipped when its result is already there, so a warm run takes a
# few seconds.  Needs no standard input.
#
# QRN_BUILD (default: <repo>/build) is the root of every build directory:
#   $QRN_BUILD/native  $QRN_BUILD/win32  $QRN_BUILD/fuzz
#   $QRN_BUILD/deps-win32  $QRN_BUILD/wineprefix
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tools/build-env.sh"

log() { echo "setup: $*" >&2; }

PACKAGES_NATIVE="cmake ninja-build googletest python3 tcl clang libclang-rt-14-dev
  libpng-dev libjpeg62-turbo-dev libtiff-dev"
PACKAGES_WIN32="g++-mingw-w64-i686 libz-mingw-w64-dev nasm dpkg-dev wine wine32:i386 fonts-wine"
PACKAGES_DISPLAY="xvfb xauth x11-utils xdotool imagemagick"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

is_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

install_missing_packages() {
  missing=""
  for package in $PACKAGES_NATIVE $PACKAGES_WIN32 $PACKAGES_DISPLAY; do
    is_installed "$package" || missing="$missing $package"
  done
  [ -n "$missing" ] || return 0

  log "installing:$missing"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing </dev/null
}

# configure <dir> <cmake arguments...>: only when the tree has no cache yet;
# afterwards ninja re-runs CMake by itself when a CMakeLists.txt changes.
configure() {
  dir=$1
  shift
  [ -f "$dir/CMakeCache.txt" ] && return 0
  log "configuring $dir"
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 ||
    { tail -n 30 "$dir.configure.log" >&2; rm -f "$dir/CMakeCache.txt"; return 1; }
}

# build <dir>: builds everything it can (-k 0) and fails if anything failed.
build() {
  ninja -C "$1" -k 0 >"$1.build.log" 2>&1 && return 0
  grep -E 'FAILED|error' "$1.build.log" | head -40 >&2
  log "build failed in $1 (full log: $1.build.log)"
  return 1
}

configure_all() {
  local status=0
  configure "$QRN_NATIVE" -DCMAKE_BUILD_TYPE=Debug -DQRN_SANITIZE=ON || status=1
  configure "$QRN_WIN32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" -DQRN_DEPS_PREFIX="$QRN_DEPS" || status=1
  if command -v clang++ >/dev/null 2>&1 && [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
    configure "$QRN_FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRN_FUZZ=ON -DQRN_SANITIZE=ON -DQRN_TESTS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ || status=1
  fi
  return $status
}

build_all() {
  local status=0
  for dir in "$QRN_NATIVE" "$QRN_WIN32" "$QRN_FUZZ"; do
    [ -f "$dir/build.ninja" ] || continue
    build "$dir" || status=1
  done
  return $status
}

# The prefix lives in the build tree; .qrn-ready marks a finished one, so an
# interrupted creation is started again from scratch.
create_wine_prefix() {
  [ -f "$WINEPREFIX/.qrn-ready" ] && return 0
  log "creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  WINEARCH=win32 wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1
  wineserver -w

  cat >"$WINEPREFIX/drive_c/qrn-settings.reg" <<'REG'
REGEDIT4

; Without a window manager, destroying a managed top-level window waits 2 s.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

; A crash exits with a backtrace instead of waiting on a crash dialog.
[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

; No menu entries or file associations on the host.
[HKEY_CURRENT_USER\Software\Wine\DllOverrides]
"winemenubuilder.exe"=""
REG
  wine regedit /S 'C:\qrn-settings.reg' </dev/null >>"$WINEPREFIX.log" 2>&1
  wineserver -w

  # Debian's wine looks for its fonts elsewhere; text rendering needs them here.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

  # wineboot links Desktop, Documents... to $HOME: tests must not write there.
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
      rm "$link"
      mkdir "$link"
    fi
  done
  touch "$WINEPREFIX/.qrn-ready"
}

main() {
  install_missing_packages
  mkdir -p "$QRN_BUILD"
  # The prefix needs no build output: make it while the trees build.
  create_wine_prefix &
  prefix_job=$!
  if [ -f "$ROOT/tools/setup-codecs.sh" ]; then
    sh "$ROOT/tools/setup-codecs.sh" "$QRN_DEPS"
  fi
  local status=0
  configure_all || status=1
  build_all || status=1
  if ! wait "$prefix_job"; then
    log "creating the Wine prefix failed (log: $WINEPREFIX.log)"
    status=1
  fi
  return $status
}

main "$@"
