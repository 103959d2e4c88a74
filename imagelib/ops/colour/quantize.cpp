/*
 * Gathers an image's colours, chooses a palette for them and finds the palette index for a colour.
 * A ColourCounter is filled by add and merge, and keeps both a coarse histogram and the set of
 * distinct colours until that set outgrows its limit. PaletteMapper then takes the finished
 * counter and uses the set if it is still complete, or else medianCut on the histogram. Its lookup
 * tables are built in the constructor, and nearest only reads them, so several threads can share
 * one mapper.
 */
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace imagelib::ops {

void ColourCounter::add(uint8_t r, uint8_t g, uint8_t b) {
  // The top five bits of each channel form the cell number: 200, 100, 50 gives 25, 12, 6 and cell
  // 25990. This comes before the overflow test because median cut needs every pixel counted.
  ++cells_[(uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | (b >> 3)];
  if (overflow_) return;
  uint32_t key = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  auto it = distinct_.find(key);
  if (it != distinct_.end()) return;
  // Only a new colour beyond the limit gets here. The set is then useless and is emptied;
  // overflow_ is never reset.
  if (distinct_.size() >= limit_) {
    overflow_ = true;
    distinct_.clear();
    return;
  }
  distinct_.emplace(key, 0);
}

void ColourCounter::merge(const ColourCounter& other) {
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i] += other.cells_[i];
  if (overflow_) return;
  if (other.overflow_) {
    overflow_ = true;
    distinct_.clear();
    return;
  }
  for (const auto& entry : other.distinct_) {
    distinct_.emplace(entry.first, 0);
    // Tested after inserting, because a colour already present adds nothing and must not count as
    // overflow.
    if (distinct_.size() > limit_) {
      overflow_ = true;
      distinct_.clear();
      return;
    }
  }
}

namespace {

// `pixels` is meaningful only after fit has run on the box.
struct Box {
  std::array<int32_t, 3> lo, hi;  // inclusive 5-bit cell bounds
  uint64_t pixels = 0;
};

// The index layout must match the one in ColourCounter::add.
uint64_t cellCount(const std::vector<uint64_t>& cells, int r, int g, int b) {
  return cells[size_t((r << 10) | (g << 5) | b)];
}

// Shrinks a box to the cells it actually holds and counts its pixels.
void fit(Box* box, const std::vector<uint64_t>& cells) {
  std::array<int32_t, 3> lo{31, 31, 31}, hi{0, 0, 0};
  box->pixels = 0;
  for (int r = box->lo[0]; r <= box->hi[0]; ++r)
    for (int g = box->lo[1]; g <= box->hi[1]; ++g)
      for (int b = box->lo[2]; b <= box->hi[2]; ++b) {
        uint64_t n = cellCount(cells, r, g, b);
        if (!n) continue;
        box->pixels += n;
        int v[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], v[c]), hi[c] = std::max(hi[c], v[c]);
      }
  // An empty box keeps its old bounds, since lo and hi would still hold their inverted starting
  // values.
  if (box->pixels) box->lo = lo, box->hi = hi;
}

bool split(const Box& box, const std::vector<uint64_t>& cells, Box* a, Box* b) {
  int axis = 0;
  // On equal lengths the earlier axis wins: red, then green, then blue.
  for (int c = 1; c < 3; ++c)
    if (box.hi[c] - box.lo[c] > box.hi[axis] - box.lo[axis]) axis = c;
  // A box of a single cell cannot be divided; medianCut then marks it done.
  if (box.hi[axis] == box.lo[axis]) return false;
  std::vector<uint64_t> slice(32, 0);
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int bl = box.lo[2]; bl <= box.hi[2]; ++bl) {
        int v[3] = {r, g, bl};
        slice[size_t(v[axis])] += cellCount(cells, r, g, bl);
      }
  uint64_t half = box.pixels / 2, seen = 0;
  int32_t cut = box.lo[axis];
  for (; cut < box.hi[axis]; ++cut) {
    seen += slice[size_t(cut)];
    if (seen >= half) break;
  }
  *a = box;
  *b = box;
  a->hi[axis] = cut;
  b->lo[axis] = cut + 1;
  fit(a, cells);
  fit(b, cells);
  return a->pixels && b->pixels;
}

// Each cell counts as its centre, so cell 31 stands for 252. The box must hold pixels, or the
// division is by zero; medianCut passes no empty ones.
RgbQuad boxMean(const Box& box, const std::vector<uint64_t>& cells) {
  double sum[3] = {0, 0, 0};
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        double n = double(cellCount(cells, r, g, b));
        sum[0] += n * (r * 8 + 4), sum[1] += n * (g * 8 + 4), sum[2] += n * (b * 8 + 4);
      }
  auto mean = [&](int c) { return uint8_t(std::min(255L, std::lround(sum[c] / double(box.pixels)))); };
  return RgbQuad{mean(2), mean(1), mean(0), 0};
}

std::vector<RgbQuad> medianCut(const std::vector<uint64_t>& cells, uint32_t colours) {
  std::vector<Box> boxes(1);
  boxes[0].lo = {0, 0, 0};
  boxes[0].hi = {31, 31, 31};
  fit(&boxes[0], cells);
  // Runs parallel to `boxes` and marks those that split refused, so the loop ends even if the
  // requested number is never reached. The palette may then be smaller than `colours`.
  std::vector<bool> done(1, false);
  while (boxes.size() < colours) {
    int best = -1;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (!done[i] && (best < 0 || boxes[i].pixels > boxes[size_t(best)].pixels)) best = int(i);
    if (best < 0) break;
    Box a, b;
    if (!split(boxes[size_t(best)], cells, &a, &b)) {
      done[size_t(best)] = true;
      continue;
    }
    boxes[size_t(best)] = a;
    boxes.push_back(b);
    done.push_back(false);
  }
  std::vector<RgbQuad> palette;
  for (const Box& box : boxes)
    if (box.pixels) palette.push_back(boxMean(box, cells));
  return palette;
}

// On equal distance the lowest index wins.
uint32_t nearestIn(const std::vector<RgbQuad>& palette, int32_t r, int32_t g, int32_t b) {
  uint32_t best = 0;
  int32_t bestDistance = INT32_MAX;
  for (size_t i = 0; i < palette.size(); ++i) {
    int32_t dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
    int32_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = uint32_t(i);
  }
  return best;
}

}  // namespace

PaletteMapper::PaletteMapper(const ColourCounter& counter, uint32_t colours) {
  if (counter.exact()) {
    std::vector<uint32_t> keys;
    for (const auto& entry : counter.distinct()) keys.push_back(entry.first);
    // The hash map has no fixed order; sorting gives the same palette for the same set of colours.
    std::sort(keys.begin(), keys.end());
    for (uint32_t key : keys) {
      exactIndex_[key] = uint32_t(palette_.size());
      palette_.push_back(RgbQuad{uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), 0});
    }
  } else {
    palette_ = medianCut(counter.cells(), colours);
  }
  // Keeps index 0 valid even when no pixel was counted.
  if (palette_.empty()) palette_.push_back(RgbQuad{0, 0, 0, 0});
  cellIndex_.resize(32768);
  // Every colour in a cell shares the answer for the cell's centre, so reds 8..15 are all measured
  // as 12.
  for (uint32_t cell = 0; cell < 32768; ++cell)
    cellIndex_[cell] = uint8_t(nearestIn(palette_, int32_t((cell >> 10) * 8 + 4), int32_t(((cell >> 5) & 31) * 8 + 4),
                                         int32_t((cell & 31) * 8 + 4)));
  // The cube root estimates the levels per channel of an evenly spread palette: 8 colours give 2
  // levels and step 128, 256 colours give step 40.
  step_ = std::max(4, int32_t(256 / std::cbrt(double(palette_.size()))));
}

uint32_t PaletteMapper::nearest(int32_t r, int32_t g, int32_t b) const {
  r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
  // Filled only for exact palettes. A colour that was not counted falls back to a full search.
  if (!exactIndex_.empty()) {
    auto it = exactIndex_.find((uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
    if (it != exactIndex_.end()) return it->second;
    return nearestIn(palette_, r, g, b);
  }
  return cellIndex_[size_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))];
}

int32_t bayer8(int32_t x, int32_t y) {
  static const uint8_t kMatrix[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
      {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  // The masks repeat the matrix every 8 pixels in both directions.
  return kMatrix[y & 7][x & 7];
}

}  // namespace imagelib::ops
