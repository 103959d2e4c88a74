// ImgDrawToWindow: shows the image, magnified by `zoom`, in a window's
// client area (or, with no window, in the device context's clip box).
//
// `origin` is the point of the magnified picture, in screen pixels, that
// goes to the client area's top-left corner: what scroll bars of a window
// showing the magnified picture hold.  A null origin means (0, 0).  The
// origin is kept inside the picture, so a view never scrolls past the
// picture's right or bottom edge while the picture is larger than the
// client area; parts of the client area the picture does not cover are
// painted black.  Magnification below 1 uses GDI's HALFTONE stretching,
// otherwise COLORONCOLOR (whole pixels as blocks).  A palette, when given,
// is selected and realised for the drawing and deselected afterwards.
// Formats GDI cannot draw (16-bit gray, RGB48, CMYK, CIELAB) are converted
// to RGB24 for the drawing.  `flags` is accepted as callers pass it.
// Returns 0 for a null device context, an unusable image or a zoom that is
// not a positive finite number.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "../common/op_support.h"
#include "imagelib/ops.h"

namespace imagelib {
namespace {

bool gdiDrawable(const DibHeader& h) {
  switch (h.biCompression) {
    case kCompressRgb:
    case kCompressBitfields:
    case kCompressRle4:
    case kCompressRle8: return true;
    default: return false;
  }
}

// Paints the client area outside the picture black.
void blackenOutside(HDC dc, const RECT& client, int32_t right, int32_t bottom) {
  if (right < client.right) PatBlt(dc, right, client.top, client.right - right, client.bottom - client.top, BLACKNESS);
  if (bottom < client.bottom)
    PatBlt(dc, client.left, bottom, std::min<LONG>(right, client.right) - client.left, client.bottom - bottom,
           BLACKNESS);
}

int32_t draw(HDC dc, HWND window, ImageHandle image, HPALETTE palette, double zoom, const ImgPoint* origin) {
  ImageView view(image);
  if (!view.valid()) return 0;
  RECT client;
  if (window ? !GetClientRect(window, &client) : GetClipBox(dc, &client) == ERROR) return 0;
  const int32_t clientW = client.right - client.left, clientH = client.bottom - client.top;
  const double shownW = view.width() * zoom, shownH = view.height() * zoom;
  // Keep the origin inside the magnified picture.
  double ox = origin ? origin->x : 0, oy = origin ? origin->y : 0;
  ox = std::clamp(ox, 0.0, std::max(0.0, shownW - clientW));
  oy = std::clamp(oy, 0.0, std::max(0.0, shownH - clientH));
  // Whole source pixels covering the visible part, and where they land.
  int32_t sx = int32_t(std::floor(ox / zoom)), sy = int32_t(std::floor(oy / zoom));
  int32_t sw = std::min(view.width() - sx, int32_t(std::ceil((ox + clientW) / zoom)) - sx + 1);
  int32_t sh = std::min(view.height() - sy, int32_t(std::ceil((oy + clientH) / zoom)) - sy + 1);
  if (sw <= 0 || sh <= 0) return 0;
  int32_t dx = client.left + int32_t(std::lround(sx * zoom - ox));
  int32_t dy = client.top + int32_t(std::lround(sy * zoom - oy));
  int32_t dw = int32_t(std::lround((sx + sw) * zoom - ox)) + client.left - dx;
  int32_t dh = int32_t(std::lround((sy + sh) * zoom - oy)) + client.top - dy;

  HPALETTE previous = nullptr;
  if (palette) {
    previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  int oldMode = SetStretchBltMode(dc, zoom < 1.0 ? HALFTONE : COLORONCOLOR);
  if (zoom < 1.0) SetBrushOrgEx(dc, 0, 0, nullptr);
  auto* info = reinterpret_cast<BITMAPINFO*>(&view.header());
  // Bottom-up rows: the source rectangle's y counts from the bottom row.
  int lines = StretchDIBits(dc, dx, dy, dw, dh, sx, view.height() - (sy + sh), sw, sh, view.pixels(), info,
                            DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, oldMode);
  blackenOutside(dc, client, dx + dw, dy + dh);
  if (palette) SelectPalette(dc, previous, FALSE);
  return lines > 0;
}

}  // namespace

int32_t ImgDrawToWindow(void* dc, void* window, ImageHandle image, void* palette, float zoom, const ImgPoint* origin,
                        int32_t reserved, uint32_t flags) {
  if (!dc || !(zoom > 0.0f) || !std::isfinite(zoom)) return 0;
  ImageView view(image);
  if (!view.valid()) return 0;
  if (gdiDrawable(view.header()))
    return draw(static_cast<HDC>(dc), static_cast<HWND>(window), image, static_cast<HPALETTE>(palette), zoom, origin);
  OwnedImage shown(ImgConvertColorSpace(image, kColorNone, kColorRgb24, kDitherNone, 256, 1, 0));
  if (!shown) return 0;
  return draw(static_cast<HDC>(dc), static_cast<HWND>(window), shown.get(), static_cast<HPALETTE>(palette), zoom,
              origin);
}

}  // namespace imagelib
