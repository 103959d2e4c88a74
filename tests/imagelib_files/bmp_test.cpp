// BMP reading and writing, including run-length and OS/2 files.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

using namespace imagelib;
using namespace filetest;

namespace {

// Tests BMP in both directions: images saved by the library are loaded again and compared, and
// files assembled byte by byte, sound or damaged, are given to the loader. RoundTripCase supplies
// the size, depth, format and variant for BmpRoundTrip; variant 1 of a BMP save asks for
// run-length coding. The hand-made files come from bmpFile, and several tests then patch bytes at
// fixed header offsets, so its layout of 14 + 40 bytes followed by the table must not shift. The
// last tests cover run-length pixels, held in memory and read from a file.
struct RoundTripCase {
  ColorSpaceCode space;
  int32_t width, height;
  uint32_t tableEntries;
  int32_t format, variant;
};

class BmpRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(BmpRoundTrip, IsBitExactAndReadableByImageMagick) {
  const RoundTripCase& c = GetParam();
  Image original(randomImage(c.width, c.height, c.space, 11, c.tableEntries));
  ASSERT_TRUE(original.get());
  const std::string path = scratch("out.bmp");
  ASSERT_TRUE(save(original.get(), path, c.format, c.variant));
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ASSERT_TRUE(loaded.get());
  // Compares colours after conversion to RGB, which holds for every case, even where the file uses
  // another depth than the image.
  EXPECT_EQ(toRgb8(loaded.get()), toRgb8(original.get()));
  // OS/2 files hold 16- and 32-bit images as 24-bit.
  if (c.format == kFormatBmp || isIndexed(c.space)) {
    EXPECT_TRUE(sameImage(original.get(), loaded.get()));
  }
#ifndef _WIN32
  // ImageMagick reads the same file independently, which catches an error that the library's
  // writer and reader share.
  EXPECT_EQ(magickRgb8(path), toRgb8(original.get()));
#endif
}

// Many widths leave rows that need padding: 37 pixels of 24 bits are 111 bytes, stored as 112. Odd
// widths at 4 bits leave half a byte unused. The row of 300 exceeds 255, the most one run-length
// count can express, so it cannot be written as a single run.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpRoundTrip,
    ::testing::Values(RoundTripCase{kColorRgb24, 37, 5, 0, kFormatBmp, 0},
                      RoundTripCase{kColorRgb24, 1, 1, 0, kFormatBmp, 0},
                      RoundTripCase{kColorRgb32, 7, 3, 0, kFormatBmp, 0},
                      RoundTripCase{kColorRgb555, 9, 4, 0, kFormatBmp, 0},
                      RoundTripCase{kColorRgb565, 9, 4, 0, kFormatBmp, 0},
                      RoundTripCase{kColorIndexed, 13, 6, 77, kFormatBmp, 0},
                      RoundTripCase{kColorIndexed, 13, 6, 3, kFormatBmp, 1},
                      RoundTripCase{kColorIndexed, 300, 4, 256, kFormatBmp, 1},
                      RoundTripCase{kColorIndexed4, 11, 3, 5, kFormatBmp, 0},
                      RoundTripCase{kColorMono, 17, 3, 2, kFormatBmp, 0},
                      RoundTripCase{kColorIndexed, 13, 6, 200, kFormatOs2Bmp, 0},
                      RoundTripCase{kColorIndexed4, 3, 2, 16, kFormatOs2Bmp, 0},
                      RoundTripCase{kColorMono, 9, 2, 2, kFormatOs2Bmp, 0},
                      RoundTripCase{kColorRgb565, 5, 5, 0, kFormatOs2Bmp, 0},
                      RoundTripCase{kColorRgb24, 5, 5, 0, kFormatOs2Bmp, 0}));

TEST(BmpWrite, RunLengthOfFlatRowsIsSmallAndExact) {
  Image flat(imageCreate(200, 50, kColorIndexed));
  {
    ImageView v(flat.get());
    // Row y is filled with the value y, so each row can be stored as one run of 200.
    for (int32_t y = 0; y < 50; ++y) std::memset(v.row(y), y, 200);
    v.row(7)[199] = 99;  // a run ending one short of the row
  }
  const std::string path = scratch("flat.bmp");
  ASSERT_TRUE(save(flat.get(), path, kFormatBmp, 1));
  // The bound is 14 + 40 bytes of headers, 1024 of table and 8 per row, 1478 in all. A flat row
  // needs only a pair and an end-of-line mark, 4 bytes, and row 7 needs 6. Plain storage would
  // take 10000 bytes for the pixels alone.
  EXPECT_LT(readBytes(path).size(), 14u + 40 + 1024 + 50 * 8);
  ImageFileInfo info;
  ASSERT_TRUE(ImgReadFileInfo(path.c_str(), &info));
  EXPECT_TRUE(info.compressed);
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  EXPECT_TRUE(sameImage(flat.get(), loaded.get()));
}

TEST(BmpWrite, RefusesWhatBmpCannotHoldAndLeavesNoFile) {
  // Run-length coding is refused for the 24-bit and 4-bit images, and the other three colour
  // spaces are refused even in plain form.
  struct Case {
    ColorSpaceCode space;
    int32_t variant;
  } cases[] = {{kColorRgb24, 1}, {kColorIndexed4, 1}, {kColorGray16, 0}, {kColorRgb48, 0}, {kColorCmyk, 0}};
  for (const Case& c : cases) {
    Image image(imageCreate(4, 4, c.space));
    const std::string path = scratch("refused.bmp");
    EXPECT_FALSE(save(image.get(), path, kFormatBmp, c.variant)) << c.space;
    // All cases share one path, so a file left by any of them would show up here.
    EXPECT_FALSE(fileExists(path)) << c.space;
  }
}

TEST(BmpWrite, GrayscaleWordWritesAGrayRamp) {
  Image image(randomImage(8, 8, kColorIndexed, 3, 256));
  const std::string path = scratch("gray.bmp");
  // The last argument asks for a grayscale file although the image has a random colour table.
  ASSERT_TRUE(save(image.get(), path, kFormatBmp, 0, kColorGrayscale));
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  EXPECT_EQ(imageColorSpace(loaded.get()), kColorGrayscale);
  ImageView a(image.get()), b(loaded.get());
  // The pixel bytes are unchanged: the old indexes now serve as gray levels, and colours are not
  // converted to luminance.
  EXPECT_EQ(0, std::memcmp(a.row(3), b.row(3), 8));
}

// --- Malformed files -----------------------------------------------------------

std::vector<uint8_t> bmpFile(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                             uint32_t clrUsed, const std::vector<uint8_t>& pixels) {
  // A count of 0 means a full table, 256 entries at 8 bits. Above 8 bits no table is written,
  // whatever clrUsed says.
  const uint32_t entries = bits <= 8 ? (clrUsed ? clrUsed : 1u << bits) : 0;
  std::vector<uint8_t> f;
  // BMP fields are little-endian, so the low byte goes first; le32 builds on this with the low
  // word first.
  auto le16 = [&](uint32_t v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
  auto le32 = [&](uint32_t v) { le16(v & 0xFFFF), le16(v >> 16); };
  // Pixels follow the table directly: for a full 8-bit table at 14 + 40 + 1024 = 1078.
  const uint32_t offset = 14 + 40 + entries * 4;
  f.push_back('B'), f.push_back('M');
  le32(offset + uint32_t(pixels.size())), le32(0), le32(offset);
  // The casts keep the bit pattern of a negative size, which the height tests depend on.
  le32(40), le32(uint32_t(width)), le32(uint32_t(height)), le16(1), le16(bits), le32(compression);
  le32(uint32_t(pixels.size())), le32(0), le32(0), le32(clrUsed), le32(0);
  // Entry 0 is stored as 3, 2, 1, 0, that is red 1, green 2, blue 3, and entry 1 is its double.
  // From entry 85 on, blue passes 255 and carries into green.
  for (uint32_t i = 0; i < entries; ++i) le32(0x00010203u * (i + 1));
  f.insert(f.end(), pixels.begin(), pixels.end());
  return f;
}

TEST(BmpMalformed, IsRefusedWithoutCrashing) {
  // Exactly two rows of four 8-bit pixels. With height 3 the file would need 12 bytes, which is
  // the "rows missing" case.
  const std::vector<uint8_t> rows8(4 * 2, 1);
  // The size cases aim at arithmetic: 2^20 by 2^20 pixels of 4 bytes is 2^42, beyond 32 bits, and
  // INT32_MIN has no positive counterpart to flip to.
  struct Case {
    const char* what;
    // The run-length cases overstep by little. A run of 5 leaves a row of 4; width 5 pads to 8,
    // which a run of 9 still exceeds; 3 pixels of 4 bits pad to 4 bytes or 8 pixels, again short
    // of 9. A delta of 3 rows leaves an image of 2, and an absolute run announcing 4 pixels has
    // only 2 bytes.
    std::vector<uint8_t> file;
  } cases[] = {
      {"width 0", bmpFile(0, 2, 8, 0, 0, rows8)},
      {"height 0", bmpFile(4, 0, 8, 0, 0, rows8)},
      {"huge width", bmpFile(0x7FFFFFFF, 2, 8, 0, 0, rows8)},
      {"huge area", bmpFile(1 << 20, 1 << 20, 32, 0, 0, rows8)},
      {"most negative height", bmpFile(4, INT32_MIN, 8, 0, 0, rows8)},
      {"bits 7", bmpFile(4, 2, 7, 0, 0, rows8)},
      {"rows missing", bmpFile(4, 3, 8, 0, 0, rows8)},
      {"unknown compression", bmpFile(4, 2, 8, 9, 0, rows8)},
      {"RLE8 run past the row", bmpFile(4, 2, 8, 1, 0, {5, 1, 0, 1})},
      {"RLE8 run past the padding", bmpFile(5, 2, 8, 1, 0, {9, 1, 0, 1})},
      {"RLE8 absolute past the row", bmpFile(4, 2, 8, 1, 0, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1})},
      {"RLE8 absolute past the data", bmpFile(4, 2, 8, 1, 0, {0, 4, 1, 2})},
      {"RLE8 delta past the image", bmpFile(4, 2, 8, 1, 0, {0, 2, 0, 3, 0, 1})},
      {"RLE8 rows past the image", bmpFile(4, 2, 8, 1, 0, {0, 0, 0, 0, 0, 0, 2, 1, 0, 1})},
      {"RLE8 without end", bmpFile(4, 2, 8, 1, 0, {4, 1, 0, 0})},
      {"RLE4 run past the padding", bmpFile(3, 2, 4, 2, 0, {9, 0x12, 0, 1})},
      {"RLE8 in a 4-bit file", bmpFile(4, 2, 4, 1, 0, {4, 1, 0, 1})},
      {"bit fields of 24-bit", bmpFile(4, 2, 24, 3, 0, std::vector<uint8_t>(24, 0))},
  };
  for (const Case& c : cases) {
    const std::string path = scratch("bad.bmp");
    writeBytes(path, c.file);
    Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    EXPECT_FALSE(image.get()) << c.what;
  }
  // Every truncation of a valid file fails cleanly.
  std::vector<uint8_t> good = readBytes(fixture("bmp8.bmp"));
  // The cuts fall within the file header (1 and 13 of 14 bytes), within the information header,
  // just after it, at 1078 where a full table would end, and one byte before the end.
  for (size_t cut : {size_t(1), size_t(13), size_t(30), size_t(60), size_t(1078), good.size() - 1}) {
    const std::string path = scratch("cut.bmp");
    writeBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + cut));
    Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    EXPECT_FALSE(image.get()) << "cut at " << cut;
  }
}

TEST(BmpMalformed, IndexesPastAShortTableReadAsBlack) {
  const std::string path = scratch("short-table.bmp");
  // The table has two entries while the pixels use 0, 1, 200 and 255. The first two give (1,2,3)
  // and (2,4,6); the others must not be looked up beyond the table.
  writeBytes(path, bmpFile(4, 1, 8, 0, 2, {0, 1, 200, 255}));
  Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ASSERT_TRUE(image.get());
  const std::vector<uint8_t> expected = {1, 2, 3, 2, 4, 6, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(toRgb8(image.get()), expected);
}

TEST(BmpMalformed, TableCountOfATrueColourFileIsIgnored) {
  const std::string path = scratch("rgb-with-count.bmp");
  std::vector<uint8_t> file = bmpFile(1, 1, 24, 0, 0, {1, 2, 3, 0});
  // The field starts at 14 + 32 = 46. Taken at its word it would announce over 167 million
  // entries, but a 24-bit file needs none.
  file[46] = 0x10, file[49] = 0x0A;  // biClrUsed = 0x0A000010
  writeBytes(path, file);
  ImageFileInfo info;
  EXPECT_TRUE(ImgReadFileInfo(path.c_str(), &info));
  EXPECT_EQ(info.tableEntries, 0);
  Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ASSERT_TRUE(image.get());
  // Pixels are stored blue first, so the bytes 1, 2, 3 read as red 3, green 2, blue 1. The fourth
  // byte is padding.
  EXPECT_EQ(toRgb8(image.get()), (std::vector<uint8_t>{3, 2, 1}));
}

// Header variants ImageMagick does not write: top-down rows, an OS/2 2.x
// header, bit fields other than 5-5-5, 5-6-5 and 8-8-8.
TEST(BmpVariants, DecodeToTheSameColours) {
  std::vector<uint8_t> topDown = bmpFile(2, 2, 24, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  // The height field is at offset 22, and 0xFFFFFFFE is -2. The first stored row is then the top
  // one and must not be flipped.
  topDown[22] = 0xFE, topDown[23] = topDown[24] = topDown[25] = 0xFF;  // height -2

  std::vector<uint8_t> os2 = bmpFile(1, 1, 24, 0, 0, {});
  os2[14] = 64;                    // header size 64
  // Starting from 54 bytes without pixels, 24 zero bytes extend the 40-byte header to the 64 it
  // now declares.
  os2.insert(os2.begin() + 54, 24, 0);
  os2[10] = 14 + 64;               // pixel offset
  os2.insert(os2.end(), {30, 20, 10, 0});

  // 16-bit 4-4-4 fields: 0x0F00 red, 0x00F0 green, 0x000F blue.
  std::vector<uint8_t> fields16 = bmpFile(1, 1, 16, 3, 0, {});
  // Masks are little-endian words in the order red, green, blue, placed right after the 40-byte
  // header. That moves the pixels to 14 + 40 + 12 = 66.
  const uint8_t masks16[12] = {0x00, 0x0F, 0, 0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
  fields16.insert(fields16.end(), masks16, masks16 + 12);
  fields16[10] = 14 + 40 + 12;
  // The word is 0x0A5F, and two more bytes pad the row to four. Each 4-bit value scales to the
  // full range, so 0xA becomes 10 * 17 = 0xAA.
  fields16.insert(fields16.end(), {0x5F, 0x0A, 0, 0});  // red 0xA, green 0x5, blue 0xF

  // 32-bit 10-10-10 fields.
  std::vector<uint8_t> fields32 = bmpFile(1, 1, 32, 3, 0, {});
  // The masks read 0x3FF00000, 0x000FFC00 and 0x000003FF, ten bits each, with the top two bits
  // unused.
  const uint8_t masks32[12] = {0, 0, 0xF0, 0x3F, 0, 0xFC, 0x0F, 0, 0xFF, 0x03, 0, 0};
  fields32.insert(fields32.end(), masks32, masks32 + 12);
  fields32[10] = 14 + 40 + 12;
  // Green 512 of 1023 scales to 127.6, expected as 128.
  const uint32_t pixel = 1023u << 20 | 512u << 10 | 0u;  // red full, green half, blue none
  fields32.insert(fields32.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), uint8_t(pixel >> 24)});

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<uint8_t> rgb;
  } cases[] = {
      {"top-down", topDown, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
      {"OS/2 2.x header", os2, {10, 20, 30}},
      {"16-bit 4-4-4 fields", fields16, {0xAA, 0x55, 0xFF}},
      {"32-bit 10-10-10 fields", fields32, {255, 128, 0}},
  };
  for (const Case& c : cases) {
    const std::string path = scratch("variant.bmp");
    writeBytes(path, c.file);
    Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    ASSERT_TRUE(image.get()) << c.what;
    EXPECT_EQ(toRgb8(image.get()), c.rgb) << c.what;
  }
}

// Images in memory may hold run-length pixels (colour space 18): saving,
// counting and histograms see them decoded.
TEST(BmpRle, RunLengthImagesInMemoryAreDecodedForUse) {
  const uint8_t data[] = {3, 9, 0, 0, 1, 4, 2, 5, 0, 1};  // bottom row 9 9 9, top row 4 5 5
  DibHeader h{};
  h.biSize = 40, h.biWidth = 3, h.biHeight = 2, h.biPlanes = 1, h.biBitCount = 8;
  // The data length must be given, because a compressed size cannot be worked out from width and
  // height.
  h.biCompression = kCompressRle8, h.biSizeImage = sizeof data;
  // One block holds the header, 256 table entries of 4 bytes and the coded pixels, in that order.
  ImageHandle block = memAlloc(40 + 1024 + sizeof data);
  auto* bytes = static_cast<uint8_t*>(memLock(block));
  std::memcpy(bytes, &h, 40);
  auto* table = reinterpret_cast<RgbQuad*>(bytes + 40);
  // A plain gray ramp; it is the reason the histogram below reports grayscale and not indexed.
  for (int i = 0; i < 256; ++i) table[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
  std::memcpy(bytes + 40 + 1024, data, sizeof data);
  memUnlock(block);
  Image rle(block);
  ASSERT_EQ(imageColorSpace(rle.get()), kColorRle8);

  const std::string path = scratch("from-rle.png");
  ASSERT_TRUE(save(rle.get(), path, kFormatPng));
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ImageView v(loaded.get());
  ASSERT_TRUE(v.valid());
  const uint8_t top[3] = {4, 5, 5}, bottom[3] = {9, 9, 9};
  // Coded data starts with the bottom row, while row(0) of the view is the top one.
  EXPECT_EQ(0, std::memcmp(v.row(0), top, 3));
  EXPECT_EQ(0, std::memcmp(v.row(1), bottom, 3));
  EXPECT_EQ(ImgCountColors(rle.get()), 3);
  HistogramRecord record;
  ASSERT_TRUE(ImgComputeHistogram(rle.get(), -1, &record, 0));
  EXPECT_EQ(record.colorSpace, kColorGrayscale);  // the kind of its decoded pixels
  // The counts belong to the decoded pixels: three 9s and two 5s, not the bytes of the code.
  EXPECT_EQ(record.index[9], 3u);
  EXPECT_EQ(record.index[5], 2u);
  ImgFreeHistogram(record.block);
}

TEST(BmpRle, DeltaAndAbsoluteRunsDecode) {
  // 6 x 2 RLE4: bottom row a run of three (1,2 alternating) and an
  // absolute run of three; then end of line, a delta of four and a run of
  // two 7s.
  const std::string path = scratch("rle4.bmp");
  // A run of 3 from 0x12 gives 1, 2, 1. The absolute run takes 3, 4, 5 from two bytes, and its
  // last half byte is ignored. After the end of line, the delta moves 4 right and 0 up.
  writeBytes(path, bmpFile(6, 2, 4, 2, 0, {3, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 4, 0, 2, 0x77, 0, 1}));
  Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ASSERT_TRUE(image.get());
  ImageView v(image.get());
  EXPECT_EQ(v.row(1)[0], 0x12);
  // The first run stops in the middle of this byte, so the absolute pixels must start in its low
  // half.
  EXPECT_EQ(v.row(1)[1], 0x13);
  EXPECT_EQ(v.row(1)[2], 0x45);
  // Pixels skipped by the delta read as 0; the two 7s then fill pixels 4 and 5, the third byte.
  EXPECT_EQ(v.row(0)[0], 0x00);
  EXPECT_EQ(v.row(0)[2], 0x77);
}

}  // namespace
