// Plain, unoptimised twins of the neighbourhood kernels: one output sample
// at a time, straight from the definitions in the operations' comments, on
// samples stored top row first.  The optimised kernels must match them
// pixel for pixel.
#pragma once
#include <cstdint>
#include <vector>

namespace optest {

struct Samples {
  int32_t width = 0, height = 0, channels = 0;
  std::vector<int32_t> v;
  // The sample at (x, y, c) with coordinates clamped to the image.
  int32_t at(int32_t x, int32_t y, int32_t c) const;
};

Samples separableReference(const Samples& in, const std::vector<int32_t>& halfWeights, int32_t maxValue);
Samples matrixReference(const Samples& in, int32_t n, const std::vector<int32_t>& k, int32_t divisor, int32_t bias,
                        int32_t maxValue);
Samples boxReference(const Samples& in, int32_t size);
Samples sobelReference(const Samples& in, int32_t maxValue);
Samples despeckleReference(const Samples& in, int32_t threshold);

}  // namespace optest
