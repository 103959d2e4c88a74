// Colour-space conversion: exact formulas on chosen pixels, round trips,
// palettes and dithering.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

// Converts from the space the image itself reports. Tests that must name another source space,
// such as CMYK bytes held in a 32-bit image, call the library function directly instead.
Image convert(ImageHandle image, int32_t to, int32_t dither = kDitherNone, int32_t colours = 256) {
  return Image(ImgConvertColorSpace(image, imageColorSpace(image), to, dither, colours, 1, 0));
}

// Pixels: white, black, pure red, mid gray (stored B, G, R).
Image fourColours() {
  const uint8_t px[4][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 255}, {128, 128, 128}};
  return makeImage(4, 1, kColorRgb24, [&](int32_t x, int32_t, int32_t b) { return px[x][b]; });
}

TEST(Convert, DirectFormatsFromRgb24) {
  Image src = fourColours();
  Image gray = convert(src.get(), kColorGrayscale);
  // Red becomes 76 because its luma weight is 0.299, and 0.299 * 255 is about 76.2.
  EXPECT_EQ(rowBytes(gray.get(), 0), (std::vector<uint8_t>{255, 0, 76, 128}));
  Image cmyk = convert(src.get(), kColorCmyk);
  // Gray goes wholly into the fourth ink: level 128 gives K = 255 - 128 = 127 with no C, M or Y.
  // Pure red needs full M and Y and no K.
  EXPECT_EQ(rowBytes(cmyk.get(), 0),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 0, 0, 0, 0, 127}));
  Image rgb32 = convert(src.get(), kColorRgb32);
  // At four bytes a pixel the red pixel starts at byte 8, so byte 8 is its blue and byte 10 its
  // red.
  EXPECT_EQ(rowBytes(rgb32.get(), 0)[8], 0);
  EXPECT_EQ(rowBytes(rgb32.get(), 0)[10], 255);
  Image g16 = convert(src.get(), kColorGray16);
  // Samples are little-endian. Red is 0x4C8C, not the 0x4C4C that widening the 8-bit result 76
  // would give, so the luma has to be computed at 16-bit precision. Mid gray is 128 * 257 =
  // 0x8080.
  EXPECT_EQ(rowBytes(g16.get(), 0), (std::vector<uint8_t>{255, 255, 0, 0, 0x8C, 0x4C, 0x80, 0x80}));
  Image lab = convert(src.get(), kColorCieLab);
  std::vector<uint8_t> l = rowBytes(lab.get(), 0);
  // L* from 0 to 100 is stretched over 0 to 255, and a* and b* are stored with 128 added, so
  // neutral colours read 128, 128. For the red pixel, 53.24 * 2.55 rounds to 136, 80.09 + 128 to
  // 208 and 67.20 + 128 to 195.
  EXPECT_EQ(std::vector<uint8_t>(l.begin(), l.begin() + 6), (std::vector<uint8_t>{255, 128, 128, 0, 128, 128}));
  // sRGB red: L* 53.24, a* 80.09, b* 67.20.
  EXPECT_EQ(std::vector<uint8_t>(l.begin() + 6, l.begin() + 9), (std::vector<uint8_t>{136, 208, 195}));
}

TEST(Convert, RoundTripsKeepTheColours) {
  Image pic = testPicture(23, 11);
  // These three formats must return every byte unchanged. The width of 23 makes an RGB24 row 69
  // bytes long, which is not a multiple of four, so row padding is exercised too.
  for (int32_t to : {kColorRgb32, kColorRgb48, kColorCmyk}) {
    Image there = convert(pic.get(), to);
    ASSERT_TRUE(there) << to;
    Image back = convert(there.get(), kColorRgb24);
    EXPECT_EQ(allBytes(back.get()), allBytes(pic.get())) << to;
  }
  Image lab = convert(pic.get(), kColorCieLab);
  Image fromLab = convert(lab.get(), kColorRgb24);
  // 8-bit L*a*b* steps are coarse in dark, saturated colours.
  EXPECT_LE(maxDifference(allBytes(fromLab.get()), allBytes(pic.get())), 10);
  Image r565 = convert(pic.get(), kColorRgb565);
  Image from565 = convert(r565.get(), kColorRgb24);
  // Five-bit channels have steps of about 8 levels, so rounding to the nearest step may move a
  // value by up to 4.
  EXPECT_LE(maxDifference(allBytes(from565.get()), allBytes(pic.get())), 4);
  Image same = convert(pic.get(), kColorRgb24);
  EXPECT_EQ(allBytes(same.get()), allBytes(pic.get()));
}

TEST(Convert, InPlaceCmykIsReadWhenTheCallerSaysSo) {
  // Bytes Y, M, C, K of pure red as callers store it in a 32-bit image.
  Image inPlace = makeImage(1, 1, kColorRgb32, [](int32_t, int32_t, int32_t b) { return uint8_t(b < 2 ? 255 : 0); });
  // The named source space overrides the 32-bit RGB format of the image. The byte order is also
  // the reverse of a real CMYK image, with Y first and C third, so 255, 255, 0, 0 is full yellow
  // and magenta, which is red.
  Image rgb(ImgConvertColorSpace(inPlace.get(), kColorCmyk, kColorRgb24, 0, 256, 1, 0));
  EXPECT_EQ(rowBytes(rgb.get(), 0), (std::vector<uint8_t>{0, 0, 255}));
}

TEST(Convert, PaletteTargets) {
  Image src = fourColours();
  Image indexed = convert(src.get(), kColorIndexed);
  ASSERT_TRUE(indexed);
  Image back = convert(indexed.get(), kColorRgb24);
  EXPECT_EQ(allBytes(back.get()), allBytes(src.get()));  // few colours: exact palette

  Image pic = testPicture(64, 48);
  // Each dithering mode must respect the limit of 16 colours. Counting the distinct index bytes
  // checks that, and converting back to RGB24 checks that the chosen palette resembles the
  // picture.
  for (int32_t dither : {kDitherNone, kDitherOrdered, kDitherDiffuse}) {
    Image few = convert(pic.get(), kColorIndexed, dither, 16);
    ASSERT_TRUE(few) << dither;
    std::set<uint8_t> used;
    for (uint8_t v : allBytes(few.get())) used.insert(v);
    EXPECT_LE(used.size(), 16u) << dither;
    Image seen = convert(few.get(), kColorRgb24);
    // Mean error stays moderate for a 16-colour palette.
    std::vector<uint8_t> a = allBytes(seen.get()), b = allBytes(pic.get());
    double sum = 0;
    // The difference is averaged over all colour bytes, so single pixels may be far off, as
    // dithering makes them.
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    EXPECT_LT(sum / a.size(), 40.0) << dither;
  }
}

TEST(Convert, MonoThresholdAndDithering) {
  // Eight pixels fill exactly one byte per row, so no unused bits enter the count of white pixels
  // below.
  Image gray = grayImage(8, 8, std::vector<uint8_t>(64, 100));
  Image plain = convert(gray.get(), kColorMono);
  // Level 100 lies below the threshold, so without dithering every pixel turns black.
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(rowBytes(plain.get(), y), std::vector<uint8_t>{0});
  for (int32_t dither : {kDitherOrdered, kDitherDiffuse}) {
    Image mono = convert(gray.get(), kColorMono, dither, 2);
    int32_t white = 0;
    for (uint8_t byte : allBytes(mono.get()))
      for (int bit = 0; bit < 8; ++bit) white += (byte >> bit) & 1;
    // 100 / 255 of the 64 pixels, give or take two.
    EXPECT_NEAR(white, 25, 2) << dither;
  }
}

TEST(Convert, RunLengthSourcesAreDecoded) {
  // A 4 x 2 RLE8 image: bottom row "1 1 2 2", top row "3 3 3 3".
  const uint8_t stream[] = {2, 1, 2, 2, 0, 0, 4, 3, 0, 1};
  // One block holds the header, 256 palette entries of four bytes and the ten stream bytes. In the
  // stream, a count and a value form a run, 0 0 ends a line and 0 1 ends the bitmap.
  size_t total = sizeof(DibHeader) + 256 * 4 + sizeof stream;
  ImageHandle handle = memAlloc(total);
  auto* bytes = static_cast<uint8_t*>(memLock(handle));
  DibHeader h{};
  h.biSize = sizeof h, h.biWidth = 4, h.biHeight = 2, h.biPlanes = 1, h.biBitCount = 8;
  h.biCompression = kCompressRle8, h.biSizeImage = sizeof stream;
  std::memcpy(bytes, &h, sizeof h);
  auto* table = reinterpret_cast<RgbQuad*>(bytes + sizeof h);
  // Entry i is gray level i, so the decoded indices can be compared directly with gray output.
  for (int i = 0; i < 256; ++i) table[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
  // The stream follows the palette, whose size is 256 * 4 = 1024 bytes.
  std::memcpy(bytes + sizeof h + 1024, stream, sizeof stream);
  memUnlock(handle);
  Image rle(handle);
  Image gray(ImgConvertColorSpace(rle.get(), kColorRle8, kColorGrayscale, 0, 256, 1, 0));
  ASSERT_TRUE(gray);
  // The stream is stored bottom line first, so its second line, the run of four 3s, has to come
  // out as row 0.
  EXPECT_EQ(rowBytes(gray.get(), 0), (std::vector<uint8_t>{3, 3, 3, 3}));
  EXPECT_EQ(rowBytes(gray.get(), 1), (std::vector<uint8_t>{1, 1, 2, 2}));
  EXPECT_EQ(ImgInvert(rle.get(), 0, nullptr, 0), nullptr);  // operations need decoded pixels
}

TEST(Convert, Refusals) {
  Image src = fourColours();
  // Run-length coding is accepted as a source but not as a target. The other calls pass a target
  // of 3, a dither mode of 7 and a null image.
  EXPECT_EQ(ImgConvertColorSpace(src.get(), 0, kColorRle8, 0, 256, 1, 0), nullptr);
  EXPECT_EQ(ImgConvertColorSpace(src.get(), 0, 3, 0, 256, 1, 0), nullptr);
  EXPECT_EQ(ImgConvertColorSpace(src.get(), 0, kColorMono, 7, 2, 1, 0), nullptr);
  EXPECT_EQ(ImgConvertColorSpace(nullptr, 0, kColorMono, 0, 2, 1, 0), nullptr);
}

}  // namespace
