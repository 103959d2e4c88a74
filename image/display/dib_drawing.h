// Drawing the CurrentImage into a device context: whole or a part of it,
// at its size or stretched, through its palette.
#pragma once
#include <windows.h>

#include "imagelib/image.h"

namespace qrn {

// SETROPCODE's FOREGND only keeps drawing off the BackingBitmap; where an
// image is drawn it copies.
DWORD blitRop();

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
