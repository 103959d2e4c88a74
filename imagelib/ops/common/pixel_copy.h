// Moving whole pixels between rows of the same format, for every
// uncompressed depth (1 and 4 bits by index, others by bytes).
#pragma once
#include <cstdint>
#include <cstring>

#include "pixel_format.h"

namespace imagelib::ops {

inline void copyPixel(const uint8_t* srcRow, int32_t sx, uint8_t* dstRow, int32_t dx, int32_t bits, Kind kind) {
  if (bits < 8) {
    setPaletteIndex(dstRow, dx, kind, paletteIndex(srcRow, sx, kind));
    return;
  }
  int32_t bytes = bits / 8;
  std::memcpy(dstRow + size_t(dx) * bytes, srcRow + size_t(sx) * bytes, size_t(bytes));
}

// Copies `count` pixels starting at sx to dx (left to right).
inline void copyPixels(const uint8_t* srcRow, int32_t sx, uint8_t* dstRow, int32_t dx, int32_t count,
                       int32_t bits, Kind kind) {
  if (bits >= 8) {
    std::memcpy(dstRow + size_t(dx) * (bits / 8), srcRow + size_t(sx) * (bits / 8), size_t(count) * (bits / 8));
    return;
  }
  for (int32_t i = 0; i < count; ++i) copyPixel(srcRow, sx + i, dstRow, dx + i, bits, kind);
}

}  // namespace imagelib::ops
