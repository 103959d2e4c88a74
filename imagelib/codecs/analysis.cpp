// Colour counting and histograms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "codec.h"
#include "pixels.h"
#include "regions.h"

namespace imagelib {
namespace {

constexpr int kTables = 5;  // red, green, blue, index, gray
constexpr int kLevels = 256;

// Marks values in a bitset of 2^bits entries and counts the distinct ones.
class DistinctCounter {
 public:
  // One bit per possible value: 24 bits take 262144 words of 64 bits, about 2 MB, plus one spare
  // word.
  explicit DistinctCounter(uint32_t bits) : words_((size_t(1) << bits) / 64 + 1, 0) {}
  void add(uint32_t v) {
    // The upper bits of the value choose the word and the low six the bit, so 130 lands in word 2,
    // bit 2. Values must stay below 2^bits.
    uint64_t& w = words_[v >> 6];
    const uint64_t bit = uint64_t(1) << (v & 63);
    if (!(w & bit)) {
      w |= bit;
      ++count_;
    }
  }
  int32_t count() const { return count_; }

 private:
  std::vector<uint64_t> words_;
  int32_t count_ = 0;
};

// A bitset over 48-bit colours would need 2^48 bits, so the pixels are gathered as keys, sorted
// and stripped of repeats. This costs 8 bytes per pixel.
int32_t countRgb48(const ImageView& v) {
  std::vector<uint64_t> keys;
  keys.reserve(size_t(v.width()) * v.height());
  for (int32_t y = 0; y < v.height(); ++y) {
    const uint8_t* row = v.row(y);
    for (int32_t x = 0; x < v.width(); ++x) {
      // Only six bytes are copied in, so the other two must start at zero for equal colours to
      // give equal keys.
      uint64_t k = 0;
      std::memcpy(&k, row + 6 * x, 6);
      keys.push_back(k);
    }
  }
  std::sort(keys.begin(), keys.end());
  return int32_t(std::unique(keys.begin(), keys.end()) - keys.begin());
}

}  // namespace

int32_t ImgCountColors(ImageHandle image) {
  OwnedImage plain(codec::expandRunLength(image));
  ImageView v(plain.get());
  // An unusable image gives -1, which no real count can be.
  if (!v.valid()) return -1;
  const ColorSpaceCode space = imageColorSpace(plain.get());
  if (space == kColorRgb48) return countRgb48(v);
  if (space == kColorGray16) {
    DistinctCounter counter(16);
    for (int32_t y = 0; y < v.height(); ++y)
      for (int32_t x = 0; x < v.width(); ++x) counter.add(v.row(y)[2 * x] | v.row(y)[2 * x + 1] << 8);
    return counter.count();
  }
  // Everything else by its 8-bit colour (CMYK and CIELAB by their first
  // three bytes would mislead; they go through the same RGB view).
  DistinctCounter counter(24);
  std::vector<uint8_t> rgb(size_t(v.width()) * 3);
  for (int32_t y = 0; y < v.height(); ++y) {
    // Going through RGB counts colours and not palette indexes: two table entries of the same
    // colour count once.
    codec::rowToRgb(v, space, y, rgb.data());
    for (int32_t x = 0; x < v.width(); ++x)
      counter.add(uint32_t(rgb[3 * x]) << 16 | rgb[3 * x + 1] << 8 | rgb[3 * x + 2]);
  }
  return counter.count();
}

int32_t ImgComputeHistogram(ImageHandle image, int32_t colorSpace, HistogramRecord* record,
                            int32_t) {
  if (!record) return 0;
  // Cleared before anything can fail, so a caller sees null table pointers after a return of 0.
  std::memset(record, 0, sizeof *record);
  OwnedImage plain(codec::expandRunLength(image));
  ImageView v(plain.get());
  if (!v.valid()) return 0;
  // One block of 5 * 256 counters holds all five tables. Nothing here clears it, so the counts
  // rely on memAlloc returning zero-filled memory.
  void* block = memAlloc(sizeof(uint32_t) * kTables * kLevels);
  if (!block) return 0;
  auto* counts = static_cast<uint32_t*>(memLock(block));
  uint32_t* red = counts;
  uint32_t* green = counts + kLevels;
  uint32_t* blue = counts + 2 * kLevels;
  uint32_t* index = counts + 3 * kLevels;
  uint32_t* gray = counts + 4 * kLevels;

  const ColorSpaceCode space = imageColorSpace(plain.get());
  const bool indexed = codec::isIndexedSpace(space);
  std::vector<uint8_t> rgb(size_t(v.width()) * 3), levels(size_t(v.width()));
  for (int32_t y = 0; y < v.height(); ++y) {
    codec::rowToRgb(v, space, y, rgb.data());
    codec::rowToGray(v, space, y, levels.data());
    const uint8_t* row = v.row(y);
    for (int32_t x = 0; x < v.width(); ++x) {
      ++red[rgb[3 * x]];
      ++green[rgb[3 * x + 1]];
      ++blue[rgb[3 * x + 2]];
      ++gray[levels[x]];
      // For images without a palette the index table stays all zero.
      if (indexed) ++index[codec::getIndex(row, x, v.bits())];
    }
  }
  record->red = red;
  record->green = green;
  record->blue = blue;
  record->index = index;
  record->gray = gray;
  // The requested colour space only labels the record; it does not change how the pixels are
  // counted.
  record->colorSpace = colorSpace == kColorNone ? space : colorSpace;
  // The block stays locked and passes to the caller, who gives it to ImgFreeHistogram. All five
  // table pointers end with it.
  record->block = block;
  return 1;
}

void ImgFreeHistogram(void* block) {
  if (!block) return;
  memUnlock(block);
  memFree(block);
}

}  // namespace imagelib
