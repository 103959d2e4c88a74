#include "gdi_source.h"

#ifdef _WIN32
#include <windows.h>

namespace imagelib::codec {

ImageHandle imageFromBitmap(void* bitmap) {
  BITMAP info;
  if (!bitmap || GetObjectA(static_cast<HBITMAP>(bitmap), sizeof info, &info) != sizeof info)
    return nullptr;
  ImageHandle image = imageCreate(info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight,
                                  kColorRgb24);
  if (!image) return nullptr;
  bool ok;
  {
    ImageView view(image);
    HDC dc = GetDC(nullptr);
    ok = GetDIBits(dc, static_cast<HBITMAP>(bitmap), 0, UINT(view.height()), view.pixels(),
                   reinterpret_cast<BITMAPINFO*>(&view.header()), DIB_RGB_COLORS) != 0;
    ReleaseDC(nullptr, dc);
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
