// Reducing true colour to a palette of at most 256 colours.
//
// The palette is exact when the image has no more distinct colours than
// allowed.  Otherwise it is made by median cut over a 5-5-5 bit histogram:
// the box of colours with the most pixels is split at its median along its
// longest side until there are enough boxes; each palette colour is the
// pixel-weighted mean of its box.  Pixels map to the palette colour nearest
// in squared R, G, B distance (looked up per 5-5-5 cell).
//
// Dithering: ordered adds an 8 x 8 Bayer pattern of +-1/2 palette step
// before the lookup; diffuse spreads each pixel's error to its neighbours
// with the Floyd-Steinberg weights 7/16, 3/16, 5/16, 1/16 (rows left to
// right).
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "imagelib/image.h"

namespace imagelib::ops {

class ColourCounter {
 public:
  explicit ColourCounter(uint32_t limit) : limit_(limit), cells_(32768, 0) {}
  void add(uint8_t r, uint8_t g, uint8_t b);
  void merge(const ColourCounter& other);
  const std::vector<uint64_t>& cells() const { return cells_; }
  // The distinct colours (0x00RRGGBB) when there were at most `limit`.
  bool exact() const { return !overflow_; }
  const std::unordered_map<uint32_t, uint32_t>& distinct() const { return distinct_; }

 private:
  uint32_t limit_;
  bool overflow_ = false;
  std::vector<uint64_t> cells_;
  std::unordered_map<uint32_t, uint32_t> distinct_;
};

class PaletteMapper {
 public:
  PaletteMapper(const ColourCounter& counter, uint32_t colours);
  const std::vector<RgbQuad>& palette() const { return palette_; }
  uint32_t nearest(int32_t r, int32_t g, int32_t b) const;
  // Bayer offset amplitude suited to the palette's spacing.
  int32_t ditherStep() const { return step_; }

 private:
  std::vector<RgbQuad> palette_;
  std::vector<uint8_t> cellIndex_;
  std::unordered_map<uint32_t, uint32_t> exactIndex_;
  int32_t step_ = 32;
};

// Threshold of the 8 x 8 Bayer matrix at (x, y), 0..63.
int32_t bayer8(int32_t x, int32_t y);

}  // namespace imagelib::ops
