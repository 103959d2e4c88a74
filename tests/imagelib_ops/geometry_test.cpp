// Geometry: exact pixel moves checked by index, interpolating ones against
// ImageMagick on smooth pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

// Pixel (x, y) of a 3-byte image encodes its own position.
Image positions(int32_t w, int32_t h) {
  return makeImage(w, h, kColorRgb24, [](int32_t x, int32_t y, int32_t b) { return uint8_t(b == 0 ? x : b == 1 ? y : 7); });
}
std::pair<int, int> at(ImageHandle image, int32_t x, int32_t y) {
  ImageView v(image);
  return {v.row(y)[3 * x], v.row(y)[3 * x + 1]};
}

// A 1-bit image with a recognisable pattern.
Image monoPattern(int32_t w, int32_t h) {
  Image img(imageCreate(w, h, kColorMono));
  ImageView v(img.get());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if ((x * 3 + y * 5) % 7 < 3) v.row(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
  return img;
}
int monoAt(ImageHandle image, int32_t x, int32_t y) {
  ImageView v(image);
  return (v.row(y)[x / 8] >> (7 - x % 8)) & 1;
}

Image smoothPicture(int32_t w, int32_t h) {
  return makeImage(w, h, kColorRgb24, [w, h](int32_t x, int32_t y, int32_t b) {
    double fx = double(x) / w, fy = double(y) / h;
    double v = b == 0 ? fx : b == 1 ? fy : 0.5 + 0.4 * std::sin(fx * 6) * std::cos(fy * 5);
    return uint8_t(std::lround(40 + 180 * v));
  });
}

TEST(Geometry, FlipsMoveEveryPixel) {
  Image img = positions(5, 3);
  Image h(ImgFlip(img.get(), kFlipHorizontal)), v(ImgFlip(img.get(), kFlipVertical));
  Image both(ImgFlip(img.get(), kFlipHorizontal | kFlipVertical));
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      EXPECT_EQ(at(h.get(), x, y), std::make_pair(4 - x, y));
      EXPECT_EQ(at(v.get(), x, y), std::make_pair(x, 2 - y));
      EXPECT_EQ(at(both.get(), x, y), std::make_pair(4 - x, 2 - y));
    }
  Image mono = monoPattern(13, 4);
  Image monoFlip(ImgFlip(mono.get(), kFlipHorizontal));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 13; ++x) EXPECT_EQ(monoAt(monoFlip.get(), x, y), monoAt(mono.get(), 12 - x, y));
  EXPECT_EQ(ImgFlip(img.get(), 0), nullptr);
  EXPECT_EQ(ImgFlip(img.get(), 4), nullptr);
}

TEST(Geometry, CropClipsToTheImage) {
  Image img = positions(6, 5);
  ImgRect r{1, 2, 4, 5};
  Image c(ImgCrop(img.get(), &r, 0));
  ImageView v(c.get());
  ASSERT_EQ(v.width(), 3);
  ASSERT_EQ(v.height(), 3);
  EXPECT_EQ(at(c.get(), 0, 0), std::make_pair(1, 2));
  EXPECT_EQ(at(c.get(), 2, 2), std::make_pair(3, 4));
  ImgRect beyond{-3, -3, 100, 2};
  Image clipped(ImgCrop(img.get(), &beyond, 0));
  EXPECT_EQ(ImageView(clipped.get()).width(), 6);
  EXPECT_EQ(ImageView(clipped.get()).height(), 2);
  for (ImgRect empty : {ImgRect{3, 1, 3, 4}, ImgRect{7, 0, 9, 2}, ImgRect{2, 3, 1, 1}})
    EXPECT_EQ(ImgCrop(img.get(), &empty, 0), nullptr);
  EXPECT_EQ(ImgCrop(img.get(), nullptr, 0), nullptr);

  Image mono = monoPattern(20, 3);
  ImgRect odd{3, 1, 14, 3};
  Image monoCrop(ImgCrop(mono.get(), &odd, 0));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 11; ++x) EXPECT_EQ(monoAt(monoCrop.get(), x, y), monoAt(mono.get(), x + 3, y + 1));
}

TEST(Geometry, QuarterTurnsAreExact) {
  Image img = positions(4, 3);
  struct Case {
    float degrees;
    int32_t w, h;
    std::pair<int, int> topLeftFrom;  // source of output (0, 0)
  } cases[] = {{90, 3, 4, {0, 2}}, {-270, 3, 4, {0, 2}}, {450, 3, 4, {0, 2}},
               {180, 4, 3, {3, 2}}, {270, 3, 4, {3, 0}}, {-90, 3, 4, {3, 0}}};
  for (const Case& c : cases) {
    Image r(ImgRotate(img.get(), c.degrees, 0, nullptr, 0));
    ImageView v(r.get());
    ASSERT_EQ(v.width(), c.w) << c.degrees;
    ASSERT_EQ(v.height(), c.h) << c.degrees;
    EXPECT_EQ(at(r.get(), 0, 0), c.topLeftFrom) << c.degrees;
  }
  // Clockwise: the top-right source pixel ends bottom-right.
  Image cw(ImgRotate(img.get(), 90, 0, nullptr, 0));
  EXPECT_EQ(at(cw.get(), 2, 3), std::make_pair(3, 0));
  Image full(ImgRotate(img.get(), 360, 0, nullptr, 0));
  EXPECT_EQ(allBytes(full.get()), allBytes(img.get()));

  Image mono = monoPattern(9, 5);
  Image monoTurn(ImgRotate(mono.get(), 90, 0, nullptr, 0));
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(monoAt(monoTurn.get(), x, y), monoAt(mono.get(), y, 4 - x));
}

TEST(Geometry, FreeRotationMatchesImageMagick) {
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick not available";
  const int32_t w = 81, h = 61;
  Image pic = smoothPicture(w, h);
  Image mine(ImgRotate(pic.get(), 30.0f, 0, nullptr, 0));
  ASSERT_TRUE(mine);
  std::vector<uint8_t> theirs;
  int32_t tw, th;
  ASSERT_TRUE(runImageMagick(w, h, toRawRgb(pic.get()), "-background black -rotate 30", &theirs, &tw, &th));
  ImageView v(mine.get());
  // Compare a window around both centres (sizes differ by their rounding).
  int32_t worst = 0;
  std::vector<uint8_t> ours = toRawRgb(mine.get());
  for (int32_t dy = -15; dy <= 15; ++dy)
    for (int32_t dx = -15; dx <= 15; ++dx)
      for (int c = 0; c < 3; ++c) {
        int32_t a = ours[(size_t(v.height() / 2 + dy) * v.width() + v.width() / 2 + dx) * 3 + c];
        int32_t b = theirs[(size_t(th / 2 + dy) * tw + tw / 2 + dx) * 3 + c];
        worst = std::max(worst, std::abs(a - b));
      }
  EXPECT_LE(worst, 6);
  EXPECT_NEAR(v.width(), tw, 2);
  EXPECT_NEAR(v.height(), th, 3);
}

Image transpose(ImageHandle image) {
  Image turned(ImgRotate(image, 90, 0, nullptr, 0));
  return Image(ImgFlip(turned.get(), kFlipHorizontal));
}

TEST(Geometry, SkewShiftsRowsAboutTheMiddle) {
  // A white column of six rows sheared by 45 degrees: row centres sit 2.5,
  // 1.5, ... rows above the middle, so each lands half-way between pixels.
  Image column = makeImage(1, 6, kColorRgb24, [](int32_t, int32_t, int32_t) { return uint8_t(255); });
  Image sheared(ImgSkew(column.get(), 45, 0, nullptr, 0));
  ImageView v(sheared.get());
  ASSERT_EQ(v.width(), 7);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 7; ++x) {
      bool lit = x == 6 - y || x == 5 - y;
      EXPECT_EQ(v.row(y)[3 * x], lit ? 128 : 0) << x << "," << y;
    }
  // Horizontal and vertical skews mirror each other through a transpose.
  Image pic = testPicture(13, 9);
  Image across(ImgSkew(pic.get(), 20, 0, nullptr, 0));
  Image t = transpose(pic.get());
  Image down(ImgSkew(t.get(), 20, 1, nullptr, 0));
  Image back = transpose(down.get());
  EXPECT_EQ(allBytes(back.get()), allBytes(across.get()));
  EXPECT_EQ(ImgSkew(pic.get(), 90, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgSkew(pic.get(), 10, 2, nullptr, 0), nullptr);
}

TEST(Geometry, ResampleNearestAndEdges) {
  Image img = positions(2, 2);
  Image up(ImgResample(img.get(), 4, 4, kInterpolateNearest, nullptr, 0));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(at(up.get(), x, y), std::make_pair(x / 2, y / 2));
  Image one = makeImage(1, 1, kColorRgb24, [](int32_t, int32_t, int32_t b) { return uint8_t(50 * b); });
  for (uint32_t mode : {0u, kInterpolateNearest, kInterpolateBilinear, kInterpolateBicubic}) {
    Image big(ImgResample(one.get(), 5, 3, mode, nullptr, 0));
    ASSERT_TRUE(big);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(rowBytes(big.get(), y), (std::vector<uint8_t>{0, 50, 100, 0, 50, 100, 0, 50, 100, 0, 50, 100, 0, 50, 100}));
  }
  EXPECT_EQ(ImgResample(img.get(), 0, 4, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgResample(img.get(), 4, -1, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgResample(img.get(), 4, 4, 12345, nullptr, 0), nullptr);
  // Palette images move whole pixels whatever the mode asked.
  Image mono = monoPattern(8, 8);
  Image monoUp(ImgResample(mono.get(), 16, 16, kInterpolateBicubic, nullptr, 0));
  EXPECT_EQ(monoAt(monoUp.get(), 5, 9), monoAt(mono.get(), 2, 4));
}

TEST(Geometry, ResampleFiltersMatchImageMagick) {
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick not available";
  const int32_t w = 40, h = 30;
  // Textured for the positive filters; smooth for bicubic, whose overshoot
  // ImageMagick clamps between its two passes and we do not.
  Image textured = testPicture(w, h), smooth = smoothPicture(w, h);
  struct Case {
    int32_t w, h;
    uint32_t mode;
    const char* args;
    int32_t margin;  // ImageMagick renormalises cut-off edge taps instead of repeating edges
  } cases[] = {
      {100, 70, kInterpolateBicubic, "-filter Catrom -resize 100x70!", 6},
      {100, 70, kInterpolateBilinear, "-filter Triangle -resize 100x70!", 0},
      {20, 15, 0, "-filter Box -resize 20x15!", 0},
      {100, 70, 0, "-filter Catrom -resize 100x70!", 6},
  };
  for (const Case& c : cases) {
    ImageHandle pic = c.mode == kInterpolateBilinear || c.w < w ? textured.get() : smooth.get();
    Image mine(ImgResample(pic, c.w, c.h, c.mode, nullptr, 0));
    std::vector<uint8_t> theirs;
    ASSERT_TRUE(runImageMagick(w, h, toRawRgb(pic), c.args, &theirs));
    EXPECT_LE(maxDifferenceInside(toRawRgb(mine.get()), theirs, c.w, c.h, 3, c.margin), 1) << c.args;
  }
}

TEST(Geometry, WarpSamplesWhereTheMapperSays) {
  Image img = positions(6, 4);
  // Shift right by one column and down by half a row.
  auto shift = [](void*, int32_t count, int32_t row, int32_t* x, int32_t* y) -> int32_t {
    for (int32_t i = 0; i < count; ++i) {
      x[i] = (i - 1) * (1 << kWarpFractionBits);
      y[i] = row << kWarpFractionBits;
    }
    return count;
  };
  Image out(ImgWarp(img.get(), nullptr, shift, kInterpolateNearest, nullptr, 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(at(out.get(), 3, 2), std::make_pair(2, 2));
  EXPECT_EQ(rowBytes(out.get(), 1)[0], 0);  // column -1 is background
  EXPECT_EQ(rowBytes(out.get(), 1)[2], 0);
  auto half = [](void*, int32_t count, int32_t row, int32_t* x, int32_t* y) -> int32_t {
    for (int32_t i = 0; i < count; ++i) {
      x[i] = i << kWarpFractionBits;
      y[i] = (row << kWarpFractionBits) + (1 << (kWarpFractionBits - 1));
    }
    return count;
  };
  Image between(ImgWarp(img.get(), nullptr, half, kInterpolateBilinear, nullptr, 0));
  ImageView v(between.get());
  EXPECT_EQ(v.row(1)[3 * 2 + 1], 2);  // (1 + 2) / 2 rounded up: 1.5 -> 2
  // Every interpolation reproduces the source at whole-pixel positions.
  auto identity = [](void*, int32_t count, int32_t row, int32_t* x, int32_t* y) -> int32_t {
    for (int32_t i = 0; i < count; ++i) x[i] = i << kWarpFractionBits, y[i] = row << kWarpFractionBits;
    return count;
  };
  Image pic = testPicture(9, 7);
  for (uint32_t mode : {kInterpolateNearest, kInterpolateBilinear, kInterpolateBicubic}) {
    Image same(ImgWarp(pic.get(), nullptr, identity, mode, nullptr, 0));
    EXPECT_EQ(allBytes(same.get()), allBytes(pic.get())) << mode;
  }
  // Bicubic reproduces a linear ramp half-way between pixels.
  Image ramp = makeImage(8, 1, kColorRgb24, [](int32_t x, int32_t, int32_t) { return uint8_t(20 * x); });
  auto shiftRight = [](void*, int32_t count, int32_t row, int32_t* x, int32_t* y) -> int32_t {
    for (int32_t i = 0; i < count; ++i) x[i] = (i << kWarpFractionBits) + (1 << (kWarpFractionBits - 1)), y[i] = row << kWarpFractionBits;
    return count;
  };
  Image cubic(ImgWarp(ramp.get(), nullptr, shiftRight, kInterpolateBicubic, nullptr, 0));
  EXPECT_EQ(rowBytes(cubic.get(), 0)[3 * 3], 70);  // between 60 and 80
  auto shortMapper = [](void*, int32_t count, int32_t, int32_t*, int32_t*) -> int32_t { return count - 1; };
  EXPECT_EQ(ImgWarp(img.get(), nullptr, shortMapper, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgWarp(img.get(), nullptr, nullptr, 0, nullptr, 0), nullptr);
}

TEST(Geometry, FreeRotationOfEveryFormat) {
  for (ColorSpaceCode space : {kColorGrayscale, kColorRgb555, kColorRgb565, kColorRgb32, kColorCmyk, kColorCieLab,
                               kColorGray16, kColorRgb48, kColorIndexed, kColorIndexed4, kColorMono}) {
    Image src(imageCreate(21, 15, space));
    {
      ImageView v(src.get());
      for (int32_t y = 0; y < 15; ++y)
        for (uint32_t i = 0; i < v.stride(); ++i) v.row(y)[i] = uint8_t(i * 7 + y * 3);
    }
    Image turned(ImgRotate(src.get(), 30.0f, 0, nullptr, 0));
    ASSERT_TRUE(turned) << space;
    EXPECT_EQ(imageColorSpace(turned.get()), imageColorSpace(src.get())) << space;
    ImageView v(turned.get());
    EXPECT_EQ(v.width(), 26) << space;  // ceil(21 cos 30 + 15 sin 30)
    EXPECT_EQ(v.height(), 24) << space;
  }
  Image thin = testPicture(1, 9);
  Image turned(ImgRotate(thin.get(), 45.0f, kInterpolateBicubic, nullptr, 0));
  EXPECT_TRUE(turned);
}

TEST(Geometry, ProgressOfAFreeRotation) {
  Image pic = testPicture(30, 20);
  ProgressLog::clear();
  Image out(ImgRotate(pic.get(), 10.0f, 0, ProgressLog::record, 0));
  ASSERT_TRUE(out);
  EXPECT_TRUE(ProgressLog::wellFormed());
  EXPECT_EQ(ProgressLog::records().front().steps, ImageView(out.get()).height());
}

}  // namespace
