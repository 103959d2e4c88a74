// Raw pixel dumps in every layout the options describe.
#include <gtest/gtest.h>

#include "support.h"

using namespace imagelib;
using namespace filetest;

namespace {

// header is the number of bytes before the first sample, and options is a set of kRaw flags. bits
// is the size of one sample, not of a whole pixel.
struct RawCase {
  const char* name;
  int32_t width, height, channels, bits;
  uint32_t header, options;
};

// GoogleTest prints the parameter with this operator, so a failure shows the layout's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const RawCase& c) { return os << c.name; }

// The sample of channel c at (x, y): a pattern that makes every position
// and channel distinct.
uint32_t sample(const RawCase& c, int32_t x, int32_t y, int32_t ch) {
  // The 16-bit form is multiplied so that the high byte is filled too and a swapped byte order
  // shows. At x = 1, y = 0, ch = 0 the base value is 44: 8-bit samples keep 44, 16-bit ones become
  // 44 * 331 = 14564, or 0x38E4.
  const uint32_t v = uint32_t(x * 37 + y * 101 + ch * 53 + 7);
  return c.bits == 8 ? v & 0xFF : (v * 331) & 0xFFFF;
}

// Writes the file the way the options describe, independently of the reader.
std::vector<uint8_t> rawFile(const RawCase& c) {
  // Interleaved wins when both flags are given, and it is also the layout when neither is.
  const bool sequential = (c.options & kRawSequential) && !(c.options & kRawInterleaved);
  const bool big = (c.options & kRawBigEndian) != 0;
  // The 32-bit alignment wins over the 16-bit one; without either flag rows are packed.
  const size_t align = (c.options & kRawAlign32) ? 4 : (c.options & kRawAlign16) ? 2 : 1;
  const size_t sb = size_t(c.bits) / 8;
  // Header and padding get non-zero filler, so a reader that takes them for samples gives wrong
  // values instead of harmless zeros.
  std::vector<uint8_t> f(c.header, 0xAB);
  auto put = [&](uint32_t v) {
    if (sb == 1) f.push_back(uint8_t(v));
    else if (big) f.push_back(uint8_t(v >> 8)), f.push_back(uint8_t(v));
    else f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8));
  };
  // Padding is counted from the start of the row, not of the file, so an odd header does not shift
  // it. Five RGB pixels take 15 bytes and get one more under 16-bit alignment.
  auto padRow = [&](size_t rowStart) {
    while ((f.size() - rowStart) % align) f.push_back(0xCD);
  };
  // A sequential file holds one whole plane after another, and each row of each plane is padded by
  // itself. An interleaved file makes a single pass.
  for (int32_t plane = 0; plane < (sequential ? c.channels : 1); ++plane)
    for (int32_t fileRow = 0; fileRow < c.height; ++fileRow) {
      // With 3 rows stored bottom-up, the first file row is y = 2. Each plane is flipped
      // separately.
      const int32_t y = (c.options & kRawBottomUp) ? c.height - 1 - fileRow : fileRow;
      const size_t start = f.size();
      for (int32_t x = 0; x < c.width; ++x) {
        if (sequential) put(sample(c, x, y, plane));
        else
          for (int32_t ch = 0; ch < c.channels; ++ch) put(sample(c, x, y, ch));
      }
      padRow(start);
    }
  return f;
}

class RawRead : public ::testing::TestWithParam<RawCase> {};

// Reads the same layout twice: once complete, checking each sample, and once cut by a byte. Where
// rows are padded that byte is padding, so the last row's padding counts as part of the required
// size.
TEST_P(RawRead, ReadsEverySampleInPlace) {
  const RawCase& c = GetParam();
  const std::string path = scratch("raw.bin");
  std::vector<uint8_t> file = rawFile(c);
  writeBytes(path, file);
  Image image(ImgReadRaw(path.c_str(), c.width, c.height, c.channels, c.bits, c.header, c.options));
  ASSERT_TRUE(image.get());
  const std::vector<uint16_t> rgb = toRgb16(image.get());
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x)
      for (int32_t ch = 0; ch < 3; ++ch) {
        // toRgb16 spreads 8-bit samples by 257, so 44 is expected as 11308. A gray image repeats
        // its only channel in all three outputs.
        const uint32_t expected = sample(c, x, y, c.channels == 1 ? 0 : ch) * (c.bits == 8 ? 257 : 1);
        ASSERT_EQ(rgb[(size_t(y) * c.width + x) * 3 + ch], expected) << x << "," << y << "," << ch;
      }
  if (c.channels == 4) {  // the fourth channel is kept in each pixel's fourth byte
    ImageView v(image.get());
    // This looks at pixel (2, 1), so a four-channel case must be at least 3 wide and 2 high; rgba8
    // is exactly that.
    EXPECT_EQ(v.row(1)[4 * 2 + 3], sample(c, 2, 1, 3));
  }
  // One byte short of the layout is refused.
  file.pop_back();
  writeBytes(path, file);
  EXPECT_FALSE(Image(ImgReadRaw(path.c_str(), c.width, c.height, c.channels, c.bits, c.header, c.options)).get());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RawRead,
    ::testing::Values(RawCase{"gray8", 5, 3, 1, 8, 0, kRawInterleaved},
                      RawCase{"gray8_header_bottom_up", 5, 3, 1, 8, 17, kRawBottomUp},
                      RawCase{"gray16_le", 3, 4, 1, 16, 2, kRawLittleEndian},
                      RawCase{"gray16_be_align32", 3, 4, 1, 16, 0, kRawBigEndian | kRawAlign32},
                      RawCase{"rgb8_interleaved_align16", 5, 3, 3, 8, 0, kRawInterleaved | kRawAlign16},
                      RawCase{"rgb8_sequential", 5, 3, 3, 8, 4, kRawSequential},
                      RawCase{"rgb8_sequential_align32_bottom_up", 3, 3, 3, 8, 0,
                              kRawSequential | kRawAlign32 | kRawBottomUp},
                      RawCase{"rgb16_be_sequential", 4, 2, 3, 16, 0, kRawSequential | kRawBigEndian},
                      RawCase{"rgba8", 3, 2, 4, 8, 1, kRawInterleaved},
                      RawCase{"one_pixel", 1, 1, 3, 8, 0, 0}));

TEST(RawRead, RefusesImpossibleLayouts) {
  const std::string path = scratch("raw.bin");
  // The 4 x 4 cases need at most 128 bytes, so a file of 1000 makes sure they are not refused
  // merely for being short.
  writeBytes(path, std::vector<uint8_t>(1000, 1));
  struct Case {
    int32_t w, h, channels, bits;
  } cases[] = {{0, 4, 1, 8}, {4, -1, 1, 8}, {4, 4, 2, 8}, {4, 4, 1, 12}, {4, 4, 4, 16}, {1 << 21, 1, 1, 8}};
  for (const Case& c : cases)
    EXPECT_FALSE(Image(ImgReadRaw(path.c_str(), c.w, c.h, c.channels, c.bits, 0, 0)).get())
        << c.w << "x" << c.h << "x" << c.channels << "x" << c.bits;
  // 10 x 10 gray with a 1-byte header needs 101 bytes.
  writeBytes(path, std::vector<uint8_t>(100, 1));
  EXPECT_FALSE(Image(ImgReadRaw(path.c_str(), 10, 10, 1, 8, 1, 0)).get());
  // scratch deletes what was at the path, so this file surely does not exist.
  EXPECT_FALSE(Image(ImgReadRaw(scratch("missing").c_str(), 1, 1, 1, 8, 0, 0)).get());
}

}  // namespace
