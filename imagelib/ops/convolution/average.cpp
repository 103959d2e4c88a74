// ImgAverage: mean filter.  Each pixel becomes the plain average of the
// size x size square centred on it (size 1..99; an even size is widened by
// one so the square stays centred), edges clamped (neighbourhood.h).  The
// mean is rounded to nearest, halves up: (sum + n / 2) / n.  Running sums
// make the cost independent of the size.
#include <algorithm>

#include "filter_support.h"
#include "imagelib/ops.h"
#include "neighbourhood.h"
#include "rounded_mean.h"

namespace imagelib {
namespace {

using namespace ops;

template <typename Sample>
void boxBand(const ImageView& src, const ImageView& dst, int32_t samples, int32_t r, int32_t y0, int32_t y1) {
  const size_t n = size_t(src.width()) * samples;
  const int32_t window = 2 * r + 1;
  const uint32_t count = uint32_t(window) * uint32_t(window);
  PaddedRows<uint32_t> source(src, samples, sizeof(Sample) == 2, r, 1);
  // Horizontal window sums of the last `window` rows, by a running sum.
  std::vector<uint32_t> ring(n * size_t(window));
  auto across = [&](int32_t y) -> const uint32_t* {
    const uint32_t* p = source.row(y);
    uint32_t* out = &ring[n * size_t(((y % window) + window) % window)];
    for (int32_t s = 0; s < samples; ++s) {
      uint32_t sum = 0;
      for (int32_t t = 0; t < window; ++t) sum += p[size_t(t) * samples + s];
      for (int32_t x = 0;; ++x) {
        out[size_t(x) * samples + s] = sum;
        if (x + 1 == src.width()) break;
        sum += p[size_t(x + window) * samples + s];
        sum -= p[size_t(x) * samples + s];
      }
    }
    return out;
  };
  // Vertical running sums: add the row entering the window, drop the one
  // leaving it (still in the ring until it is overwritten).
  std::vector<uint32_t> column(n, 0);
  for (int32_t t = -r; t <= r; ++t) {
    const uint32_t* row = across(y0 + t);
    for (size_t i = 0; i < n; ++i) column[i] += row[i];
  }
  RoundedMean mean(count);
  for (int32_t y = y0;; ++y) {
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    if (sizeof(Sample) == 1)
      for (size_t i = 0; i < n; ++i) out[i] = Sample(mean(column[i]));
    else
      for (size_t i = 0; i < n; ++i) out[i] = Sample((column[i] + count / 2) / count);
    if (y + 1 == y1) break;
    const uint32_t* leave = &ring[n * size_t((((y - r) % window) + window) % window)];
    for (size_t i = 0; i < n; ++i) column[i] -= leave[i];
    const uint32_t* enter = across(y + 1 + r);
    for (size_t i = 0; i < n; ++i) column[i] += enter[i];
  }
}

}  // namespace

ImageHandle ImgAverage(ImageHandle image, int32_t size, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    if (size < 1 || size > 99) return nullptr;
    int32_t radius = size / 2;
    return runFilter(image, callback, 4, [radius](Kind kind) {
      return typedKernel(kind, [radius](auto sample, const ImageView& src, const ImageView& dst, int32_t samples,
                                        int32_t y0, int32_t y1) {
        boxBand<decltype(sample)>(src, dst, samples, radius, y0, y1);
      });
    });
  });
}

}  // namespace imagelib
