// Sampling a source image at fractional positions, shared by the rotating,
// skewing and warping operations.  Positions are fixed point with 14
// fraction bits; integer positions are pixel centres.  Neighbours that fall
// outside the source count as the background colour (black), so edges fade
// smoothly into the background instead of smearing the border pixels.
//   nearest:  the pixel whose centre is nearest (halves round up);
//   bilinear: the 2 x 2 neighbours weighted by distance, fraction in 1/256
//             steps, rounded to nearest;
//   bicubic:  the 4 x 4 neighbours with the Keys cubic (a = -0.5, the
//             Catmull-Rom spline), fraction in 1/256 steps, rounded to
//             nearest and clamped to the sample range.
// Palette formats are always sampled nearest: their indices do not blend.
#pragma once
#include <cstdint>

#include "imagelib/image.h"
#include "pixel_format.h"

namespace imagelib::ops {

enum class Interpolation { Nearest, Bilinear, Bicubic };

// Interpolation of a code (0 gives `fallback`); false for an unknown code.
bool interpolationFromCode(uint32_t code, Interpolation fallback, Interpolation* out);

constexpr int32_t kPositionBits = 14;
constexpr int32_t kPositionOne = 1 << kPositionBits;
// Largest source or result side an operation that computes positions
// itself accepts: positions up to twice a side must fit 32 bits.
constexpr int32_t kMaxSampledSide = 1 << 16;

// Background value of sample s of a pixel: black in every format.
uint16_t backgroundSample(Kind kind, int32_t s);

// The fixed-point position of a coordinate, rounded to nearest, for
// coordinates within +-2^16 (floor by truncation of a positive offset).
inline int32_t toPosition(double coordinate) {
  constexpr double kOffset = 1 << 24;
  return int32_t(int64_t((coordinate + kOffset) * kPositionOne + 0.5) - int64_t(kOffset * kPositionOne));
}

// Writes `count` output pixels into dstRow (the format of the source) from
// the source positions x[i], y[i].
void sampleRow(const ImageView& source, Kind kind, Interpolation mode, const int32_t* x,
               const int32_t* y, int32_t count, uint8_t* dstRow);

}  // namespace imagelib::ops
