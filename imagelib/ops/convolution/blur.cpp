// ImgBlur: a soft blur of radius `size` pixels (1..99): each pixel becomes
// the average of its neighbourhood weighted by a tent (triangle) that falls
// linearly from the centre to zero `size` + 1 pixels away, i.e. weights
// size + 1 - |d| across and down.  Applied separably with the edge handling
// and rounding of separable.h.
#include "filter_support.h"
#include "imagelib/ops.h"
#include "separable.h"

namespace imagelib {

ImageHandle ImgBlur(ImageHandle image, int32_t size, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (size < 1 || size > 99) return nullptr;
    std::vector<double> half(size_t(size) + 1);
    for (int32_t i = 0; i <= size; ++i) half[size_t(i)] = size + 1 - i;
    ops::SymmetricKernel kernel = ops::quantizeKernel(half);
    return ops::runFilter(image, callback, 2 * size + 2,
                          [&](ops::Kind kind) { return ops::separableKernel(kernel, kind); });
  });
}

}  // namespace imagelib
