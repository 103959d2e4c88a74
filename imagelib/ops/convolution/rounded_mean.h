// The rounded mean of the mean filter.
#pragma once
#include <cstdint>

namespace imagelib::ops {

// (sum + n / 2) / n of 8-bit sums (below 2^24, means up to 255) by a
// single-precision multiplication, which vectorises.  It is exact: the
// product is within 3e-5 of the true quotient, a quotient that is not whole
// lies at least 1 / n >= 1e-4 below the next integer, so adding 5e-5 before
// truncating lands on the right side in both cases.
struct RoundedMean {
  float inverse;
  uint32_t half;
  explicit RoundedMean(uint32_t n) : inverse(1.0f / float(n)), half(n / 2) {}
  uint32_t operator()(uint32_t sum) const { return uint32_t(float(sum + half) * inverse + 5e-5f); }
};

}  // namespace imagelib::ops
