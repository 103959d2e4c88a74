#include "image/display/dib_drawing.h"

#include "draw/drawing_state.h"
#include "image/list/image_list.h"

namespace qrn {

DWORD blitRop() {
  DWORD rop = drawingState.rasterOperation;
  return rop == kRopForegroundOnly ? SRCCOPY : rop;
}

SourceRect wholeCurrentImage() {
  const imagelib::DibHeader* h = currentImage.header;
  return h ? SourceRect{0, 0, h->biWidth, h->biHeight} : SourceRect{0, 0, 0, 0};
}

void drawCurrentImage(HDC dc, int x, int y, int width, int height, const SourceRect& source, int stretchMode,
                      DWORD rop) {
  imagelib::DibHeader* header = currentImage.header;
  if (!dc || !header) return;
  auto* palette = static_cast<HPALETTE>(currentImage.palette);
  HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  SetStretchBltMode(dc, stretchMode);
  // Bottom-up rows: GDI counts the source's y from the last row.
  int sourceY = header->biHeight - source.y - source.height;
  StretchDIBits(dc, x, y, width, height, source.x, sourceY, source.width, source.height, pixelData(header),
                reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, rop);
  if (palette) SelectPalette(dc, previous, FALSE);
}

}  // namespace qrn
