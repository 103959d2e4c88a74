#include "separable.h"

#include <algorithm>
#include <cmath>

#include "neighbourhood.h"

namespace imagelib::ops {

SymmetricKernel quantizeKernel(const std::vector<double>& half) {
  SymmetricKernel k;
  k.radius = int32_t(half.size()) - 1;
  double total = half[0];
  for (size_t i = 1; i < half.size(); ++i) total += 2 * half[i];
  int32_t sum = 0;
  for (size_t i = 0; i < half.size(); ++i) {
    k.weights.push_back(int32_t(std::lround(half[i] / total * (1 << kWeightBits))));
    sum += i == 0 ? k.weights.back() : 2 * k.weights.back();
  }
  k.weights[0] += (1 << kWeightBits) - sum;
  return k;
}

namespace {

// Inter holds the horizontal results (1/16 level), Acc the sums: 16 and 32
// bits for 8-bit samples, 32 and 64 bits for 16-bit ones.
template <typename Sample, typename Inter, typename Acc>
void separableBand(const SymmetricKernel& k, const ImageView& src, const ImageView& dst, int32_t samples,
                   int32_t y0, int32_t y1) {
  const int32_t r = k.radius;
  const size_t n = size_t(src.width()) * samples;
  const Acc maxValue = sizeof(Sample) == 2 ? 65535 : 255;
  PaddedBand<Inter> band(src, samples, sizeof(Sample) == 2, r, y0, y1);
  // Horizontal pass of every row the band needs.
  const int32_t rows = y1 - y0 + 2 * r;
  std::vector<Inter> across(n * size_t(rows));
  std::vector<Acc> sum(n);
  for (int32_t j = 0; j < rows; ++j) {
    const Inter* p = band.centred(y0 - r + j);
    for (size_t i = 0; i < n; ++i) sum[i] = Acc(k.weights[0]) * p[i];
    for (int32_t t = 1; t <= r; ++t) {
      const Inter* left = p - size_t(t) * samples;
      const Inter* right = p + size_t(t) * samples;
      const Acc w = k.weights[size_t(t)];
      for (size_t i = 0; i < n; ++i) sum[i] += w * Inter(left[i] + right[i]);
    }
    Inter* out = &across[n * size_t(j)];
    for (size_t i = 0; i < n; ++i) out[i] = Inter((sum[i] + 512) >> 10);
  }
  // Vertical pass.
  for (int32_t y = y0; y < y1; ++y) {
    const Inter* centre = &across[n * size_t(y - y0 + r)];
    for (size_t i = 0; i < n; ++i) sum[i] = Acc(k.weights[0]) * centre[i];
    for (int32_t t = 1; t <= r; ++t) {
      const Inter* up = centre - n * size_t(t);
      const Inter* down = centre + n * size_t(t);
      const Acc w = k.weights[size_t(t)];
      for (size_t i = 0; i < n; ++i) sum[i] += w * Inter(up[i] + down[i]);
    }
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    for (size_t i = 0; i < n; ++i) out[i] = Sample(std::clamp<Acc>((sum[i] + (1 << 17)) >> 18, 0, maxValue));
  }
}

}  // namespace

BandKernel separableKernel(const SymmetricKernel& kernel, Kind kind) {
  SampleLayout layout = sampleLayout(kind);
  if (layout.samples == 0) return nullptr;
  return [kernel, layout](const ImageView& src, const ImageView& dst, int32_t y0, int32_t y1) {
    if (layout.sampleBytes == 2)
      separableBand<uint16_t, int32_t, int64_t>(kernel, src, dst, layout.samples, y0, y1);
    else
      separableBand<uint8_t, int16_t, int32_t>(kernel, src, dst, layout.samples, y0, y1);
  };
}

}  // namespace imagelib::ops
