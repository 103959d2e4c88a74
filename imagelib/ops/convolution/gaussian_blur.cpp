// ImgGaussianBlur: Gaussian blur with standard deviation `sigma` pixels
// (0 < sigma <= 100).  The kernel reaches 3 sigma (at least one pixel) each
// side and is renormalised to sum to one; it is applied separably with the
// edge handling and rounding of separable.h.
#include <cmath>

#include "filter_support.h"
#include "imagelib/ops.h"
#include "separable.h"

namespace imagelib {

ImageHandle ImgGaussianBlur(ImageHandle image, float sigma, uint32_t flags, ProgressCallback callback,
                            int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (!(sigma > 0.0f) || sigma > 100.0f) return nullptr;
    int32_t radius = std::max(1, int32_t(std::ceil(3.0 * sigma)));
    std::vector<double> half(size_t(radius) + 1);
    for (int32_t i = 0; i <= radius; ++i) half[size_t(i)] = std::exp(-0.5 * i * i / (double(sigma) * sigma));
    ops::SymmetricKernel kernel = ops::quantizeKernel(half);
    return ops::runFilter(image, callback, 2 * radius + 2,
                          [&](ops::Kind kind) { return ops::separableKernel(kernel, kind); });
  });
}

}  // namespace imagelib
