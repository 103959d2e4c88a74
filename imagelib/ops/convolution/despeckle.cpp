// ImgDespeckle: removes isolated specks while keeping detail.  Each sample
// is compared with the median of its 3 x 3 neighbourhood (same channel);
// when it differs from that median by more than `amount` levels (8-bit
// levels, scaled by 257 for 16-bit images) it is replaced by the median,
// otherwise kept.  amount 0 is a plain 3 x 3 median filter; negative
// amounts fail.  Edges clamped (neighbourhood.h).  Exact: no rounding.
#include <algorithm>

#include "filter_support.h"
#include "imagelib/ops.h"
#include "neighbourhood.h"

namespace imagelib {
namespace {

using namespace ops;

template <typename T>
inline void order(T& a, T& b) {
  T lo = std::min(a, b);
  b = std::max(a, b);
  a = lo;
}

// Median of nine by the classic 19-exchange network.
template <typename T>
inline T median9(T p0, T p1, T p2, T p3, T p4, T p5, T p6, T p7, T p8) {
  order(p1, p2), order(p4, p5), order(p7, p8), order(p0, p1), order(p3, p4), order(p6, p7);
  order(p1, p2), order(p4, p5), order(p7, p8), order(p0, p3), order(p5, p8), order(p4, p7);
  order(p3, p6), order(p1, p4), order(p2, p5), order(p4, p7), order(p4, p2), order(p6, p4);
  order(p4, p2);
  return p4;
}

template <typename Sample>
void despeckleBand(const ImageView& src, const ImageView& dst, int32_t samples, int32_t amount, int32_t y0,
                   int32_t y1) {
  const size_t n = size_t(src.width()) * samples, s = size_t(samples);
  PaddedRows<Sample> rows(src, samples, sizeof(Sample) == 2, 1, 3);
  const int32_t threshold = sizeof(Sample) == 2 ? amount * 257 : amount;
  for (int32_t y = y0; y < y1; ++y) {
    const Sample* a = rows.centred(y - 1);
    const Sample* b = rows.centred(y);
    const Sample* c = rows.centred(y + 1);
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    for (size_t i = 0; i < n; ++i) {
      Sample m = median9(a[i - s], a[i], a[i + s], b[i - s], b[i], b[i + s], c[i - s], c[i], c[i + s]);
      int32_t difference = int32_t(b[i]) - int32_t(m);
      out[i] = (difference > threshold || -difference > threshold) ? m : b[i];
    }
  }
}

}  // namespace

ImageHandle ImgDespeckle(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback callback,
                         int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    if (amount < 0 || amount > 255) return nullptr;
    return runFilter(image, callback, 24, [amount](Kind kind) {
      return typedKernel(kind, [amount](auto sample, const ImageView& src, const ImageView& dst, int32_t samples,
                                        int32_t y0, int32_t y1) {
        despeckleBand<decltype(sample)>(src, dst, samples, amount, y0, y1);
      });
    });
  });
}

}  // namespace imagelib
