// ImgOverlay: a copy of the image with another image laid over it, the
// overlay's top-left corner at column x, row y (rows from the top), clipped
// to the image.  Overlay pixels whose colour equals the key (a COLORREF,
// 0x00BBGGRR; flag bits in the top byte such as kKeyPaletteRgb are ignored,
// palette overlays being compared by their colours anyway) stay
// transparent.  Overlay colours are converted to the image's format; on a
// palette image they take the nearest palette colour (squared R, G, B
// distance).  Any readable overlay format works on any image format except
// the run-length ones.
#include <vector>

#include "../common/op_support.h"
#include "colour_codec.h"
#include "imagelib/ops.h"

namespace imagelib {
namespace {

using namespace ops;

uint32_t nearestEntry(const ImageView& view, const uint8_t rgb[3]) {
  uint32_t entries = dibTableEntries(view.header()), best = 0;
  int32_t bestDistance = INT32_MAX;
  for (uint32_t i = 0; i < entries; ++i) {
    const RgbQuad& q = view.table()[i];
    int32_t dr = q.red - rgb[0], dg = q.green - rgb[1], db = q.blue - rgb[2];
    int32_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

}  // namespace

ImageHandle ImgOverlay(ImageHandle image, ImageHandle overlay, uint32_t key, int32_t x, int32_t y) {
  return guarded([&]() -> ImageHandle {
    ImageView base(image), top(overlay);
    Kind kind = pixelKind(base);
    if (kind == Kind::Unsupported || !(isDirectTarget(kind) || isPalette(kind))) return nullptr;
    RowDecoder decoder;
    if (!decoder.open(top, kColorNone)) return nullptr;
    OwnedImage result(imageDuplicate(image));
    if (!result) return nullptr;
    ImageView dst(result.get());
    const uint8_t keyRgb[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
    int32_t bytes = dst.bits() / 8;
    std::vector<uint16_t> rgb(size_t(top.width()) * 3);
    for (int32_t oy = 0; oy < top.height(); ++oy) {
      int32_t ty = y + oy;
      if (ty < 0 || ty >= dst.height()) continue;
      decoder.decode(oy, rgb.data());
      uint8_t* row = dst.row(ty);
      for (int32_t ox = 0; ox < top.width(); ++ox) {
        int32_t tx = x + ox;
        if (tx < 0 || tx >= dst.width()) continue;
        const uint16_t* p = &rgb[3 * size_t(ox)];
        uint8_t colour[3] = {narrow8(p[0]), narrow8(p[1]), narrow8(p[2])};
        if (colour[0] == keyRgb[0] && colour[1] == keyRgb[1] && colour[2] == keyRgb[2]) continue;
        if (isPalette(kind))
          setPaletteIndex(row, tx, kind, nearestEntry(dst, colour));
        else
          encodeRow(kind, p, 1, row + size_t(tx) * bytes);
      }
    }
    return result.release();
  });
}

}  // namespace imagelib
