// ImgScatter: scatters the pixels: each output pixel is a copy of the
// source pixel at a random offset of up to `amount` pixels in each
// direction (uniform, independent for x and y), clamped to the image, so
// edges are not invaded by background.  amount 0 copies the image;
// negative amounts or amounts beyond 10000 fail.  Every uncompressed format
// (whole pixels move, nothing blends).  Reproducible (random_rows.h).
#include <algorithm>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "../common/pixel_copy.h"
#include "imagelib/ops.h"
#include "random_rows.h"

namespace imagelib {

ImageHandle ImgScatter(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback callback,
                       int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (amount < 0 || amount > 10000) return nullptr;
    ImageView src(image);
    ops::Kind kind = ops::pixelKind(src);
    if (kind == ops::Kind::Unsupported) return nullptr;
    OwnedImage result(ops::createLike(src, src.width(), src.height()));
    if (!result) return nullptr;
    ImageView dst(result.get());
    ProgressReporter progress(callback);
    progress.start(src.height());
    int32_t w = src.width(), h = src.height(), bits = src.bits();
    auto body = [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) {
        ops::RowRandom random(y, 0x5CA77E2ull + uint64_t(amount));
        uint8_t* out = dst.row(y);
        for (int32_t x = 0; x < w; ++x) {
          int32_t sx = std::clamp(x + random.symmetric(amount), 0, w - 1);
          int32_t sy = std::clamp(y + random.symmetric(amount), 0, h - 1);
          ops::copyPixel(src.row(sy), sx, out, x, bits, kind);
        }
      }
    };
    if (!ops::forEachRowBand(h, int64_t(w) * 4, progress, body)) return nullptr;
    return result.release();
  });
}

}  // namespace imagelib
