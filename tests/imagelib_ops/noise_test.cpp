// Noise operations: bounds, statistics, reproducibility and channel
// coupling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

Image flatGray(int32_t w, int32_t h, uint8_t level) { return grayImage(w, h, std::vector<uint8_t>(size_t(w) * h, level)); }

TEST(Noise, AddNoiseStaysWithinItsRangeAndSpreadsEvenly) {
  Image img = flatGray(100, 80, 128);
  Image out(ImgAddNoise(img.get(), 20, 0, nullptr, 0));
  ASSERT_TRUE(out);
  std::vector<uint8_t> v = allBytes(out.get());
  int32_t lo = 255, hi = 0;
  double sum = 0;
  for (uint8_t b : v) lo = std::min<int32_t>(lo, b), hi = std::max<int32_t>(hi, b), sum += b;
  EXPECT_GE(lo, 128 - 51);
  EXPECT_LE(hi, 128 + 51);
  EXPECT_LT(lo, 128 - 45);  // the range is actually used
  EXPECT_GT(hi, 128 + 45);
  EXPECT_NEAR(sum / v.size(), 128.0, 1.0);
  Image again(ImgAddNoise(img.get(), 20, 0, nullptr, 0));
  EXPECT_EQ(allBytes(again.get()), v);  // reproducible
  Image none(ImgAddNoise(img.get(), 0, 0, nullptr, 0));
  EXPECT_EQ(allBytes(none.get()), allBytes(img.get()));
}

TEST(Noise, NegativeAmountIsMonochrome) {
  Image rgb = makeImage(40, 30, kColorRgb24, [](int32_t, int32_t, int32_t) { return uint8_t(100); });
  Image mono(ImgAddNoise(rgb.get(), -30, 0, nullptr, 0)), colour(ImgAddNoise(rgb.get(), 30, 0, nullptr, 0));
  std::vector<uint8_t> m = allBytes(mono.get()), c = allBytes(colour.get());
  int32_t monoUnequal = 0, colourUnequal = 0;
  for (size_t i = 0; i < m.size(); i += 3) {
    monoUnequal += !(m[i] == m[i + 1] && m[i] == m[i + 2]);
    colourUnequal += !(c[i] == c[i + 1] && c[i] == c[i + 2]);
  }
  EXPECT_EQ(monoUnequal, 0);
  EXPECT_GT(colourUnequal, 1000);
  EXPECT_EQ(ImgAddNoise(rgb.get(), 101, 0, nullptr, 0), nullptr);
  Image indexed(imageCreate(4, 4, kColorIndexed));
  EXPECT_EQ(ImgAddNoise(indexed.get(), 5, 0, nullptr, 0), nullptr);
}

TEST(Noise, ScatterOnlyMovesPixelsNearby) {
  // Pixel bytes name their own position, so every output pixel tells where
  // it came from.
  Image img = makeImage(50, 40, kColorRgb24, [](int32_t x, int32_t y, int32_t b) { return uint8_t(b == 0 ? x : b == 1 ? y : 0); });
  Image out(ImgScatter(img.get(), 3, 0, nullptr, 0));
  ASSERT_TRUE(out);
  ImageView v(out.get());
  int32_t moved = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 50; ++x) {
      int32_t sx = v.row(y)[3 * x], sy = v.row(y)[3 * x + 1];
      EXPECT_LE(std::abs(sx - x), 3);
      EXPECT_LE(std::abs(sy - y), 3);
      moved += sx != x || sy != y;
    }
  EXPECT_GT(moved, 50 * 40 / 2);
  Image same(ImgScatter(img.get(), 0, 0, nullptr, 0));
  EXPECT_EQ(allBytes(same.get()), allBytes(img.get()));
  EXPECT_EQ(ImgScatter(img.get(), -1, 0, nullptr, 0), nullptr);
  // A single pixel has nowhere to go.
  Image one = makeImage(1, 1, kColorRgb24, [](int32_t, int32_t, int32_t) { return uint8_t(9); });
  Image stays(ImgScatter(one.get(), 5, 0, nullptr, 0));
  EXPECT_EQ(allBytes(stays.get()), allBytes(one.get()));
}

}  // namespace
