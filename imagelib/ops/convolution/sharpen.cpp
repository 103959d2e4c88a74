// ImgSharpen: Laplacian sharpening of strength `amount` (1..99 percent).
// Each sample c with its four direct neighbours N, S, E, W becomes
//   c + amount * (4c - N - S - E - W) / 100,
// so amount 100 would be the classic [0 -1 0; -1 5 -1; 0 -1 0] sharpen.
// Rounding, clamping and edges as matrix_filter.h.
#include "imagelib/ops.h"
#include "matrix_filter.h"

namespace imagelib {

ImageHandle ImgSharpen(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback callback,
                       int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (amount < 1 || amount > 99) return nullptr;
    ops::IntegerMatrix m;
    m.size = 3;
    m.coefficients = {0, -amount, 0, -amount, 100 + 4 * amount, -amount, 0, -amount, 0};
    m.divisor = 100;
    return ops::applyMatrix(image, m, callback);
  });
}

}  // namespace imagelib
