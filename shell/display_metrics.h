// The screen's size in millimetres and pixels, read once at start-up.
// Metric coordinates in scripts are converted to pixels with it.
#pragma once
#include <cstdint>

namespace qrn {

struct DisplayMetrics {
  int32_t horzSize;   // HORZSIZE, millimetres
  int32_t vertSize;   // VERTSIZE, millimetres
  int32_t horzRes;    // HORZRES, pixels
  int32_t vertRes;    // VERTRES, pixels
  int32_t bitsPixel;  // BITSPIXEL
};

extern DisplayMetrics displayMetrics;

}  // namespace qrn
