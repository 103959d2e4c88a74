// Linear stretch of a value range, shared by the normalising operations.
#pragma once
#include <cstdint>
#include <vector>

namespace imagelib::ops {

struct ValueSpan {
  uint32_t first = 0, last = 0;  // inclusive
};

// The smallest and largest value with a non-zero count.
inline ValueSpan occupiedSpan(const std::vector<uint64_t>& counts) {
  ValueSpan span;
  uint32_t n = uint32_t(counts.size());
  while (span.first + 1 < n && counts[span.first] == 0) ++span.first;
  span.last = n - 1;
  while (span.last > span.first && counts[span.last] == 0) --span.last;
  return span;
}

// Maps span.first -> low and span.last -> high linearly, clamps outside the
// span, rounds half up.  A span of one value maps everything to low.
inline uint32_t stretchValue(uint32_t v, ValueSpan span, uint32_t low, uint32_t high) {
  if (v <= span.first || span.last == span.first) return low;
  if (v >= span.last) return high;
  uint64_t width = span.last - span.first;
  uint64_t scaled = (uint64_t(v - span.first) * (high - low) * 2 + width) / (2 * width);
  return low + uint32_t(scaled);
}

}  // namespace imagelib::ops
