// ImgFilter15x15: convolution with a user's 15 x 15 integer matrix (row
// order, top row first), a divisor (at least 1) and a bias, as
// matrix_filter.h defines it.
#include "imagelib/ops.h"
#include "matrix_filter.h"

namespace imagelib {

ImageHandle ImgFilter15x15(ImageHandle image, int32_t divisor, int32_t bias, const int32_t* matrix, uint32_t flags,
                         ProgressCallback callback, int32_t reserved) {
  return ops::applyUserMatrix(image, 15, divisor, bias, matrix, callback);
}

}  // namespace imagelib
