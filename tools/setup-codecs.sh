#!/bin/sh
# Builds the image codec libraries (libjpeg-turbo, libpng, libtiff) as static
# i686 mingw libraries into <prefix>, from Debian bookworm's source packages.
#
#   tools/setup-codecs.sh <prefix>        e.g. build/deps-win32
#
# Idempotent: returns at once when <prefix> already holds all three.  Sources
# are kept under third_party/ (git-ignored).  Needs, on Debian 12:
#   cmake ninja-build g++-mingw-w64-i686 libz-mingw-w64-dev nasm dpkg-dev
# and root (or a deb-src entry already present) for the first run.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 <install-prefix>" >&2
  exit 2
fi

ROOT=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
PREFIX=$(cd "$1" && pwd)
SOURCES="$ROOT/third_party/codecs"
TOOLCHAIN="$ROOT/cmake/toolchain-mingw32.cmake"
ZLIB_INC=/usr/i686-w64-mingw32/include
ZLIB_LIB=/usr/i686-w64-mingw32/lib/libz.a
JOBS=$(nproc 2>/dev/null || echo 2)

have_all() {
  [ -f "$PREFIX/lib/libjpeg.a" ] && [ -f "$PREFIX/lib/libpng16.a" ] &&
    [ -f "$PREFIX/lib/libtiff.a" ] && [ -f "$PREFIX/include/tiffio.h" ]
}

if have_all; then
  exit 0
fi

for tool in cmake ninja i686-w64-mingw32-gcc-posix nasm dpkg-source; do
  command -v "$tool" >/dev/null 2>&1 || { echo "setup-codecs: missing $tool" >&2; exit 1; }
done
[ -f "$ZLIB_LIB" ] || { echo "setup-codecs: missing $ZLIB_LIB (libz-mingw-w64-dev)" >&2; exit 1; }

# apt-get source needs a deb-src entry for bookworm; add one when none exists.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  cat > /etc/apt/sources.list.d/qrn-deb-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt-get update </dev/null
}

# Unpacks source package $1 into $SOURCES/$1 (once).
fetch_source() {
  pkg=$1
  [ -f "$SOURCES/$pkg/CMakeLists.txt" ] && return 0
  mkdir -p "$SOURCES/download"
  if ! ls "$SOURCES/download/${pkg}_"*.dsc >/dev/null 2>&1; then
    ensure_deb_src
    (cd "$SOURCES/download" && apt-get source --download-only "$pkg/bookworm" </dev/null)
  fi
  rm -rf "$SOURCES/$pkg.tmp"
  dsc=$(ls "$SOURCES/download/${pkg}_"*.dsc | head -n 1)
  dpkg-source --no-check -x "$dsc" "$SOURCES/$pkg.tmp" >/dev/null
  mv "$SOURCES/$pkg.tmp" "$SOURCES/$pkg"
}

# Configures, builds and installs the CMake project in $SOURCES/$1.
build() {
  pkg=$1
  shift
  dir="$PREFIX/build/$pkg"
  rm -rf "$dir"
  cmake -S "$SOURCES/$pkg" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQRN_DEPS_PREFIX="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$dir.log" 2>&1 ||
    { tail -n 30 "$dir.log" >&2; exit 1; }
  cmake --build "$dir" -j "$JOBS" >>"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; exit 1; }
  cmake --install "$dir" >>"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; exit 1; }
}

mkdir -p "$PREFIX/build"
for pkg in libjpeg-turbo libpng1.6 tiff; do
  fetch_source "$pkg"
done

[ -f "$PREFIX/lib/libjpeg.a" ] || build libjpeg-turbo \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON

[ -f "$PREFIX/lib/libpng16.a" ] || build libpng1.6 \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_INCLUDE_DIR="$ZLIB_INC" -DZLIB_LIBRARY="$ZLIB_LIB"

[ -f "$PREFIX/lib/libtiff.a" ] || build tiff \
  -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
  -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=ON -Dzlib=ON -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
  -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF -Dpixarlog=OFF \
  -DJPEG_INCLUDE_DIR="$PREFIX/include" -DJPEG_LIBRARY="$PREFIX/lib/libjpeg.a" \
  -DZLIB_INCLUDE_DIR="$ZLIB_INC" -DZLIB_LIBRARY="$ZLIB_LIB"

rm -rf "$PREFIX/build"
have_all || { echo "setup-codecs: install incomplete in $PREFIX" >&2; exit 1; }
echo "setup-codecs: codecs installed in $PREFIX"
