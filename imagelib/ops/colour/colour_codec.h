// Reading any pixel format into 16-bit R,G,B and writing 16-bit R,G,B into
// any direct (non-palette) format: the two halves of a colour conversion.
//
// 8-bit values v widen to v * 257; 16-bit values narrow to round(v / 257).
// Gray is Rec. 601 luma, (0.299 R + 0.587 G + 0.114 B) in 1/16384 steps,
// rounded; 8-bit gray is computed from the 8-bit channel values.  CMYK takes the most black it can: K = 255 - max(R, G, B) and
// C = 255 - R - K (M, Y likewise), and reads back R = 255 - min(255, C + K).
// CIELAB is CIE 1976 L*a*b* of sRGB under D65, L stored as L * 255 / 100
// and a, b offset by 128, each rounded and clamped to a byte.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "../common/pixel_format.h"
#include "imagelib/image.h"

namespace imagelib::ops {

class RowDecoder {
 public:
  // `from` matters only for 32-bit images: CMYK (6) given for an image
  // stored as plain 32-bit reads its bytes as Y, M, C, K, the order in which
  // callers convert RGB32 to CMYK in place.  false for malformed images.
  bool open(const ImageView& view, int32_t from);
  // Pixels of row y (from the top) as R, G, B, 16-bit each.
  void decode(int32_t y, uint16_t* rgb) const;
  int32_t width() const { return view_->width(); }
  int32_t height() const { return view_->height(); }
  Kind kind() const { return kind_; }

 private:
  const ImageView* view_ = nullptr;
  Kind kind_ = Kind::Unsupported;
  bool runLength_ = false;
  bool cmykInPlace_ = false;
  std::vector<uint8_t> indices_;  // decoded run-length pixels
  std::array<uint16_t, 256 * 3> palette_{};
};

// Formats encodeRow can write.
bool isDirectTarget(Kind kind);
void encodeRow(Kind kind, const uint16_t* rgb, int32_t width, uint8_t* out);

// The luma of a 16-bit R, G, B pixel (16-bit result).
inline uint32_t luma16(const uint16_t* rgb) {
  return (4899u * rgb[0] + 9617u * rgb[1] + 1868u * rgb[2] + 8192u) >> 14;
}
inline uint8_t narrow8(uint32_t v) { return uint8_t((v + 128) / 257); }
inline uint8_t luma8(uint32_t r, uint32_t g, uint32_t b) { return uint8_t((4899u * r + 9617u * g + 1868u * b + 8192u) >> 14); }

}  // namespace imagelib::ops
