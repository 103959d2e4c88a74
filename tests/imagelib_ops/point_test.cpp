// Point operations: exact values on small images, every format family,
// argument checks and progress.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

Image fourLevels() { return grayImage(4, 1, {50, 100, 150, 100}); }

TEST(PointOps, InvertEveryFormatFamily) {
  Image rgb = makeImage(3, 2, kColorRgb24, [](int32_t x, int32_t y, int32_t b) { return uint8_t(x * 40 + y * 7 + b); });
  Image out(ImgInvert(rgb.get(), 0, nullptr, 0));
  ASSERT_TRUE(out);
  std::vector<uint8_t> in = allBytes(rgb.get()), inv = allBytes(out.get());
  for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(inv[i], 255 - in[i]);

  Image gray16(imageCreate(2, 1, kColorGray16));
  setRowBytes(gray16.get(), 0, {0x34, 0x12, 0xFF, 0xFF});
  Image inv16(ImgInvert(gray16.get(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(inv16.get(), 0), (std::vector<uint8_t>{0xCB, 0xED, 0, 0}));

  Image lab = makeImage(1, 1, kColorCieLab, [](int32_t, int32_t, int32_t b) { return uint8_t(b == 0 ? 40 : 128 + b); });
  Image invLab(ImgInvert(lab.get(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(invLab.get(), 0), (std::vector<uint8_t>{215, 127, 126}));

  Image cmyk = makeImage(1, 1, kColorCmyk, [](int32_t, int32_t, int32_t b) { return uint8_t(b * 10); });
  Image invCmyk(ImgInvert(cmyk.get(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(invCmyk.get(), 0), (std::vector<uint8_t>{255, 245, 235, 225}));
}

TEST(PointOps, PaletteImagesChangeTheirTableNotTheirPixels) {
  Image indexed = makeImage(4, 1, kColorIndexed, [](int32_t x, int32_t, int32_t) { return uint8_t(x); });
  {
    ImageView v(indexed.get());
    for (int i = 0; i < 4; ++i) v.table()[i] = {uint8_t(i * 10), uint8_t(i * 20), uint8_t(i * 30), 0};
  }
  Image out(ImgInvert(indexed.get(), 0, nullptr, 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(allBytes(out.get()), allBytes(indexed.get()));
  ImageView v(out.get());
  EXPECT_EQ(v.table()[3].blue, 255 - 30);
  EXPECT_EQ(v.table()[3].red, 255 - 90);
  EXPECT_EQ(v.table()[1].green, 255 - 20);
}

TEST(PointOps, GammaOneIsIdentityAndTwoBrightens) {
  Image pic = testPicture(17, 9);
  Image same(ImgGammaCorrect(pic.get(), 1.0f, 1.0f, 1.0f, 0, nullptr, 0));
  ASSERT_TRUE(same);
  EXPECT_EQ(allBytes(same.get()), allBytes(pic.get()));

  Image gray = grayImage(3, 1, {0, 128, 255});
  Image bright(ImgGammaCorrect(gray.get(), 2.0f, 2.0f, 2.0f, 0, nullptr, 0));
  EXPECT_EQ(rowBytes(bright.get(), 0), (std::vector<uint8_t>{0, 181, 255}));

  Image rgb = makeImage(1, 1, kColorRgb24, [](int32_t, int32_t, int32_t) { return uint8_t(128); });
  Image perChannel(ImgGammaCorrect(rgb.get(), 2.0f, 1.0f, 0.5f, 0, nullptr, 0));
  // Stored B, G, R: blue darkened (gamma 0.5), red brightened.
  EXPECT_EQ(rowBytes(perChannel.get(), 0), (std::vector<uint8_t>{64, 128, 181}));
}

TEST(PointOps, RemapThroughTables) {
  std::vector<uint8_t> r(256), g(256), b(256);
  for (int i = 0; i < 256; ++i) r[i] = uint8_t(255 - i), g[i] = uint8_t(i / 2), b[i] = uint8_t(i);
  Image rgb = makeImage(1, 1, kColorRgb24, [](int32_t, int32_t, int32_t c) { return uint8_t(100 + c); });
  Image out(ImgRemapColors(rgb.get(), r.data(), g.data(), b.data(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(out.get(), 0), (std::vector<uint8_t>{100, 50, 255 - 102}));

  // A gray image becomes a false-colour palette image with its pixels kept.
  Image gray = grayImage(2, 1, {7, 200});
  Image pseudo(ImgRemapColors(gray.get(), r.data(), g.data(), b.data(), 0, nullptr, 0));
  ASSERT_TRUE(pseudo);
  EXPECT_EQ(imageColorSpace(pseudo.get()), kColorIndexed);
  EXPECT_EQ(rowBytes(pseudo.get(), 0), (std::vector<uint8_t>{7, 200}));
  ImageView v(pseudo.get());
  EXPECT_EQ(v.table()[200].red, 55);
  EXPECT_EQ(v.table()[200].green, 100);
  EXPECT_EQ(v.table()[200].blue, 200);
  EXPECT_EQ(ImgRemapColors(gray.get(), nullptr, g.data(), b.data(), 0, nullptr, 0), nullptr);
}

TEST(PointOps, NormalizeRangeStretchesLinearly) {
  Image img = fourLevels();
  Image full(ImgNormalizeRange(img.get(), 0, 255, 0, nullptr, 0));
  EXPECT_EQ(rowBytes(full.get(), 0), (std::vector<uint8_t>{0, 128, 255, 128}));
  Image part(ImgNormalizeRange(img.get(), 10, 20, 0, nullptr, 0));
  EXPECT_EQ(rowBytes(part.get(), 0), (std::vector<uint8_t>{10, 15, 20, 15}));
  for (auto [low, high] : {std::pair{20, 10}, {-1, 200}, {0, 256}})
    EXPECT_EQ(ImgNormalizeRange(img.get(), low, high, 0, nullptr, 0), nullptr) << low << " " << high;
}

TEST(PointOps, NormalizeClipsOutliers) {
  // 100 values: one dark and one bright outlier, the rest between 100 and 150.
  std::vector<uint8_t> values(100);
  for (int i = 0; i < 100; ++i) values[i] = uint8_t(100 + i / 2);
  values[0] = 0;
  values[99] = 255;
  Image img = grayImage(100, 1, values);
  Image out(ImgNormalize(img.get(), 0, nullptr, 0));
  std::vector<uint8_t> row = rowBytes(out.get(), 0);
  // 2% of 100 values: the third smallest (value 101) is the black point;
  // more than 1% from the top: the second largest (149) the white point.
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[2], 0);
  EXPECT_EQ(row[4], 5);  // 102: round(1 * 255 / 48)
  EXPECT_EQ(row[98], 255);
  EXPECT_EQ(row[99], 255);
  Image flat = grayImage(3, 1, {9, 9, 9});
  Image same(ImgNormalize(flat.get(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(same.get(), 0), (std::vector<uint8_t>{9, 9, 9}));
}

TEST(PointOps, EqualizeSpreadsTheCumulativeHistogram) {
  Image img = grayImage(4, 1, {0, 10, 20, 30});
  Image out(ImgEqualize(img.get(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(out.get(), 0), (std::vector<uint8_t>{0, 85, 170, 255}));
  // Per channel on RGB: each channel is equalised on its own.
  Image rgb = makeImage(2, 1, kColorRgb24, [](int32_t x, int32_t, int32_t b) { return uint8_t(b == 0 ? 7 : 50 + x); });
  Image eq(ImgEqualize(rgb.get(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(eq.get(), 0), (std::vector<uint8_t>{7, 0, 0, 7, 255, 255}));
}

TEST(PointOps, TuneBrightnessAndContrast) {
  Image pic = testPicture(9, 5);
  int32_t neutral[9] = {50, 50, 50, 50, 50, 50, 0, 0, 0};
  Image same(ImgTune(pic.get(), neutral, 0x30000000, nullptr, 0));
  EXPECT_EQ(allBytes(same.get()), allBytes(pic.get()));

  Image gray = grayImage(3, 1, {0, 100, 255});
  int32_t white[9] = {100, 100, 100, 50, 50, 50, 0, 0, 0};
  Image w(ImgTune(gray.get(), white, 0x30000000, nullptr, 0));
  EXPECT_EQ(rowBytes(w.get(), 0), (std::vector<uint8_t>{255, 255, 255}));
  int32_t flat[9] = {50, 50, 50, 0, 0, 0, 0, 0, 0};
  Image f(ImgTune(gray.get(), flat, 0x30000000, nullptr, 0));
  EXPECT_EQ(rowBytes(f.get(), 0), (std::vector<uint8_t>{128, 128, 128}));
  int32_t threshold[9] = {50, 50, 50, 100, 100, 100, 0, 0, 0};
  Image t(ImgTune(gray.get(), threshold, 0x30000000, nullptr, 0));
  EXPECT_EQ(rowBytes(t.get(), 0), (std::vector<uint8_t>{0, 0, 255}));
  int32_t bad[9] = {50, 50, 101, 50, 50, 50, 0, 0, 0};
  EXPECT_EQ(ImgTune(gray.get(), bad, 0x30000000, nullptr, 0), nullptr);
}

TEST(PointOps, PackedSixteenBitFormatsRoundTrip) {
  // White and black survive expansion, inversion and packing exactly.
  for (ColorSpaceCode space : {kColorRgb555, kColorRgb565}) {
    Image img(imageCreate(2, 1, space));
    setRowBytes(img.get(), 0, {0xFF, 0xFF, 0, 0});
    if (space == kColorRgb555) setRowBytes(img.get(), 0, {0xFF, 0x7F, 0, 0});
    Image inv(ImgInvert(img.get(), 0, nullptr, 0));
    ASSERT_TRUE(inv);
    EXPECT_EQ(imageColorSpace(inv.get()), space);
    std::vector<uint8_t> expected = space == kColorRgb555 ? std::vector<uint8_t>{0, 0, 0xFF, 0x7F}
                                                          : std::vector<uint8_t>{0, 0, 0xFF, 0xFF};
    EXPECT_EQ(rowBytes(inv.get(), 0), expected);
  }
}

TEST(PointOps, RefusalsGiveZero) {
  Image cmyk(imageCreate(2, 2, kColorCmyk));
  EXPECT_EQ(ImgGammaCorrect(cmyk.get(), 1.5f, 1.5f, 1.5f, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgEqualize(cmyk.get(), 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgInvert(nullptr, 0, nullptr, 0), nullptr);
  Image gray = grayImage(1, 1, {5});
  EXPECT_EQ(ImgGammaCorrect(gray.get(), 0.0f, 1.0f, 1.0f, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgGammaCorrect(gray.get(), NAN, 1.0f, 1.0f, 0, nullptr, 0), nullptr);
  Image one(ImgEqualize(gray.get(), 0, nullptr, 0));
  EXPECT_EQ(rowBytes(one.get(), 0), std::vector<uint8_t>{5});
}

TEST(PointOps, ProgressIsWellFormedAndCanStop) {
  Image pic = testPicture(40, 30);
  ProgressLog::clear();
  Image out(ImgEqualize(pic.get(), 0, ProgressLog::record, 0));
  ASSERT_TRUE(out);
  EXPECT_TRUE(ProgressLog::wellFormed());
  EXPECT_EQ(ProgressLog::records().front().steps, 60);

  ProgressLog::clear();
  EXPECT_EQ(ImgInvert(pic.get(), 0, ProgressLog::stopAtFirstStep, 0), nullptr);
  EXPECT_EQ(ProgressLog::records().back().phase, kProgressEnd);
}

}  // namespace
