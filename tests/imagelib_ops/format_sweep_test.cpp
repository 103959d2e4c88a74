// Every operation on every format at degenerate sizes: each either
// succeeds with a well-formed image or refuses with 0, as its format
// support says, and none crashes.
#include <gtest/gtest.h>

#include <functional>

#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

// kNoPalette: palette indices do not blend; kColourOnly: no CMYK or CIELAB
// (palette images map their colour table).
enum Support { kAll, kNoPalette, kColourOnly };

struct Operation {
  const char* name;
  Support support;
  std::function<ImageHandle(ImageHandle)> run;
};

int32_t moveRight(void*, int32_t count, int32_t row, int32_t* x, int32_t* y) {
  for (int32_t i = 0; i < count; ++i) x[i] = i * (1 << kWarpFractionBits) + 5000, y[i] = row << kWarpFractionBits;
  return count;
}

const std::vector<Operation>& operations() {
  static const int32_t tune[9] = {60, 50, 40, 55, 50, 45, 0, 0, 0};
  static const int32_t matrix[225] = {1, 2, 3, -1, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5};
  static uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
  static const std::vector<Operation> list = {
      {"invert", kAll, [](ImageHandle i) { return ImgInvert(i, 0, nullptr, 0); }},
      {"gamma", kColourOnly, [](ImageHandle i) { return ImgGammaCorrect(i, 1.5f, 1.0f, 0.7f, 0, nullptr, 0); }},
      {"remap", kColourOnly, [](ImageHandle i) { return ImgRemapColors(i, table, table, table, 0, nullptr, 0); }},
      {"normalize range", kColourOnly, [](ImageHandle i) { return ImgNormalizeRange(i, 10, 200, 0, nullptr, 0); }},
      {"normalize", kColourOnly, [](ImageHandle i) { return ImgNormalize(i, 0, nullptr, 0); }},
      {"equalize", kColourOnly, [](ImageHandle i) { return ImgEqualize(i, 0, nullptr, 0); }},
      {"tune", kColourOnly, [](ImageHandle i) { return ImgTune(i, tune, 0x30000000, nullptr, 0); }},
      {"blur", kNoPalette, [](ImageHandle i) { return ImgBlur(i, 4, 0, nullptr, 0); }},
      {"average", kNoPalette, [](ImageHandle i) { return ImgAverage(i, 6, 0, nullptr, 0); }},
      {"gaussian", kNoPalette, [](ImageHandle i) { return ImgGaussianBlur(i, 1.4f, 0, nullptr, 0); }},
      {"sharpen", kNoPalette, [](ImageHandle i) { return ImgSharpen(i, 40, 0, nullptr, 0); }},
      {"emboss", kNoPalette, [](ImageHandle i) { return ImgEmboss(i, 3, 0, nullptr, 0); }},
      {"edges", kNoPalette, [](ImageHandle i) { return ImgEdgeDetect(i, 0, nullptr, 0); }},
      {"despeckle", kNoPalette, [](ImageHandle i) { return ImgDespeckle(i, 3, 0, nullptr, 0); }},
      {"5x5", kNoPalette, [](ImageHandle i) { return ImgFilter5x5(i, 3, 4, matrix, 0, nullptr, 0); }},
      {"15x15", kNoPalette, [](ImageHandle i) { return ImgFilter15x15(i, 9, -4, matrix, 0, nullptr, 0); }},
      {"noise", kNoPalette, [](ImageHandle i) { return ImgAddNoise(i, -12, 0, nullptr, 0); }},
      {"scatter", kAll, [](ImageHandle i) { return ImgScatter(i, 2, 0, nullptr, 0); }},
      {"flip", kAll, [](ImageHandle i) { return ImgFlip(i, kFlipHorizontal | kFlipVertical); }},
      {"crop", kAll, [](ImageHandle i) {
         ImgRect r{0, 0, 2, 2};
         return ImgCrop(i, &r, 0);
       }},
      {"rotate 90", kAll, [](ImageHandle i) { return ImgRotate(i, 90.0f, 0, nullptr, 0); }},
      {"rotate 33", kAll, [](ImageHandle i) { return ImgRotate(i, 33.0f, kInterpolateBicubic, nullptr, 0); }},
      {"skew", kAll, [](ImageHandle i) { return ImgSkew(i, 25, 1, nullptr, 0); }},
      {"resample", kAll, [](ImageHandle i) { return ImgResample(i, 5, 3, 0, nullptr, 0); }},
      {"warp", kAll, [](ImageHandle i) { return ImgWarp(i, nullptr, moveRight, kInterpolateBicubic, nullptr, 0); }},
      {"to rgb24", kAll, [](ImageHandle i) { return ImgConvertColorSpace(i, -1, kColorRgb24, 0, 256, 1, 0); }},
      {"to mono", kAll, [](ImageHandle i) { return ImgConvertColorSpace(i, -1, kColorMono, 2, 2, 1, 0); }},
      {"to indexed", kAll, [](ImageHandle i) { return ImgConvertColorSpace(i, -1, kColorIndexed, 1, 256, 1, 0); }},
      {"to lab", kAll, [](ImageHandle i) { return ImgConvertColorSpace(i, -1, kColorCieLab, 0, 256, 1, 0); }},
      {"get channel", kAll, [](ImageHandle i) { return ImgGetChannel(i, 0); }},
      {"overlay", kAll, [](ImageHandle i) {
         static const Image top = testPicture(2, 3);
         return ImgOverlay(i, top.get(), 0x00102030, 0, 0);
       }},
  };
  return list;
}

TEST(FormatSweep, EveryOperationOnEveryFormat) {
  const ColorSpaceCode spaces[] = {kColorRgb24, kColorRgb32, kColorRgb555, kColorRgb565, kColorMono,
                                   kColorIndexed4, kColorIndexed, kColorGrayscale, kColorGray16, kColorRgb48,
                                   kColorCmyk, kColorCieLab};
  const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {3, 2}};
  for (ColorSpaceCode space : spaces)
    for (auto [w, h] : sizes) {
      Image src(imageCreate(w, h, space));
      {
        ImageView v(src.get());
        for (int32_t y = 0; y < h; ++y)
          for (uint32_t i = 0; i < v.stride(); ++i) v.row(y)[i] = uint8_t(i * 37 + y * 11);
      }
      for (const Operation& op : operations()) {
        bool palette = space == kColorMono || space == kColorIndexed4 || space == kColorIndexed;
        bool expected = op.support == kAll || (op.support == kNoPalette && !palette) ||
                        (op.support == kColourOnly && space != kColorCmyk && space != kColorCieLab);
        Image out(op.run(src.get()));
        EXPECT_EQ(bool(out), expected) << op.name << " on " << space << " " << w << "x" << h;
        if (out) {
          EXPECT_TRUE(ImageView(out.get()).valid()) << op.name;
        }
      }
    }
}

}  // namespace
