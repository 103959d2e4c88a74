// Per-axis weights of the resampling filters.  Output sample i of an axis
// is the weighted sum of `count[i]` consecutive source samples starting at
// `first[i]`; weights are in 1/16384 and each set sums to exactly 16384.
// Taps that would fall outside the source are folded onto the edge sample,
// which is the same as repeating the edge pixels outward.
//
// Source positions are centre-aligned: output pixel i covers source
// position (i + 0.5) * source / target - 0.5.
//   Nearest:  one tap, the source pixel at floor((i + 0.5) * source / target).
//   Bilinear: two taps, linear interpolation (not widened when reducing).
//   Bicubic:  four taps, the Keys cubic with a = -0.5 (Catmull-Rom).
//   Area:     the source pixels the output pixel covers, each weighted by the
//             covered fraction (box filter); used for reductions.
#pragma once
#include <cstdint>
#include <vector>

namespace imagelib::ops {

enum class ResampleFilter { Nearest, Bilinear, Bicubic, Area };

struct AxisTaps {
  std::vector<int32_t> first;
  std::vector<int32_t> count;
  std::vector<int16_t> weights;  // maxTaps per output sample, unused ones 0
  int32_t maxTaps = 0;
};

constexpr int32_t kTapBits = 14;

AxisTaps buildAxisTaps(int32_t source, int32_t target, ResampleFilter filter);

}  // namespace imagelib::ops
