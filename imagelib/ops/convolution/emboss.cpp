// ImgEmboss: relief as if lit from the top left, of strength `depth`
// (1..7).  Each sample becomes
//   mid + depth * (sum of the kernel [-1 -1 0; -1 0 1; 0 1 1]) / 4,
// mid being 128 (8-bit) or 128 * 257 (16-bit), so flat areas turn mid gray
// and edges facing the light brighten.  Rounding, clamping and edges as
// matrix_filter.h.
#include "imagelib/ops.h"
#include "matrix_filter.h"

namespace imagelib {

ImageHandle ImgEmboss(ImageHandle image, int32_t depth, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (depth < 1 || depth > 7) return nullptr;
    ops::IntegerMatrix m;
    m.size = 3;
    int32_t d = depth;
    m.coefficients = {-d, -d, 0, -d, 0, d, 0, d, d};
    m.divisor = 4;
    m.bias = 128;
    return ops::applyMatrix(image, m, callback);
  });
}

}  // namespace imagelib
