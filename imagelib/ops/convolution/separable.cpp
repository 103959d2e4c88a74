/*
 * Blurs with a symmetric kernel as two one-dimensional passes in fixed point. Raw weights are
 * first quantised; the kernel for a band then filters source rows horizontally into a ring and
 * combines 2r + 1 of those rows vertically into each output row. Moving down one row therefore
 * costs only one new horizontal pass. The 8-bit and 16-bit paths follow the same plan with
 * different integer widths.
 */
#include "separable.h"

#include <algorithm>
#include <cmath>

#include "../common/simd.h"
#include "neighbourhood.h"

namespace imagelib::ops {

// Needs at least the centre weight and a nonzero total; off-centre weights count twice. For {3, 2,
// 1} the total is 9 and the weights round to 5461, 3641, 1820, which sum to 16383, so the centre
// becomes 5462.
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
    // The second modulo keeps rows above the image in range: with 3 slots, y = -1 gives slot 2.
    size_t s = size_t(((y % size_) + size_) % size_);
    *fresh = held_[s] != y;
    // The slot is marked as held before it has data, so a caller told `fresh` must fill it at
    // once.
    held_[s] = y;
    return &data_[n_ * s];
  }

 private:
  int32_t size_;
  size_t n_;
  std::vector<Inter> data_;
  std::vector<int32_t> held_;
};

void separable8(const SymmetricKernel& k, const ImageView& src, const ImageView& dst, int32_t samples, int32_t y0,
                int32_t y1) {
  const int32_t r = k.radius;
  const size_t n = size_t(src.width()) * samples, pixel = size_t(samples);
  std::vector<int16_t> w(k.weights.begin(), k.weights.end());
  std::vector<const int16_t*> lo(size_t(r) + 1), hi(size_t(r) + 1);
  // One row is enough here, because each padded row is filtered into the ring before the next is
  // requested.
  PaddedRows<int16_t> source(src, samples, false, r, 1);
  AcrossRing<int16_t> ring(r, n);
  auto across = [&](int32_t y) -> const int16_t* {
    bool fresh;
    int16_t* row = ring.slot(y, &fresh);
    if (!fresh) return row;
    const int16_t* p = source.centred(y);
    for (int32_t t = 1; t <= r; ++t) lo[size_t(t)] = p - t * pixel, hi[size_t(t)] = p + t * pixel;
    // Shifting out 10 of the 14 weight bits leaves 4 fraction bits: 255 becomes at most 4080,
    // which fits int16_t.
    filterSymmetricRow(p, lo.data(), hi.data(), w.data(), r, 10, false, n, row);
    return row;
  };
  for (int32_t y = y0; y < y1; ++y) {
    // `across` uses `lo` and `hi` as scratch when it filters a new row. Filling the whole window
    // beforehand means the next loop finds every row ready and its pointers are not overwritten.
    for (int32_t t = -r; t <= r; ++t) across(y + t);  // fill the ring first
    for (int32_t t = 1; t <= r; ++t) lo[size_t(t)] = across(y - t), hi[size_t(t)] = across(y + t);
    // 18 bits are the 14 of the weights plus the 4 kept earlier: 4080 * 16384 >> 18 is 255 again.
    filterSymmetricRow(across(y), lo.data(), hi.data(), w.data(), r, 18, true, n, dst.row(y));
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
      // The left offset is signed because for the first pixels it is negative and lands in the
      // padding.
      for (int32_t t = 1; t <= r; ++t) s += int64_t(k.weights[size_t(t)]) * (p[ptrdiff_t(i) - t * ptrdiff_t(pixel)] + p[i + t * pixel]);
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
      // The two rows add up to at most about 2097120, which fits 32 bits; the product with the
      // weight may not, hence the widening before it.
      for (size_t i = 0; i < n; ++i) sum[i] += int64_t(k.weights[size_t(t)]) * (up[i] + down[i]);
    }
    auto* out = reinterpret_cast<uint16_t*>(dst.row(y));
    for (size_t i = 0; i < n; ++i) out[i] = uint16_t(std::clamp<int64_t>((sum[i] + (1 << 17)) >> 18, 0, 65535));
  }
}

}  // namespace

BandKernel separableKernel(const SymmetricKernel& kernel, Kind kind) {
  return typedKernel(kind, [kernel](auto sample, const ImageView& src, const ImageView& dst, int32_t samples,
                                    int32_t y0, int32_t y1) {
    if (sizeof(sample) == 2)
      separable16(kernel, src, dst, samples, y0, y1);
    else
      separable8(kernel, src, dst, samples, y0, y1);
  });
}

}  // namespace imagelib::ops
