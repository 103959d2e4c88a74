// Neighbourhood filters: a 3 x 3 impulse through each kernel by hand, the
// optimised kernels against their plain twins pixel for pixel (threads
// included), ImageMagick where it has the same filter, and degenerate input.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "convolution/rounded_mean.h"
#include "convolution/separable.h"
#include "reference_kernels.h"
#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

// 5 x 5 gray image of level 50 with a 150 impulse in the middle.
Image impulse() {
  std::vector<uint8_t> v(25, 50);
  // Index 12 is row 2, column 2 of the 5 x 5 picture.
  v[12] = 150;
  return grayImage(5, 5, v);
}

// The 3 x 3 block around the impulse.
std::vector<int> centreBlock(ImageHandle image) {
  // Values are collected row by row as int, so they compare directly with the expected lists. The
  // outer ring is left out: a 3 x 3 kernel centred on any of these nine pixels stays inside the
  // picture, so the results do not depend on border handling.
  std::vector<int> block;
  for (int32_t y = 1; y <= 3; ++y) {
    std::vector<uint8_t> row = rowBytes(image, y);
    for (int32_t x = 1; x <= 3; ++x) block.push_back(row[size_t(x)]);
  }
  return block;
}

TEST(Convolution, ImpulseResponses) {
  Image img = impulse();
  // The impulse stands 100 above its surroundings, which makes each response easy to work out.
  // Sharpen 25 adds a quarter of the difference to the four direct neighbours: 150 + 400 / 4 = 250
  // in the centre and 50 - 100 / 4 = 25 beside it. Emboss is 128 plus or minus 25, positive
  // towards the upper left.
  struct Case {
    const char* name;
    std::function<ImageHandle(ImageHandle)> op;
    // Edges are Sobel magnitudes: 2 * 100 = 200 beside the impulse, the root of 100² + 100², about
    // 141, at the corners, and 0 in the centre by symmetry. The average is 550 / 9, or 61. Blur 1
    // weighs 1 2 1 in both directions over 16, giving 75, 62.5 rounded to 63, and 56.
    std::vector<int> expected;
  } cases[] = {
      {"sharpen 25", [](ImageHandle i) { return ImgSharpen(i, 25, 0, nullptr, 0); }, {50, 25, 50, 25, 250, 25, 50, 25, 50}},
      {"emboss 1", [](ImageHandle i) { return ImgEmboss(i, 1, 0, nullptr, 0); }, {153, 153, 128, 153, 128, 103, 128, 103, 103}},
      {"edges", [](ImageHandle i) { return ImgEdgeDetect(i, 0, nullptr, 0); }, {141, 200, 141, 200, 0, 200, 141, 200, 141}},
      {"average 3", [](ImageHandle i) { return ImgAverage(i, 3, 0, nullptr, 0); }, {61, 61, 61, 61, 61, 61, 61, 61, 61}},
      {"median", [](ImageHandle i) { return ImgDespeckle(i, 0, 0, nullptr, 0); }, {50, 50, 50, 50, 50, 50, 50, 50, 50}},
      {"blur 1", [](ImageHandle i) { return ImgBlur(i, 1, 0, nullptr, 0); }, {56, 63, 56, 63, 75, 63, 56, 63, 56}},
  };
  for (const Case& c : cases) {
    Image out(c.op(img.get()));
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(centreBlock(out.get()), c.expected) << c.name;
  }
  // A speck stays when the threshold is above its contrast.
  Image kept(ImgDespeckle(img.get(), 100, 0, nullptr, 0));
  // The speck differs from its median by exactly 100, so a difference equal to the threshold still
  // leaves the pixel alone.
  EXPECT_EQ(allBytes(kept.get()), allBytes(img.get()));
  int32_t identity[25] = {};
  identity[12] = 1;
  // The arguments after the image are the divisor and the offset. A single 1 in the centre,
  // divided by 1 with nothing added, must copy the picture.
  Image same(ImgFilter5x5(img.get(), 1, 0, identity, 0, nullptr, 0));
  EXPECT_EQ(allBytes(same.get()), allBytes(img.get()));
  // Not flipped: a coefficient right of the centre reads the right neighbour.
  int32_t right[25] = {};
  right[13] = 2;
  // Index 13 is one column right of the centre. Flat areas give 50 * 2 / 2 + 1 = 51, and the pixel
  // left of the impulse reads 150 and gives 151. A flipped kernel would put the 151 on the other
  // side.
  Image shifted(ImgFilter5x5(img.get(), 2, 1, right, 0, nullptr, 0));
  EXPECT_EQ(centreBlock(shifted.get()), (std::vector<int>{51, 51, 51, 151, 51, 51, 51, 51, 51}));
}

TEST(Convolution, FloatMeanIsExactForEveryWindowAndSum) {
  // The mean is checked exhaustively for odd windows up to 99 x 99, over each sum that 8-bit
  // samples can produce. Since n is odd, no quotient falls exactly halfway between two integers.
  for (uint32_t side = 1; side <= 99; side += 2) {
    const uint32_t n = side * side;
    ops::RoundedMean mean(n);
    uint32_t wrong = 0;
    // Mismatches are counted and reported once per window, because the largest window alone tries
    // about 2.5 million sums.
    for (uint32_t sum = 0; sum <= 255 * n; ++sum) wrong += mean(sum) != (sum + n / 2) / n;
    EXPECT_EQ(wrong, 0u) << side;
  }
}

TEST(Convolution, GaussianKernelIsNormalisedAndBellShaped) {
  // Only half of the symmetric kernel is given, centre first, and it need not be normalised: both
  // sides together these values add up to 2.7.
  ops::SymmetricKernel k = ops::quantizeKernel({1.0, 0.6, 0.2, 0.05});
  int32_t sum = k.weights[0];
  for (size_t i = 1; i < k.weights.size(); ++i) {
    // Each weight except the centre applies on both sides, hence the factor 2. The total must be
    // exactly the fixed-point one, or flat areas would drift in brightness.
    sum += 2 * k.weights[i];
    EXPECT_LT(k.weights[i], k.weights[i - 1]);
  }
  EXPECT_EQ(sum, 1 << ops::kWeightBits);
}

// Copies the pixels into the plain form the reference kernels take, leaving out row padding. The
// caller must pass the channel count and depth that fit the format, as neither is derived from the
// image here.
Samples samplesOf(ImageHandle image, int32_t channels, bool deep) {
  ImageView v(image);
  Samples s;
  s.width = v.width(), s.height = v.height(), s.channels = channels;
  for (int32_t y = 0; y < v.height(); ++y)
    for (int32_t i = 0; i < v.width() * channels; ++i)
      s.v.push_back(deep ? reinterpret_cast<const uint16_t*>(v.row(y))[i] : v.row(y)[i]);
  return s;
}

Image gray16Picture(int32_t w, int32_t h) {
  Image img(imageCreate(w, h, kColorGray16));
  ImageView v(img.get());
  // Two ramps that wrap at 65536 are combined with patches 9 wide and 7 high that step by 20000,
  // giving both smooth areas and hard edges. Pixel (9, 0), for example, is 9 * 977 + 20000 =
  // 28793.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      reinterpret_cast<uint16_t*>(v.row(y))[x] = uint16_t((x * 977 + y * 131 + ((x / 9 + y / 7) % 3) * 20000) % 65536);
  return img;
}

// The fixed seed makes a run repeatable with a given standard library. About a third of the
// coefficients are forced to zero, and the others may take either sign.
std::vector<int32_t> randomMatrix(int32_t n, int32_t range, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int32_t> d(-range, range);
  std::vector<int32_t> m(size_t(n) * n);
  for (int32_t& k : m) k = (gen() % 3 == 0) ? 0 : d(gen);
  return m;
}

TEST(Convolution, OptimisedKernelsMatchTheirTwins) {
  Image rgb = testPicture(320, 240);
  Image deep = gray16Picture(150, 90);
  std::vector<int32_t> m5 = randomMatrix(5, 9, 1), m15 = randomMatrix(15, 4, 2);
  // Indices 12 and 112 are the centres of the 5 x 5 and 15 x 15 matrices, as 2 * 5 + 2 and 7 * 15
  // + 7. They are set well above the random ranges of 9 and 4.
  m5[12] = 40;
  m15[112] = 60;
  // The kernel reaches three sigma, rounded up, and at least one pixel: sigma 2.0 gives radius 6
  // and sigma 0.6 radius 2. Quantising with the library's own function gives the twin integer
  // weights, which an exact comparison needs.
  auto gaussHalf = [](float sigma) {
    int32_t r = std::max(1, int32_t(std::ceil(3 * sigma)));
    std::vector<double> half;
    for (int32_t i = 0; i <= r; ++i) half.push_back(std::exp(-0.5 * i * i / (sigma * sigma)));
    return ops::quantizeKernel(half).weights;
  };
  // Weights fall linearly from the centre: m = 3 gives 4, 3, 2, 1 before normalising.
  auto tent = [](int32_t m) {
    std::vector<double> half;
    for (int32_t i = 0; i <= m; ++i) half.push_back(m + 1 - i);
    return ops::quantizeKernel(half).weights;
  };
  struct Case {
    const char* name;
    bool deep;
    std::function<ImageHandle(ImageHandle)> op;
    // The twin gets the sample maximum so that it can clamp at the right depth. Arguments on the
    // 8-bit scale are multiplied by 257 = 65535 / 255 for deep images, as in the offset 3 * 257
    // and the threshold 5 * 257. Average 4 is paired with a box of 5 because an even size is
    // widened to the next odd one.
    std::function<Samples(const Samples&, int32_t maxValue)> twin;
  } cases[] = {
      {"gaussian 2.0", false, [](ImageHandle i) { return ImgGaussianBlur(i, 2.0f, 0, nullptr, 0); },
       [&](const Samples& s, int32_t mx) { return separableReference(s, gaussHalf(2.0f), mx); }},
      {"gaussian 0.6 deep", true, [](ImageHandle i) { return ImgGaussianBlur(i, 0.6f, 0, nullptr, 0); },
       [&](const Samples& s, int32_t mx) { return separableReference(s, gaussHalf(0.6f), mx); }},
      {"blur 3", false, [](ImageHandle i) { return ImgBlur(i, 3, 0, nullptr, 0); },
       [&](const Samples& s, int32_t mx) { return separableReference(s, tent(3), mx); }},
      {"average 4", false, [](ImageHandle i) { return ImgAverage(i, 4, 0, nullptr, 0); },
       [](const Samples& s, int32_t) { return boxReference(s, 5); }},
      {"average 7 deep", true, [](ImageHandle i) { return ImgAverage(i, 7, 0, nullptr, 0); },
       [](const Samples& s, int32_t) { return boxReference(s, 7); }},
      {"5x5", false, [&](ImageHandle i) { return ImgFilter5x5(i, 7, -10, m5.data(), 0, nullptr, 0); },
       [&](const Samples& s, int32_t mx) { return matrixReference(s, 5, m5, 7, -10, mx); }},
      {"5x5 deep", true, [&](ImageHandle i) { return ImgFilter5x5(i, 8, 3, m5.data(), 0, nullptr, 0); },
       [&](const Samples& s, int32_t mx) { return matrixReference(s, 5, m5, 8, 3 * 257, mx); }},
      {"15x15", false, [&](ImageHandle i) { return ImgFilter15x15(i, 33, 5, m15.data(), 0, nullptr, 0); },
       [&](const Samples& s, int32_t mx) { return matrixReference(s, 15, m15, 33, 5, mx); }},
      {"edges", false, [](ImageHandle i) { return ImgEdgeDetect(i, 0, nullptr, 0); },
       [](const Samples& s, int32_t mx) { return sobelReference(s, mx); }},
      {"edges deep", true, [](ImageHandle i) { return ImgEdgeDetect(i, 0, nullptr, 0); },
       [](const Samples& s, int32_t mx) { return sobelReference(s, mx); }},
      {"despeckle 20", false, [](ImageHandle i) { return ImgDespeckle(i, 20, 0, nullptr, 0); },
       [](const Samples& s, int32_t) { return despeckleReference(s, 20); }},
      {"despeckle 5 deep", true, [](ImageHandle i) { return ImgDespeckle(i, 5, 0, nullptr, 0); },
       [](const Samples& s, int32_t) { return despeckleReference(s, 5 * 257); }},
  };
  for (const Case& c : cases) {
    ImageHandle src = c.deep ? deep.get() : rgb.get();
    int32_t channels = c.deep ? 1 : 3, maxValue = c.deep ? 65535 : 255;
    Image out(c.op(src));
    ASSERT_TRUE(out) << c.name;
    // The twin reads the source image after the filter has run, so a filter that altered its input
    // would fail here too.
    Samples expected = c.twin(samplesOf(src, channels, c.deep), maxValue);
    EXPECT_EQ(samplesOf(out.get(), channels, c.deep).v, expected.v) << c.name;
  }
}

TEST(Convolution, Rgb32KeepsItsFourthByte) {
  // The fourth byte runs from 200 to 208 while the colours stay at 144 or below, so mixing the two
  // would show.
  Image img = makeImage(9, 7, kColorRgb32, [](int32_t x, int32_t y, int32_t b) { return uint8_t(b == 3 ? 200 + x : x * y * 3); });
  Image out(ImgGaussianBlur(img.get(), 1.0f, 0, nullptr, 0));
  ImageView v(out.get());
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(v.row(y)[4 * x + 3], 200 + x);
}

TEST(Convolution, MatchesImageMagick) {
  // The comparison needs an external program, so its absence skips the test instead of failing it.
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick not available";
  const int32_t w = 64, h = 48;
  Image pic = testPicture(w, h);
  struct Case {
    const char* args;
    std::function<ImageHandle(ImageHandle)> op;
    // The largest difference allowed in any byte. A median picks an existing sample and must agree
    // exactly, while a mean may differ by one through rounding.
    int32_t tolerance;
  } cases[] = {
      // ImageMagick's Gaussian reaches further than 3 sigma.
      {"-gaussian-blur 0x1.5", [](ImageHandle i) { return ImgGaussianBlur(i, 1.5f, 0, nullptr, 0); }, 2},
      {"-statistic Median 3x3", [](ImageHandle i) { return ImgDespeckle(i, 0, 0, nullptr, 0); }, 0},
      {"-statistic Mean 5x5", [](ImageHandle i) { return ImgAverage(i, 5, 0, nullptr, 0); }, 1},
  };
  for (const Case& c : cases) {
    Image mine(c.op(pic.get()));
    std::vector<uint8_t> theirs;
    // Raw RGB carries no header, so the width and height passed here must be those of the picture.
    ASSERT_TRUE(runImageMagick(w, h, toRawRgb(pic.get()), c.args, &theirs));
    EXPECT_LE(maxDifference(toRawRgb(mine.get()), theirs), c.tolerance) << c.args;
  }
}

TEST(Convolution, DegenerateImagesAndArguments) {
  // The windows are far larger than these pictures, so nearly every sample lies beyond an edge. A
  // flat picture must still come out unchanged, which it would not if outside pixels counted as
  // black.
  for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}}) {
    Image flat = makeImage(w, h, kColorRgb24, [](int32_t, int32_t, int32_t) { return uint8_t(77); });
    for (ImageHandle out : {ImgBlur(flat.get(), 5, 0, nullptr, 0), ImgGaussianBlur(flat.get(), 3.0f, 0, nullptr, 0),
                            ImgAverage(flat.get(), 9, 0, nullptr, 0), ImgDespeckle(flat.get(), 0, 0, nullptr, 0),
                            ImgSharpen(flat.get(), 50, 0, nullptr, 0)}) {
      Image owned(out);
      ASSERT_TRUE(owned) << w << "x" << h;
      EXPECT_EQ(allBytes(owned.get()), allBytes(flat.get())) << w << "x" << h;
    }
    Image edges(ImgEdgeDetect(flat.get(), 0, nullptr, 0));
    // A flat picture has no gradient, even at its borders, so every byte is zero.
    EXPECT_EQ(allBytes(edges.get()), std::vector<uint8_t>(size_t(w) * h * 3, 0));
  }
  Image img = testPicture(8, 8);
  // The array has room for the 15 x 15 matrix and also serves the 5 x 5 call, which needs only 25
  // coefficients.
  int32_t m[225] = {1};
  // Each call has one argument out of range: a zero blur, a window above 99, a zero sigma,
  // negative strengths, a zero divisor or a null matrix.
  EXPECT_EQ(ImgBlur(img.get(), 0, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgAverage(img.get(), 100, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgGaussianBlur(img.get(), 0.0f, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgSharpen(img.get(), -1, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgEmboss(img.get(), 0, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgDespeckle(img.get(), -1, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgFilter5x5(img.get(), 0, 0, m, 0, nullptr, 0), nullptr);
  EXPECT_EQ(ImgFilter15x15(img.get(), 1, 0, nullptr, 0, nullptr, 0), nullptr);
  // This coefficient times a sample of 255 is about 2.7e11, far beyond 32 bits.
  m[0] = 1 << 30;
  EXPECT_EQ(ImgFilter15x15(img.get(), 1, 0, m, 0, nullptr, 0), nullptr);  // sums would overflow
  Image indexed(imageCreate(8, 8, kColorIndexed));
  EXPECT_EQ(ImgBlur(indexed.get(), 3, 0, nullptr, 0), nullptr);  // palette indices do not blend
}

TEST(Convolution, PackedAndThreadedRunsAgree) {
  Image pic = testPicture(200, 150, kColorRgb565);
  // The first run is held to one thread and the limit is replaced by 0 before the second. The
  // results must match byte for byte, so dividing the work may not influence rounding.
  ImgSetThreadCount(1);
  Image single(ImgGaussianBlur(pic.get(), 1.2f, 0, nullptr, 0));
  ImgSetThreadCount(0);
  // The log is shared static state, so it has to be emptied before the run whose progress is
  // checked.
  ProgressLog::clear();
  Image threaded(ImgGaussianBlur(pic.get(), 1.2f, 0, ProgressLog::record, 0));
  ASSERT_TRUE(single && threaded);
  // RGB565 packs its channels into bit fields, yet the blurred result must come back in that same
  // format.
  EXPECT_EQ(imageColorSpace(threaded.get()), kColorRgb565);
  EXPECT_EQ(allBytes(single.get()), allBytes(threaded.get()));
  EXPECT_TRUE(ProgressLog::wellFormed());
  EXPECT_TRUE(ProgressLog::allOnCallingThread());
}

}  // namespace
