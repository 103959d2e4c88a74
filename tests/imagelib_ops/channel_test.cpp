// Channel split, replace and merge, and laying one image over another.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

// Supplies the split and replace tests with a picture whose channels cannot be mistaken for one
// another: over both rows blue stays within 10 to 17, green within 20 to 27 and red within 30 to
// 37. The second row adds 5, so a mixed-up row shows as well.
Image rgbPixels() {
  // Stored B, G, R: pixel x has blue 10 + x, green 20 + x, red 30 + x.
  return makeImage(3, 2, kColorRgb24, [](int32_t x, int32_t y, int32_t b) { return uint8_t(10 * (b + 1) + x + 5 * y); });
}

TEST(Channels, SplitAndCombineRoundTrip) {
  Image rgb = rgbPixels();
  // Channel numbers run red, green, blue although the bytes lie in memory as B, G, R, so channel 0
  // has to come from the third byte of each pixel.
  Image red(ImgGetChannel(rgb.get(), 0)), green(ImgGetChannel(rgb.get(), 1)), blue(ImgGetChannel(rgb.get(), 2));
  ASSERT_TRUE(red && green && blue);
  EXPECT_EQ(imageColorSpace(red.get()), kColorGrayscale);
  // Red in row 1 is 30 + x + 5, which gives 35, 36, 37.
  EXPECT_EQ(rowBytes(red.get(), 1), (std::vector<uint8_t>{35, 36, 37}));
  EXPECT_EQ(rowBytes(blue.get(), 0), (std::vector<uint8_t>{10, 11, 12}));
  Image merged(ImgCombineChannels(red.get(), green.get(), blue.get()));
  EXPECT_EQ(allBytes(merged.get()), allBytes(rgb.get()));
  EXPECT_EQ(ImgGetChannel(rgb.get(), 3), nullptr);  // RGB24 has no alpha
  EXPECT_EQ(ImgGetChannel(rgb.get(), 4), nullptr);
  EXPECT_EQ(ImgGetChannel(rgb.get(), -1), nullptr);
  // Both handles are alive at once, so different values prove that each call made an image of its
  // own.
  Image a1(ImgGetChannel(rgb.get(), 0)), a2(ImgGetChannel(rgb.get(), 0));
  EXPECT_NE(a1.get(), a2.get());
}

TEST(Channels, FourChannelFormats) {
  // Byte b of pixel x holds 50 b + x, so channel 3 must return the fourth byte: 150 and 151.
  Image rgb32 = makeImage(2, 1, kColorRgb32, [](int32_t x, int32_t, int32_t b) { return uint8_t(b * 50 + x); });
  Image alpha(ImgGetChannel(rgb32.get(), 3));
  EXPECT_EQ(rowBytes(alpha.get(), 0), (std::vector<uint8_t>{150, 151}));
  Image cmyk = makeImage(2, 1, kColorCmyk, [](int32_t x, int32_t, int32_t b) { return uint8_t(b * 60 + x); });
  // Unlike the RGB formats, CMYK channels are numbered in stored byte order: channel c is byte c.
  for (int32_t c = 0; c < 4; ++c) {
    Image ink(ImgGetChannel(cmyk.get(), c));
    EXPECT_EQ(rowBytes(ink.get(), 0), (std::vector<uint8_t>{uint8_t(c * 60), uint8_t(c * 60 + 1)}));
  }
  Image rgb48(imageCreate(1, 1, kColorRgb48));
  // Each channel takes two bytes here. Channel 1 is the middle pair, 3 and 4, and the result stays
  // 16 bits deep instead of being cut to one byte.
  setRowBytes(rgb48.get(), 0, {1, 2, 3, 4, 5, 6});
  Image g16(ImgGetChannel(rgb48.get(), 1));
  EXPECT_EQ(imageColorSpace(g16.get()), kColorGray16);
  EXPECT_EQ(rowBytes(g16.get(), 0), (std::vector<uint8_t>{3, 4}));
}

TEST(Channels, PaletteImagesGiveTheirColoursChannels) {
  Image indexed = makeImage(2, 1, kColorIndexed, [](int32_t x, int32_t, int32_t) { return uint8_t(x * 5); });
  {
    ImageView v(indexed.get());
    // The quad is stored blue, green, red, reserved, so the red of entry 5 is 3.
    v.table()[5] = {1, 2, 3, 0};
  }
  Image red(ImgGetChannel(indexed.get(), 0));
  // The pixels hold indices 0 and 5. The expected 0 and 3 are the reds of those entries, not the
  // indices.
  EXPECT_EQ(rowBytes(red.get(), 0), (std::vector<uint8_t>{0, 3}));
}

TEST(Channels, ReplaceOneChannel) {
  Image rgb = rgbPixels();
  Image plane = grayImage(3, 2, {1, 2, 3, 4, 5, 6});
  Image out(ImgReplaceChannel(rgb.get(), plane.get(), 1));
  ASSERT_TRUE(out);
  // Row 1 keeps blue 15 to 17 and red 35 to 37, while green becomes the second plane row: 4, 5, 6.
  EXPECT_EQ(rowBytes(out.get(), 1), (std::vector<uint8_t>{15, 4, 35, 16, 5, 36, 17, 6, 37}));
  Image small = grayImage(2, 2, {0, 0, 0, 0});
  // These refusals cover a plane of another size, a channel RGB24 lacks, a target that is itself
  // grayscale, and merges where one input differs in size or is not a gray plane.
  EXPECT_EQ(ImgReplaceChannel(rgb.get(), small.get(), 1), nullptr);
  EXPECT_EQ(ImgReplaceChannel(rgb.get(), plane.get(), 3), nullptr);
  EXPECT_EQ(ImgReplaceChannel(plane.get(), plane.get(), 0), nullptr);
  EXPECT_EQ(ImgCombineChannels(plane.get(), small.get(), plane.get()), nullptr);
  EXPECT_EQ(ImgCombineChannels(plane.get(), rgb.get(), plane.get()), nullptr);
}

TEST(Overlay, KeyColourIsTransparent) {
  Image base = makeImage(4, 3, kColorRgb24, [](int32_t, int32_t, int32_t) { return uint8_t(9); });
  // Overlay 2 x 2: red except one pixel of the key colour (pure green).
  Image over = makeImage(2, 2, kColorRgb24, [](int32_t x, int32_t y, int32_t b) {
    if (x == 1 && y == 0) return uint8_t(b == 1 ? 255 : 0);
    return uint8_t(b == 2 ? 255 : 0);
  });
  uint32_t green = 0x0000FF00;
  Image out(ImgOverlay(base.get(), over.get(), green, 0, 0));
  ASSERT_TRUE(out);
  // The keyed pixel at x = 1 lets the base level 9 through, and columns 2 and 3 lie outside the
  // overlay.
  EXPECT_EQ(rowBytes(out.get(), 0), (std::vector<uint8_t>{0, 0, 255, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
  EXPECT_EQ(rowBytes(out.get(), 1), (std::vector<uint8_t>{0, 0, 255, 0, 0, 255, 9, 9, 9, 9, 9, 9}));
  EXPECT_EQ(rowBytes(out.get(), 2), rowBytes(base.get(), 2));
  // Placed at (3, 2) only the overlay's top-left pixel fits.
  Image corner(ImgOverlay(base.get(), over.get(), green, 3, 2));
  EXPECT_EQ(rowBytes(corner.get(), 2), (std::vector<uint8_t>{9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 0, 255}));
  // A palette overlay is matched by its colours.
  Image mono(imageCreate(2, 1, kColorMono));
  // The top bit is the leftmost pixel, so 0x80 sets pixel 0 and clears pixel 1. With black as the
  // key, only the white pixel is laid over the base.
  ImageView(mono.get()).row(0)[0] = 0x80;  // white, black
  Image keyed(ImgOverlay(base.get(), mono.get(), 0x00000000 | kKeyPaletteRgb, 0, 0));
  EXPECT_EQ(rowBytes(keyed.get(), 0), (std::vector<uint8_t>{255, 255, 255, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
  EXPECT_EQ(ImgOverlay(base.get(), nullptr, 0, 0, 0), nullptr);
}

}  // namespace
