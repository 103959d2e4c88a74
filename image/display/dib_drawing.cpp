/*
 * Draws part of the current image into a device context with GDI, stretched to a target rectangle.
 * Formats GDI can draw are used in place; others go through a temporary 24-bit copy that lives as
 * long as the drawing call. The image's palette, if it has one, is selected for the call and the
 * previous one put back.
 */
#include "image/display/dib_drawing.h"

#include "draw/drawing_state.h"
#include "image/list/image_list.h"
#include "imagelib/ops.h"

namespace qrn {

// The foreground-only setting is replaced by a plain copy for blits; other operations pass
// unchanged.
DWORD blitRop() {
  DWORD rop = drawingState.rasterOperation;
  return rop == kRopForegroundOnly ? SRCCOPY : rop;
}

SourceRect wholeCurrentImage() {
  const imagelib::DibHeader* h = currentImage.header;
  return h ? SourceRect{0, 0, h->biWidth, h->biHeight} : SourceRect{0, 0, 0, 0};
}

namespace {

bool gdiCanDraw(const imagelib::DibHeader& h) {
  switch (h.biCompression) {
    case imagelib::kCompressRgb:
    case imagelib::kCompressBitfields:
    case imagelib::kCompressRle8:
    case imagelib::kCompressRle4: return true;
    default: return false;
  }
}

// Formats of the library that GDI cannot draw (16-bit gray, RGB48, CMYK,
// CIELAB) are shown through a 24-bit copy.
class DrawableCopy {
 public:
  // The header must be that of currentImage, because the conversion starts from
  // currentImage.image.
  explicit DrawableCopy(imagelib::DibHeader* header) {
    if (gdiCanDraw(*header)) {
      header_ = header;
      return;
    }
    copy_ = imagelib::ImgConvertColorSpace(currentImage.image, imagelib::kColorNone, imagelib::kColorRgb24,
                                           imagelib::kDitherNone, 256, 1, 0);
    header_ = static_cast<imagelib::DibHeader*>(imagelib::memLock(copy_));
  }
  // Only a converted copy is released; a header used in place belongs to the image.
  ~DrawableCopy() {
    if (!copy_) return;
    imagelib::memUnlock(copy_);
    imagelib::imageFree(copy_);
  }
  // A second owner would free the copy twice.
  DrawableCopy(const DrawableCopy&) = delete;
  DrawableCopy& operator=(const DrawableCopy&) = delete;
  imagelib::DibHeader* header() const { return header_; }

 private:
  imagelib::ImageHandle copy_ = nullptr;
  imagelib::DibHeader* header_ = nullptr;
};

}  // namespace

void drawCurrentImage(HDC dc, int x, int y, int width, int height, const SourceRect& source, int stretchMode,
                      DWORD rop) {
  if (!dc || !currentImage.header) return;
  DrawableCopy drawable(currentImage.header);
  imagelib::DibHeader* header = drawable.header();
  if (!header) return;
  auto* palette = static_cast<HPALETTE>(currentImage.palette);
  HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  SetStretchBltMode(dc, stretchMode);
  // Bottom-up rows: GDI counts the source's y from the last row.
  int sourceY = header->biHeight - source.y - source.height;
  // With 100 rows, a source y of 10 and height of 30 start at 100 - 10 - 30 = 60 from the bottom.
  StretchDIBits(dc, x, y, width, height, source.x, sourceY, source.width, source.height, pixelData(header),
                reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, rop);
  if (palette) SelectPalette(dc, previous, FALSE);
}

}  // namespace qrn
