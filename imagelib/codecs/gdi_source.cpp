/*
 * Copies a Win32 bitmap into a newly created 24-bit image that the caller then owns. Pixels of a
 * 24-bit DIB section are copied row by row; other bitmaps go through GetDIBits, which converts
 * them. Built for another platform, the function just returns null.
 */
#include "gdi_source.h"

#ifdef _WIN32
#include <windows.h>

#include <cstring>

namespace imagelib::codec {
namespace {

// A 24-bit DIB section's pixels are read in place: the section may still be
// selected into a device context, where GetDIBits must not be used.
bool copySection(const DIBSECTION& ds, const ImageView& view) {
  if (ds.dsBm.bmBitsPixel != 24 || !ds.dsBm.bmBits) return false;
  const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  const bool topDown = ds.dsBmih.biHeight < 0;
  for (int32_t y = 0; y < view.height(); ++y) {
    // Bottom-up sections store the last row first: with height 10, image row 0 comes from stored
    // row 9.
    const int32_t stored = topDown ? y : view.height() - 1 - y;
    std::memcpy(view.row(y), bits + size_t(stored) * ds.dsBm.bmWidthBytes, size_t(view.width()) * 3);
  }
  return true;
}

bool copyWithGetDIBits(HBITMAP bitmap, const ImageView& view) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  const bool ok = GetDIBits(dc, bitmap, 0, UINT(view.height()), view.pixels(),
                            reinterpret_cast<BITMAPINFO*>(&view.header()), DIB_RGB_COLORS) != 0;
  DeleteDC(dc);
  return ok;
}

}  // namespace

ImageHandle imageFromBitmap(void* bitmap) {
  HBITMAP handle = static_cast<HBITMAP>(bitmap);
  DIBSECTION ds{};
  const int got = bitmap ? GetObjectA(handle, sizeof ds, &ds) : 0;
  // GetObject returns the number of bytes it filled: a whole DIBSECTION for a section, just a
  // BITMAP for a device-dependent bitmap, which therefore skips copySection.
  if (got < int(sizeof(BITMAP))) return nullptr;
  ImageHandle image = imageCreate(ds.dsBm.bmWidth, ds.dsBm.bmHeight, kColorRgb24);
  if (!image) return nullptr;
  bool ok;
  {
    ImageView view(image);
    ok = (got == int(sizeof ds) && copySection(ds, view)) || copyWithGetDIBits(handle, view);
    view.header().biSizeImage = view.stride() * uint32_t(view.height());
  }
  if (!ok) {
    imageFree(image);
    return nullptr;
  }
  return image;
}

}  // namespace imagelib::codec

#else

namespace imagelib::codec {
ImageHandle imageFromBitmap(void*) { return nullptr; }
}  // namespace imagelib::codec

#endif
