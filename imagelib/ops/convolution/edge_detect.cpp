// ImgEdgeDetect: Sobel edge strength.  Per sample, with the horizontal and
// vertical Sobel sums gx = [-1 0 1; -2 0 2; -1 0 1] and gy its transpose,
// the result is sqrt(gx^2 + gy^2) rounded to nearest and clamped to the
// sample range: flat areas go black, edges bright.  Edges clamped
// (neighbourhood.h).
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "filter_support.h"
#include "imagelib/ops.h"
#include "neighbourhood.h"

namespace imagelib {
namespace {

using namespace ops;

template <typename Sample>
void sobelBand(const ImageView& src, const ImageView& dst, int32_t samples, int32_t y0, int32_t y1) {
  const ptrdiff_t n = ptrdiff_t(src.width()) * samples;
  const float maxValue = sizeof(Sample) == 2 ? 65535.0f : 255.0f;
  PaddedRows<int32_t> rows(src, samples, sizeof(Sample) == 2, 1, 3);
  // Signed, because the left neighbour of the first sample sits in the
  // padding before it.
  const ptrdiff_t s = samples;
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t* up = rows.centred(y - 1);
    const int32_t* mid = rows.centred(y);
    const int32_t* down = rows.centred(y + 1);
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    for (ptrdiff_t i = 0; i < n; ++i) {
      int32_t gx = (up[i + s] - up[i - s]) + 2 * (mid[i + s] - mid[i - s]) + (down[i + s] - down[i - s]);
      int32_t gy = (down[i - s] + 2 * down[i] + down[i + s]) - (up[i - s] + 2 * up[i] + up[i + s]);
      float magnitude = std::sqrt(float(gx) * float(gx) + float(gy) * float(gy));
      out[i] = Sample(std::min(maxValue, std::floor(magnitude + 0.5f)));
    }
  }
}

}  // namespace

ImageHandle ImgEdgeDetect(ImageHandle image, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    return runFilter(image, callback, 12, [](Kind kind) {
      return typedKernel(kind, [](auto sample, const ImageView& src, const ImageView& dst, int32_t samples, int32_t y0,
                                  int32_t y1) { sobelBand<decltype(sample)>(src, dst, samples, y0, y1); });
    });
  });
}

}  // namespace imagelib
