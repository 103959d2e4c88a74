#include "separable.h"

#include <algorithm>
#include <cmath>

#include "../common/simd.h"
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

// The horizontally filtered rows around the current output row, kept in a
// ring of 2r + 1 rows (1/16 of a level each).
template <typename Inter>
class AcrossRing {
 public:
  AcrossRing(int32_t radius, size_t n) : size_(2 * radius + 1), n_(n), data_(n * size_t(size_)), held_(size_t(size_), INT32_MIN) {}
  // The slot of row y and whether it still has to be filled.
  Inter* slot(int32_t y, bool* fresh) {
    size_t s = size_t(((y % size_) + size_) % size_);
    *fresh = held_[s] != y;
    held_[s] = y;
    return &data_[n_ * s];
  }

 private:
  int32_t size_;
  size_t n_;
  std::vector<Inter> data_;
  std::vector<int32_t> held_;
};

void horizontal8(const SymmetricKernel& k, const int16_t* p, size_t pixel, size_t n, int32_t* sum, int16_t* out) {
  std::fill(sum, sum + n, 0);
  multiplyAddPairs(sum, p, p, int16_t(k.weights[0]), 0, n);
  for (int32_t t = 1; t <= k.radius; t += 2) {
    int32_t u = std::min(t + 1, k.radius);
    int16_t wu = u == t ? 0 : int16_t(k.weights[size_t(u)]);
    multiplyAddMirrored(sum, p - t * pixel, p + t * pixel, p - u * pixel, p + u * pixel, int16_t(k.weights[size_t(t)]),
                        wu, n);
  }
  for (size_t i = 0; i < n; ++i) out[i] = int16_t((sum[i] + 512) >> 10);
}

void separable8(const SymmetricKernel& k, const ImageView& src, const ImageView& dst, int32_t samples, int32_t y0,
                int32_t y1) {
  const int32_t r = k.radius;
  const size_t n = size_t(src.width()) * samples, pixel = size_t(samples);
  PaddedRows<int16_t> source(src, samples, false, r, 1);
  AcrossRing<int16_t> ring(r, n);
  std::vector<int32_t> sum(n);
  auto across = [&](int32_t y) -> const int16_t* {
    bool fresh;
    int16_t* row = ring.slot(y, &fresh);
    if (fresh) horizontal8(k, source.centred(y), pixel, n, sum.data(), row);
    return row;
  };
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t t = -r; t <= r; ++t) across(y + t);  // fill the ring first
    std::fill(sum.begin(), sum.end(), 0);
    const int16_t* centre = across(y);
    multiplyAddPairs(sum.data(), centre, centre, int16_t(k.weights[0]), 0, n);
    for (int32_t t = 1; t <= r; t += 2) {
      int32_t u = std::min(t + 1, r);
      int16_t wu = u == t ? 0 : int16_t(k.weights[size_t(u)]);
      multiplyAddMirrored(sum.data(), across(y - t), across(y + t), across(y - u), across(y + u),
                          int16_t(k.weights[size_t(t)]), wu, n);
    }
    uint8_t* out = dst.row(y);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(std::clamp((sum[i] + (1 << 17)) >> 18, 0, 255));
  }
}

// 16-bit samples: 1/16-level intermediates in 32 bits, 64-bit sums.
void separable16(const SymmetricKernel& k, const ImageView& src, const ImageView& dst, int32_t samples, int32_t y0,
                 int32_t y1) {
  const int32_t r = k.radius;
  const size_t n = size_t(src.width()) * samples, pixel = size_t(samples);
  PaddedRows<int32_t> source(src, samples, true, r, 1);
  AcrossRing<int32_t> ring(r, n);
  std::vector<int64_t> sum(n);
  auto across = [&](int32_t y) -> const int32_t* {
    bool fresh;
    int32_t* row = ring.slot(y, &fresh);
    if (!fresh) return row;
    const int32_t* p = source.centred(y);
    for (size_t i = 0; i < n; ++i) {
      int64_t s = int64_t(k.weights[0]) * p[i];
      for (int32_t t = 1; t <= r; ++t) s += int64_t(k.weights[size_t(t)]) * (p[i - t * pixel] + p[i + t * pixel]);
      row[i] = int32_t((s + 512) >> 10);
    }
    return row;
  };
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t t = -r; t <= r; ++t) across(y + t);
    const int32_t* centre = across(y);
    for (size_t i = 0; i < n; ++i) sum[i] = int64_t(k.weights[0]) * centre[i];
    for (int32_t t = 1; t <= r; ++t) {
      const int32_t* up = across(y - t);
      const int32_t* down = across(y + t);
      for (size_t i = 0; i < n; ++i) sum[i] += int64_t(k.weights[size_t(t)]) * (up[i] + down[i]);
    }
    auto* out = reinterpret_cast<uint16_t*>(dst.row(y));
    for (size_t i = 0; i < n; ++i) out[i] = uint16_t(std::clamp<int64_t>((sum[i] + (1 << 17)) >> 18, 0, 65535));
  }
}

}  // namespace

BandKernel separableKernel(const SymmetricKernel& kernel, Kind kind) {
  SampleLayout layout = sampleLayout(kind);
  if (layout.samples == 0) return nullptr;
  return [kernel, layout](const ImageView& src, const ImageView& dst, int32_t y0, int32_t y1) {
    if (layout.sampleBytes == 2)
      separable16(kernel, src, dst, layout.samples, y0, y1);
    else
      separable8(kernel, src, dst, layout.samples, y0, y1);
  };
}

}  // namespace imagelib::ops
