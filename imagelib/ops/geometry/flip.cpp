// ImgFlip: mirror image.  kFlipHorizontal mirrors left to right (column x
// goes to width - 1 - x), kFlipVertical mirrors top to bottom; both together
// turn the image by 180 degrees.  Every uncompressed format; exact.  A
// direction without either flag fails.
#include <cstring>

#include "../common/op_support.h"
#include "../common/pixel_copy.h"
#include "imagelib/ops.h"

namespace imagelib {

ImageHandle ImgFlip(ImageHandle image, uint32_t direction) {
  return ops::guarded([&]() -> ImageHandle {
    if ((direction & (kFlipHorizontal | kFlipVertical)) == 0 || (direction & ~(kFlipHorizontal | kFlipVertical)))
      return nullptr;
    ImageView src(image);
    ops::Kind kind = ops::pixelKind(src);
    if (kind == ops::Kind::Unsupported) return nullptr;
    OwnedImage result(ops::createLike(src, src.width(), src.height()));
    if (!result) return nullptr;
    ImageView dst(result.get());
    int32_t w = src.width(), h = src.height(), bits = src.bits();
    bool mirror = direction & kFlipHorizontal, upsideDown = direction & kFlipVertical;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* in = src.row(upsideDown ? h - 1 - y : y);
      uint8_t* out = dst.row(y);
      if (!mirror) {
        std::memcpy(out, in, src.stride());
        continue;
      }
      for (int32_t x = 0; x < w; ++x) ops::copyPixel(in, w - 1 - x, out, x, bits, kind);
    }
    return result.release();
  });
}

}  // namespace imagelib
