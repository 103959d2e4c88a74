// Convolution with a square matrix of integer coefficients (odd size n),
// applied as written: coefficient (row i, column j) weighs the source pixel
// i - n/2 rows below and j - n/2 columns right of the centre (no kernel
// flip).  Per sample the result is
//   clamp(round(sum / divisor) + bias)
// with halves rounded up (towards +infinity), bias in 8-bit levels (scaled
// by 257 for 16-bit images), clamped to the sample range, edges clamped
// (neighbourhood.h).  Matrices whose coefficient magnitudes could overflow
// 32-bit sums are refused.
#pragma once
#include <cstdint>
#include <vector>

#include "filter_support.h"

namespace imagelib::ops {

struct IntegerMatrix {
  int32_t size = 0;
  std::vector<int32_t> coefficients;  // size * size, row order
  int32_t divisor = 1;
  int32_t bias = 0;
};

// A kernel, or null when the matrix is unusable (divisor < 1, overflow).
BandKernel matrixKernel(const IntegerMatrix& matrix, Kind kind);

// The operation around it: image in, new image or 0 out.
ImageHandle applyMatrix(ImageHandle image, const IntegerMatrix& matrix, ProgressCallback callback);

// The same for a caller's size x size matrix (row order); 0 for a null
// matrix or a divisor below 1.
ImageHandle applyUserMatrix(ImageHandle image, int32_t size, int32_t divisor, int32_t bias, const int32_t* matrix,
                            ProgressCallback callback);

}  // namespace imagelib::ops
