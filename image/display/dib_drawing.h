// Drawing the CurrentImage into a device context: whole or a part of it,
// at its size or stretched, through its palette.
#pragma once
#include <windows.h>

#include <cstdint>

#include "imagelib/image.h"

namespace qrn {

// SETROPCODE's FOREGND only keeps drawing off the BackingBitmap; where an
// image is drawn it copies.
DWORD blitRop();

// to - from, held to +-2^30 so that no script coordinates overflow the
// arithmetic that follows.
inline int extentBetween(int32_t from, int32_t to) {
  constexpr int64_t kLimit = int64_t(1) << 30;
  int64_t extent = int64_t(to) - int64_t(from);
  return int(extent > kLimit ? kLimit : extent < -kLimit ? -kLimit : extent);
}

// from + extent, held to the int range.
inline int offsetBy(int32_t from, int32_t extent) { return extentBetween(-extent, from); }

// Source rows counted from the top of the picture.
struct SourceRect {
  int x, y, width, height;
};

// StretchDIBits of `source` of the current image into (x, y, width,
// height) of `dc` with the stretch mode and raster operation given, the
// current image's palette selected (not as background) and realised
// around it.  Nothing happens without a current image.
void drawCurrentImage(HDC dc, int x, int y, int width, int height, const SourceRect& source, int stretchMode,
                      DWORD rop);
// The whole current image.
SourceRect wholeCurrentImage();

}  // namespace qrn
