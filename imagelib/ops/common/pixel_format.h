// How the operations see a pixel format.  Most operations work on
// interleaved samples (8-bit gray, B,G,R, B,G,R,x, C,M,Y,K, L,a,b, 16-bit
// gray, 16-bit R,G,B); the packed 16-bit formats are expanded to B,G,R for
// the work and packed again afterwards; palette formats are handled through
// their colour table where that is meaningful.
#pragma once
#include <cstdint>

#include "imagelib/image.h"

namespace imagelib::ops {

enum class Kind {
  Unsupported,  // run-length or malformed
  Mono,
  Index4,
  Index8,
  Gray8,
  Rgb555,
  Rgb565,
  Rgb24,
  Rgb32,
  Cmyk,
  Lab,
  Gray16,
  Rgb48,
};

Kind pixelKind(const ImageView& view);

// Interleaved sample layout of a kind; samples 0 for non-interleaved kinds.
struct SampleLayout {
  int32_t samples;      // per pixel
  int32_t sampleBytes;  // 1 or 2
  int32_t maxValue;     // 255 or 65535
};
SampleLayout sampleLayout(Kind kind);

inline bool isPalette(Kind k) { return k == Kind::Mono || k == Kind::Index4 || k == Kind::Index8; }
inline bool isPacked16(Kind k) { return k == Kind::Rgb555 || k == Kind::Rgb565; }
inline bool isInterleaved(Kind k) { return sampleLayout(k).samples > 0; }
// Sample position of red, green and blue within a pixel (-1: not RGB).
struct RgbOrder {
  int32_t red, green, blue;
};
RgbOrder rgbOrder(Kind kind);

// Colour-table index of pixel x of a palette-format row.
inline uint32_t paletteIndex(const uint8_t* row, int32_t x, Kind kind) {
  switch (kind) {
    case Kind::Mono: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case Kind::Index4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default: return row[x];
  }
}
inline void setPaletteIndex(uint8_t* row, int32_t x, Kind kind, uint32_t index) {
  switch (kind) {
    case Kind::Mono: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case Kind::Index4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = uint8_t((row[x >> 1] & ~(15 << shift)) | ((index & 15) << shift));
      break;
    }
    default: row[x] = uint8_t(index);
  }
}

// 16-bit packed pixel <-> 8-bit B,G,R (bits replicated when expanding,
// rounded to nearest when packing).
void unpack16(const uint8_t* src, uint8_t* bgr, int32_t width, Kind kind);
void pack16(const uint8_t* bgr, uint8_t* dst, int32_t width, Kind kind);

// A new image of the same format, resolution and colour table.
ImageHandle createLike(const ImageView& source, int32_t width, int32_t height);

}  // namespace imagelib::ops
