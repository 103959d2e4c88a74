// ImgCombineChannels: an RGB image from three channel images of one size:
// red from `first`, green from `second`, blue from `third`.  Three 8-bit
// images (their pixel values, whatever their palettes) give RGB24; three
// 16-bit gray images give RGB48.  Mixed depths or sizes fail.  Exact.
#include "../common/op_support.h"
#include "imagelib/ops.h"

namespace imagelib {

ImageHandle ImgCombineChannels(ImageHandle first, ImageHandle second, ImageHandle third) {
  return ops::guarded([&]() -> ImageHandle {
    ImageView parts[3] = {ImageView(first), ImageView(second), ImageView(third)};
    bool all8 = true, all16 = true;
    for (const ImageView& p : parts) {
      if (!p.valid() || p.width() != parts[0].width() || p.height() != parts[0].height()) return nullptr;
      all8 = all8 && p.bits() == 8 && p.header().biCompression == kCompressRgb;
      all16 = all16 && ops::pixelKind(p) == ops::Kind::Gray16;
    }
    if (!all8 && !all16) return nullptr;
    int32_t w = parts[0].width(), h = parts[0].height();
    OwnedImage result(imageCreate(w, h, all8 ? kColorRgb24 : kColorRgb48));
    if (!result) return nullptr;
    ImageView dst(result.get());
    for (int32_t y = 0; y < h; ++y) {
      if (all8) {
        uint8_t* out = dst.row(y);
        for (int32_t x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) out[3 * x + 2 - c] = parts[c].row(y)[x];
      } else {
        auto* out = reinterpret_cast<uint16_t*>(dst.row(y));
        for (int32_t x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) out[3 * x + c] = reinterpret_cast<const uint16_t*>(parts[c].row(y))[x];
      }
    }
    return result.release();
  });
}

}  // namespace imagelib
