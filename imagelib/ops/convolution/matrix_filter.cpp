/*
 * Convolves images with integer matrices using 32-bit sums. A caller's array is copied into an
 * IntegerMatrix, its nonzero coefficients are counted as a work estimate, and runFilter asks for
 * the kernel once the sample format is known; that step refuses matrices whose sums might not fit.
 * Each band call builds its own row ring and sum buffer, so bands share no scratch memory.
 */
#include "matrix_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "../common/simd.h"
#include "neighbourhood.h"

namespace imagelib::ops {
namespace {

// Divides by multiplication where that is exact: power-of-two divisors by
// shifting, others in double precision (exact for 32-bit sums: the true
// quotient is either an integer or at least 1/divisor from one).
struct Divider {
  int32_t divisor;
  int32_t shift = -1;
  double inverse;
  explicit Divider(int32_t d) : divisor(d), inverse(1.0 / d) {
    // Clearing the lowest set bit leaves zero for a power of two. This relies on d >= 1, which
    // matrixKernel checks; d = 1 gives shift 0.
    if ((d & (d - 1)) == 0)
      for (shift = 0; (1 << shift) != d; ++shift) {
      }
  }
  int32_t operator()(int32_t sum) const {
    // The arithmetic shift rounds down, so halves go up for negative sums too: with divisor 4, -6
    // becomes (-6 + 2) >> 2 = -1. The 64-bit sum leaves room for the added half.
    if (shift >= 0) return int32_t((int64_t(sum) + (divisor >> 1)) >> shift);
    return int32_t(std::floor((double(sum) + 0.5 * divisor) / divisor));
  }
};

// Adds one matrix row's contribution: coefficient pairs through the SIMD
// kernel for 16-bit values and small coefficients, plain loops otherwise.
inline void addMatrixRow(int32_t* sum, const int16_t* row, const int32_t* k, int32_t size, size_t pixel, size_t n,
                         bool small) {
  if (small) {
    for (int32_t j = 0; j < size; j += 2) {
      int32_t kb = j + 1 < size ? k[j + 1] : 0;
      if (k[j] == 0 && kb == 0) continue;
      // An odd-sized row leaves its last coefficient without a partner; it is paired with weight 0
      // and its own samples, so nothing past the last matrix column is read.
      const int16_t* b = row + (j + 1 < size ? size_t(j + 1) : size_t(j)) * pixel;
      multiplyAddPairs(sum, row + size_t(j) * pixel, b, int16_t(k[j]), int16_t(kb), n);
    }
    return;
  }
  for (int32_t j = 0; j < size; ++j)
    if (k[j])
      for (size_t s = 0; s < n; ++s) sum[s] += k[j] * int32_t(row[size_t(j) * pixel + s]);
}
inline void addMatrixRow(int32_t* sum, const int32_t* row, const int32_t* k, int32_t size, size_t pixel, size_t n,
                         bool) {
  for (int32_t j = 0; j < size; ++j)
    if (k[j])
      for (size_t s = 0; s < n; ++s) sum[s] += k[j] * row[size_t(j) * pixel + s];
}

template <typename Sample, typename Value>
void matrixBand(const IntegerMatrix& m, const ImageView& src, const ImageView& dst, int32_t samples, int32_t y0,
                int32_t y1) {
  const int32_t r = m.size / 2;
  const size_t n = size_t(src.width()) * samples;
  const int32_t maxValue = sizeof(Sample) == 2 ? 65535 : 255;
  const int32_t bias = sizeof(Sample) == 2 ? m.bias * 257 : m.bias;
  bool small = true;
  // The paired path casts coefficients to int16_t, so a single one outside that range sends the
  // whole matrix through the plain loops.
  for (int32_t k : m.coefficients) small = small && k >= -32768 && k <= 32767;
  PaddedRows<Value> rows(src, samples, sizeof(Sample) == 2, r, m.size);
  Divider divide(m.divisor);
  // Blocks of samples whose sums stay in the first-level cache.
  constexpr size_t kBlock = 1024;
  std::vector<int32_t> sum(kBlock);
  std::vector<const Value*> source(size_t(m.size));
  for (int32_t y = y0; y < y1; ++y) {
    // The ring holds m.size rows, so these consecutive rows occupy different slots and the
    // pointers stay valid together.
    for (int32_t i = 0; i < m.size; ++i) source[size_t(i)] = rows.row(y - r + i);
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    for (size_t start = 0; start < n; start += kBlock) {
      // The last block may be short: 2100 samples are done as 1024, 1024 and 52.
      const size_t count = std::min(kBlock, n - start);
      std::fill(sum.begin(), sum.begin() + count, 0);
      // Padded rows begin r pixels left of column 0, so coefficient j reads the pixel j - r
      // columns from the output one without a negative index.
      for (int32_t i = 0; i < m.size; ++i)
        addMatrixRow(sum.data(), source[size_t(i)] + start, &m.coefficients[size_t(i) * m.size], m.size,
                     size_t(samples), count, small);
      Sample* o = out + start;
      if (m.divisor == 1)
        for (size_t s = 0; s < count; ++s) o[s] = Sample(std::clamp(sum[s] + bias, 0, maxValue));
      else
        for (size_t s = 0; s < count; ++s) o[s] = Sample(std::clamp(divide(sum[s]) + bias, 0, maxValue));
    }
  }
}

}  // namespace

BandKernel matrixKernel(const IntegerMatrix& m, Kind kind) {
  SampleLayout layout = sampleLayout(kind);
  if (layout.samples == 0 || m.divisor < 1 || m.size < 1 || m.size % 2 == 0 ||
      m.coefficients.size() != size_t(m.size) * m.size)
    return nullptr;
  int64_t magnitude = 0;
  for (int32_t k : m.coefficients) magnitude += std::llabs(int64_t(k));
  // The sum of magnitudes times the largest sample bounds every partial sum as well as the final
  // one. With a maximum of 255, magnitudes up to 8355711 pass; with 65535, up to 32512.
  if (magnitude * layout.maxValue >= (int64_t(1) << 31) - (int64_t(1) << 24)) return nullptr;
  return typedKernel(kind, [m](auto sample, const ImageView& src, const ImageView& dst, int32_t samples, int32_t y0,
                               int32_t y1) {
    using Sample = decltype(sample);
    // 16-bit values suit the SIMD sums; 16-bit samples need 32.
    using Value = std::conditional_t<sizeof(Sample) == 2, int32_t, int16_t>;
    matrixBand<Sample, Value>(m, src, dst, samples, y0, y1);
  });
}

ImageHandle applyMatrix(ImageHandle image, const IntegerMatrix& matrix, ProgressCallback callback) {
  int32_t taps = 0;
  for (int32_t k : matrix.coefficients) taps += k != 0;
  return runFilter(image, callback, taps + 2, [&](Kind kind) { return matrixKernel(matrix, kind); });
}

ImageHandle applyUserMatrix(ImageHandle image, int32_t size, int32_t divisor, int32_t bias, const int32_t* matrix,
                            ProgressCallback callback) {
  return guarded([&]() -> ImageHandle {
    if (!matrix || divisor < 1) return nullptr;
    IntegerMatrix m;
    m.size = size;
    // The array must hold size * size values. An even size is not rejected here but by
    // matrixKernel, which makes runFilter return null.
    m.coefficients.assign(matrix, matrix + size * size);
    m.divisor = divisor;
    m.bias = bias;
    return applyMatrix(image, m, callback);
  });
}

}  // namespace imagelib::ops
