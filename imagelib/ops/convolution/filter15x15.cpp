// ImgFilter15x15: convolution with a user's 15 x 15 integer matrix (row
// order, top row first), a divisor (at least 1) and a bias, as
// matrix_filter.h defines it.
#include "imagelib/ops.h"
#include "matrix_filter.h"

namespace imagelib {

ImageHandle ImgFilter15x15(ImageHandle image, int32_t divisor, int32_t bias, const int32_t* matrix, uint32_t flags,
                         ProgressCallback callback, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (!matrix || divisor < 1) return nullptr;
    ops::IntegerMatrix m;
    m.size = 15;
    m.coefficients.assign(matrix, matrix + 15 * 15);
    m.divisor = divisor;
    m.bias = bias;
    return ops::applyMatrix(image, m, callback);
  });
}

}  // namespace imagelib
