// The palette file reader and the save-format table, on their own.
#include "image/list/palette_file.h"

#include <gtest/gtest.h>

#include "image/list/image_list.h"
#include "image/list/image_list_commands.h"
#include "image/save/save_formats.h"

namespace qrn::testing {
namespace {

// The sample mixes spaces, a tab, runs of spaces and a stray x after a third number, and its last
// line has one number and no line end. The three header lines give no entry, so entry 0 comes from
// "1 2 3".
TEST(PaletteFile, ReadsThreeNumbersPerLineAfterTheHeader) {
  imagelib::RgbQuad table[256];
  std::string text = "quarn-pal\r\n0100\r\n256\r\n1 2 3\r\n300\t4\t5 x\r\n6  7   8\r\n9";
  ASSERT_TRUE(parsePaletteTable(text, table));
  EXPECT_EQ(table[0].red, 1);
  EXPECT_EQ(table[0].green, 2);
  EXPECT_EQ(table[0].blue, 3);
  // A value above 255 keeps its low byte and is not clamped: 300 - 256 = 44.
  EXPECT_EQ(table[1].red, 300 & 0xFF);
  EXPECT_EQ(table[1].blue, 5);
  EXPECT_EQ(table[2].green, 7);
  EXPECT_EQ(table[2].blue, 8);
  EXPECT_EQ(table[3].red, 9);
  EXPECT_EQ(table[3].green, 0) << "a short file leaves the rest black";
  EXPECT_EQ(table[255].red, 0);
  // The first text stops one letter short of the header; the second has a space in place of the
  // hyphen.
  EXPECT_FALSE(parsePaletteTable("Quarn-PA", table));
  EXPECT_FALSE(parsePaletteTable("Quarn PAL\r\n", table));
}

// Case does not matter and no dot is needed, so "jpg" alone passes. "x.tiff" ends in "iff" and
// "x.jpeg" in "peg", which match no row; a name under three characters is refused.
TEST(SaveFormats, LastThreeCharactersChooseTheFormat) {
  struct Case {
    const char* name;
    int32_t format;  // -1: refused
  } cases[] = {
      {"a.bmp", imagelib::kFormatBmp},
      {"A.BMP", imagelib::kFormatBmp},
      {"x.TiF", imagelib::kFormatTiff},
      {"x.tiff", -1},
      {"x.jpeg", -1},
      {"jpg", imagelib::kFormatJpeg},
      {"pic.Ras", imagelib::kFormatSunRaster},
      {"pp", -1},
      {"", -1},
      {"name.rle", imagelib::kFormatBmp},
      {"noextensionpcx", imagelib::kFormatPcx},
  };
  for (const Case& c : cases) {
    const SaveFormatRow* row = findSaveFormat(c.name);
    EXPECT_EQ(row ? row->format : -1, c.format) << c.name;
  }
  EXPECT_TRUE(findSaveFormat("a.ras")->marksSunRasterType);
  // The rle and bmp names share one format code, so the variant has to tell them apart.
  EXPECT_EQ(findSaveFormat("a.rle")->variant, 1);
}

// The flag changes the word at 4 bits (16 to 17) and at 8 bits (2 to 18). An unlisted depth gives
// -1.
TEST(SaveFormats, ColourSpaceWordFollowsTheDepth) {
  EXPECT_EQ(saveColorSpaceForDepth(1, false), 1);
  EXPECT_EQ(saveColorSpaceForDepth(4, false), 16);
  EXPECT_EQ(saveColorSpaceForDepth(4, true), 17);
  EXPECT_EQ(saveColorSpaceForDepth(8, false), 2);
  EXPECT_EQ(saveColorSpaceForDepth(8, true), 18);
  EXPECT_EQ(saveColorSpaceForDepth(16, false), 13);
  EXPECT_EQ(saveColorSpaceForDepth(24, false), 0);
  EXPECT_EQ(saveColorSpaceForDepth(32, false), 6);
  EXPECT_EQ(saveColorSpaceForDepth(48, false), -1);
}

TEST(DibGeometry, StrideTableAndPixelAddress) {
  // Rows are rounded up to 4-byte units: 33 pixels of 1 bit need 5 bytes and take 8. A row size
  // beyond 32 bits gives 0.
  EXPECT_EQ(rowStride(1, 24), 4u);
  EXPECT_EQ(rowStride(5, 8), 8u);
  EXPECT_EQ(rowStride(33, 1), 8u);
  EXPECT_EQ(rowStride(0x7FFFFFFF, 32), 0u);
  imagelib::DibHeader h = {40, 3, 2, 1, 8, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(colorTableSize(&h), 256u);
  h.biClrUsed = 12;
  EXPECT_EQ(colorTableSize(&h), 12u);
  h.biBitCount = 24;
  h.biClrUsed = 0;
  EXPECT_EQ(colorTableSize(&h), 0u);
  // 3 x 2 at 24 bits: 12-byte rows, bottom row first.
  size_t bytes = 40 + 24;
  // Only addresses are compared here. No pixels follow this header, so the results must not be
  // read through.
  uint8_t* base = reinterpret_cast<uint8_t*>(&h);
  // Row 0 is stored second, hence the 12; row 1, column 2 is in the first stored row at 2 * 3 = 6.
  EXPECT_EQ(pixelAddress(&h, bytes, 0, 0), base + 40 + 12);
  EXPECT_EQ(pixelAddress(&h, bytes, 1, 2), base + 40 + 6);
  EXPECT_EQ(pixelAddress(&h, bytes, 2, 0), nullptr);
  EXPECT_EQ(pixelAddress(&h, bytes, 0, 3), nullptr);
  // The top-right pixel's last byte is the block's 61st.
  EXPECT_NE(pixelAddress(&h, 61, 0, 2), nullptr);
  EXPECT_EQ(pixelAddress(&h, 60, 0, 2), nullptr);
  h.biCompression = 1;
  EXPECT_EQ(pixelAddress(&h, bytes, 0, 0), nullptr);
}

// The limit is the smaller of the pixel count and 2^bits. At 64 x 64 there are 4096 pixels, so the
// depth decides; a count past the limit becomes -1 and is not cut down to it.
TEST(ColourCount, NeverAboveWhatTheImageCanHold) {
  struct Case {
    int32_t width, height;
    imagelib::ColorSpaceCode space;
    int32_t count, expected;
  } cases[] = {
      {2, 2, imagelib::kColorRgb24, 4, 4},       // one colour per pixel
      {2, 2, imagelib::kColorRgb24, 5, -1},      // more than the pixels
      {64, 64, imagelib::kColorMono, 2, 2},      // 2^1 levels
      {64, 64, imagelib::kColorMono, 3, -1},
      {64, 64, imagelib::kColorIndexed, 256, 256},
      {64, 64, imagelib::kColorIndexed, 257, -1},
      {1024, 1024, imagelib::kColorRgb48, 1 << 20, 1 << 20},  // 2^48 levels, no overflow
      {1024, 1024, imagelib::kColorRgb48, (1 << 20) + 1, -1},
      {2, 2, imagelib::kColorRgb24, -1, -1},     // the library failed
  };
  for (const Case& c : cases) {
    imagelib::ImageHandle image = imagelib::imageCreate(c.width, c.height, c.space);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(plausibleColourCount(image, c.count), c.expected) << c.width << "x" << c.height << " " << c.count;
    imagelib::imageFree(image);
  }
}

}  // namespace
}  // namespace qrn::testing
