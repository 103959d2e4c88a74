// Separable filtering with a symmetric kernel of radius r: a horizontal
// pass, then a vertical pass, edges clamped (neighbourhood.h).
//
// Weights are fixed point in 1/16384 and sum to exactly 16384.  The
// horizontal pass keeps 1/16 of a level, (sum + 512) >> 10; the vertical
// pass rounds to nearest, (sum + 2^17) >> 18, and clamps to the sample
// range.  All integer, so results do not depend on threads or vector width.
#pragma once
#include <cstdint>
#include <vector>

#include "filter_support.h"

namespace imagelib::ops {

constexpr int32_t kWeightBits = 14;

struct SymmetricKernel {
  int32_t radius = 0;
  std::vector<int32_t> weights;  // weights[0] centre, weights[k] at +-k
};

// Quantises raw centre-outward weights so that the whole kernel sums to
// exactly 1 << kWeightBits (the rounding remainder goes to the centre).
SymmetricKernel quantizeKernel(const std::vector<double>& halfWeights);

BandKernel separableKernel(const SymmetricKernel& kernel, Kind kind);

}  // namespace imagelib::ops
