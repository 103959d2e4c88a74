// Benchmark: each pixel operation on a large RGB image (24 megapixels by
// default), on one thread and on all threads, next to ImageMagick's
// `convert` and OpenCV doing the nearest equivalent, with time ratios and
// peak memory relative to the image size.
//
//   imagelib_ops_bench [--size WxH] [--only NAME] [--no-imagemagick] [--repeat N]
//
// Our and OpenCV's times are the best of N runs (default 3), the peak
// memory the largest; ImageMagick runs once, with the cost of reading and
// writing the raw pixels (measured once without an operation) taken off.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "imagelib/ops.h"
#include "measure.h"

#ifdef QRN_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace imagelib;

namespace {

// Set from the command line in main before the input or the case list is built. Forked children
// inherit the values, so the three tools work on the same size.
int32_t gWidth = 6000, gHeight = 4000, gRepeat = 3;

// The best time and the largest peak of gRepeat runs.
bench::Measurement best(const std::function<bench::Measurement()>& run) {
  // The first run is made whatever gRepeat says. A failed run ends the loop and leaves ok false,
  // which discards the good runs before it.
  bench::Measurement result = run();
  for (int32_t i = 1; i < gRepeat && result.ok; ++i) {
    bench::Measurement m = run();
    result.ok = m.ok;
    result.seconds = std::min(result.seconds, m.seconds);
    result.peakBytes = std::max(result.peakBytes, m.peakBytes);
  }
  return result;
}
const char* kConvert = "/usr/bin/convert";
const std::string kRawIn = "/tmp/imagelib_ops_bench_in.raw", kRawOut = "/tmp/imagelib_ops_bench_out.raw";

// Gradients with a textured band, so that no operation meets a trivial image.
uint8_t pattern(int32_t x, int32_t y, int32_t c) {
  // The library's input, OpenCV's input and the raw file are all filled from this function, so the
  // tools see the same pixels. The products wrap modulo 2^32, and the top byte of the mix serves
  // as texture.
  uint32_t hash = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ uint32_t(c) * 97u;
  // Blocks of 64 x 48 pixels whose column and row numbers add up to a multiple of 5 get the
  // texture. In the top row that is x 0 to 63, then x 320 to 383; the blocks between hold the
  // gradients.
  if ((x / 64 + y / 48) % 5 == 0) return uint8_t(hash >> 24);
  return uint8_t(c == 0 ? x * 255 / gWidth : c == 1 ? y * 255 / gHeight : (x + y) % 256);
}

ImageHandle makeInput() {
  ImageHandle image = imageCreate(gWidth, gHeight, kColorRgb24);
  ImageView v(image);
  for (int32_t y = 0; y < gHeight; ++y)
    for (int32_t x = 0; x < gWidth; ++x)
      for (int32_t c = 0; c < 3; ++c) v.row(y)[3 * x + c] = pattern(x, y, c);
  return image;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Weights rise to r + 1 in the middle and add up to (r + 1) squared: r = 3 gives 1, 2, 3, 4, 3, 2,
// 1 with sum 16, the divisor tentKernel uses.
std::vector<int32_t> tent(int32_t r) {
  std::vector<int32_t> t;
  for (int32_t d = -r; d <= r; ++d) t.push_back(r + 1 - std::abs(d));
  return t;
}

// The entries add up to 8, so dividing by 8 (convert's scale 0.125) leaves flat areas unchanged. A
// change to the matrix needs the same change to the divisor in all three versions.
const int32_t kSharpen5[25] = {-1, -1, -1, -1, -1, -1, 2, 2, 2, -1, -1, 2, 8, 2, -1, -1, 2, 2, 2, -1, -1, -1, -1, -1, -1};

// A disc of ones, 15 x 15: a non-separable smoothing matrix.
std::vector<int32_t> disc15() {
  // The centre is (7, 7) and the radius 7: entry (0, 7) lies at squared distance 49 and is 1, the
  // corner (0, 0) at 98 and is 0. The comparison itself supplies the 0 or 1.
  std::vector<int32_t> m(225);
  for (int32_t i = 0; i < 15; ++i)
    for (int32_t j = 0; j < 15; ++j) m[size_t(i) * 15 + j] = (i - 7) * (i - 7) + (j - 7) * (j - 7) <= 49;
  return m;
}
int32_t sum(const std::vector<int32_t>& v) {
  int32_t s = 0;
  for (int32_t k : v) s += k;
  return s;
}
std::string matrixText(int32_t n, const int32_t* m) {
  std::string s = std::to_string(n) + "x" + std::to_string(n) + ":";
  for (int32_t i = 0; i < n * n; ++i) s += (i ? "," : "") + std::to_string(m[i]);
  return s;
}

struct Case {
  std::string name;
  bool target;  // one of the operations with speed targets
  std::function<ImageHandle(ImageHandle)> ours;
  std::vector<std::string> imageMagick;  // arguments between input and output
#ifdef QRN_BENCH_OPENCV
  // Left empty where no OpenCV counterpart is given; openCv() then reports a run that is not ok.
  std::function<void(const cv::Mat&, cv::Mat&)> openCv;
#endif
};

std::vector<Case> cases() {
  // These are static because the lambdas below use disc without capturing it, after this function
  // has returned.
  static const std::vector<int32_t> disc = disc15();
  static const std::string tent7 = "7x1:1,2,3,4,3,2,1", tent7v = "1x7:1,2,3,4,3,2,1";
  // The order matters: the OpenCV functions further down are matched to this list by position. For
  // convert, scale=! divides a kernel by its sum, the two 7-entry passes together make the square
  // tent, and the ! after the resize size forces it exactly instead of keeping the aspect ratio.
  std::vector<Case> list = {
      {"blur (tent r=3)", true, [](ImageHandle i) { return ImgBlur(i, 3, 0, nullptr, 0); },
       {"-define", "convolve:scale=!", "-morphology", "Convolve", tent7, "-morphology", "Convolve", tent7v}},
      {"gaussian sigma=2", true, [](ImageHandle i) { return ImgGaussianBlur(i, 2.0f, 0, nullptr, 0); },
       {"-gaussian-blur", "0x2"}},
      {"filter 5x5", true, [](ImageHandle i) { return ImgFilter5x5(i, 8, 0, kSharpen5, 0, nullptr, 0); },
       {"-define", "convolve:scale=0.125", "-morphology", "Correlate", matrixText(5, kSharpen5)}},
      {"filter 15x15", true, [](ImageHandle i) { return ImgFilter15x15(i, sum(disc), 0, disc.data(), 0, nullptr, 0); },
       {"-define", "convolve:scale=!", "-morphology", "Correlate", matrixText(15, disc.data())}},
      {"resample bicubic 3/4", true,
       [](ImageHandle i) { return ImgResample(i, gWidth * 3 / 4, gHeight * 3 / 4, kInterpolateBicubic, nullptr, 0); },
       {"-filter", "Catrom", "-resize", std::to_string(gWidth * 3 / 4) + "x" + std::to_string(gHeight * 3 / 4) + "!"}},
      {"rotate 30", true, [](ImageHandle i) { return ImgRotate(i, 30.0f, 0, nullptr, 0); },
       {"-background", "black", "-rotate", "30"}},
      {"equalize", true, [](ImageHandle i) { return ImgEqualize(i, 0, nullptr, 0); }, {"-equalize"}},
      {"convert to gray", true,
       [](ImageHandle i) { return ImgConvertColorSpace(i, kColorRgb24, kColorGrayscale, 0, 256, 1, 0); },
       {"-colorspace", "Gray"}},
      {"average 5x5", false, [](ImageHandle i) { return ImgAverage(i, 5, 0, nullptr, 0); },
       {"-define", "convolve:scale=!", "-morphology", "Convolve", "Square:2"}},
      {"despeckle (median 3x3)", false, [](ImageHandle i) { return ImgDespeckle(i, 0, 0, nullptr, 0); },
       {"-statistic", "Median", "3x3"}},
      {"edge detect", false, [](ImageHandle i) { return ImgEdgeDetect(i, 0, nullptr, 0); }, {"-edge", "1"}},
      {"invert", false, [](ImageHandle i) { return ImgInvert(i, 0, nullptr, 0); }, {"-negate"}},
      {"rotate 90", false, [](ImageHandle i) { return ImgRotate(i, 90.0f, 0, nullptr, 0); }, {"-rotate", "90"}},
      {"convert to indexed, diffused", false,
       [](ImageHandle i) { return ImgConvertColorSpace(i, kColorRgb24, kColorIndexed, kDitherDiffuse, 256, 1, 0); },
       {"-dither", "FloydSteinberg", "-colors", "256"}},
  };
#ifdef QRN_BENCH_OPENCV
  auto tentKernel = [] {
    cv::Mat k(1, 7, CV_32F);
    std::vector<int32_t> t = tent(3);
    for (int i = 0; i < 7; ++i) k.at<float>(0, i) = float(t[size_t(i)]) / 16.0f;
    return k;
  };
  auto matrix = [](int32_t n, const int32_t* m, double divisor) {
    cv::Mat k(n, n, CV_32F);
    // The flat index becomes row and column: with n = 5, i = 7 is row 1, column 2.
    for (int32_t i = 0; i < n * n; ++i) k.at<float>(i / n, i % n) = float(m[i] / divisor);
    return k;
  };
  // One entry for each case, in the order of the list above. The loop at the end indexes this
  // array by the list's length, so a new case needs an entry here at the same position, nullptr if
  // there is no counterpart. The 13 x 13 Gaussian window reaches 6 pixels each way, three times
  // sigma.
  std::function<void(const cv::Mat&, cv::Mat&)> cv[] = {
      [=](const cv::Mat& s, cv::Mat& d) { cv::sepFilter2D(s, d, -1, tentKernel(), tentKernel()); },
      [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(13, 13), 2.0); },
      [=](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, matrix(5, kSharpen5, 8)); },
      [=](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, matrix(15, disc.data(), sum(disc))); },
      [](const cv::Mat& s, cv::Mat& d) { cv::resize(s, d, cv::Size(gWidth * 3 / 4, gHeight * 3 / 4), 0, 0, cv::INTER_CUBIC); },
      [](const cv::Mat& s, cv::Mat& d) {
        cv::Point2f centre(gWidth / 2.0f, gHeight / 2.0f);
        cv::Mat r = cv::getRotationMatrix2D(centre, -30.0, 1.0);
        // The output is the box around the turned picture, and the matrix is shifted so that the
        // picture's centre lands in the box's centre. For 6000 x 4000 the box is about 7196 x
        // 6464, so the shifts are about 598 and 1232. The angle above is negative because OpenCV
        // turns counter-clockwise for positive ones.
        cv::Rect box = cv::RotatedRect(cv::Point2f(), s.size(), 30.0f).boundingRect();
        r.at<double>(0, 2) += box.width / 2.0 - centre.x;
        r.at<double>(1, 2) += box.height / 2.0 - centre.y;
        cv::warpAffine(s, d, r, box.size(), cv::INTER_LINEAR);
      },
      [](const cv::Mat& s, cv::Mat& d) {
        std::vector<cv::Mat> planes;
        cv::split(s, planes);
        // equalizeHist accepts a single channel only, hence the split and merge.
        for (cv::Mat& p : planes) cv::equalizeHist(p, p);
        cv::merge(planes, d);
      },
      [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BGR2GRAY); },
      [](const cv::Mat& s, cv::Mat& d) { cv::blur(s, d, cv::Size(5, 5)); },
      [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 3); },
      [](const cv::Mat& s, cv::Mat& d) {
        cv::Mat gx, gy;
        // Derivatives are signed and reach 1020 (4 x 255), so they need 16 bits. The magnitude is
        // then taken in floating point on the channels laid out singly, and the last conversion
        // caps it at 255.
        cv::Sobel(s, gx, CV_16S, 1, 0);
        cv::Sobel(s, gy, CV_16S, 0, 1);
        cv::Mat fx, fy, mag;
        gx.convertTo(fx, CV_32F);
        gy.convertTo(fy, CV_32F);
        cv::magnitude(fx.reshape(1), fy.reshape(1), mag);
        mag.reshape(3).convertTo(d, CV_8U);
      },
      [](const cv::Mat& s, cv::Mat& d) { cv::bitwise_not(s, d); },
      [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_CLOCKWISE); },
      nullptr,
  };
  for (size_t i = 0; i < list.size(); ++i) list[i].openCv = cv[i];
#endif
  return list;
}

bench::Measurement ours(const Case& c, int32_t threads) {
  return bench::inChild([&](double* seconds) {
    // The thread count is set inside the child, so it ends with that run. The input is built
    // before the clock starts and freed after it stops, but its memory still counts in the peak.
    ImgSetThreadCount(threads);
    ImageHandle input = makeInput();
    double start = now();
    ImageHandle out = c.ours(input);
    *seconds = now() - start;
    bool ok = out != nullptr;
    imageFree(out);
    imageFree(input);
    return ok;
  });
}

#ifdef QRN_BENCH_OPENCV
bench::Measurement openCv(const Case& c, int32_t threads) {
  // A default Measurement has ok false, which the table shows as a dash.
  if (!c.openCv) return {};
  return bench::inChild([&](double* seconds) {
    cv::setNumThreads(threads);
    cv::Mat input(gHeight, gWidth, CV_8UC3);
    // Channel 0 goes first, as in makeInput, so the bytes are in the blue, green, red order that
    // COLOR_BGR2GRAY expects.
    for (int32_t y = 0; y < gHeight; ++y)
      for (int32_t x = 0; x < gWidth; ++x)
        for (int32_t ch = 0; ch < 3; ++ch) input.ptr<uint8_t>(y)[3 * x + ch] = pattern(x, y, ch);
    cv::Mat out;
    double start = now();
    c.openCv(input, out);
    *seconds = now() - start;
    return !out.empty();
  });
}
#endif

// With empty args this is a plain read and write, which main times as the baseline. Size and depth
// stand before the input because raw pixels carry no header.
std::vector<std::string> convertCommand(int32_t threads, const std::vector<std::string>& args) {
  std::string size = std::to_string(gWidth) + "x" + std::to_string(gHeight);
  std::vector<std::string> argv = {kConvert, "-limit", "thread", std::to_string(threads), "-size", size, "-depth",
                                   "8", "rgb:" + kRawIn};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"-depth", "8", "rgb:" + kRawOut});
  return argv;
}

void writeRawInput() {
  FILE* f = std::fopen(kRawIn.c_str(), "wb");
  std::vector<uint8_t> row(size_t(gWidth) * 3);
  for (int32_t y = 0; y < gHeight; ++y) {
    // Pattern channel 0 is blue in our images, while the raw file starts each pixel with red, so 2
    // - c reverses the order.
    for (int32_t x = 0; x < gWidth; ++x)
      for (int32_t c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = pattern(x, y, 2 - c);
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

std::string cell(const bench::Measurement& m) {
  if (!m.ok) return "      -";
  char b[32];
  std::snprintf(b, sizeof b, "%7.3f", m.seconds);
  return b;
}
std::string ratio(const bench::Measurement& a, const bench::Measurement& b) {
  if (!a.ok || !b.ok || b.seconds <= 0) return "     -";
  char s[32];
  std::snprintf(s, sizeof s, "%6.2f", a.seconds / b.seconds);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only;
  bool imageMagick = access(kConvert, X_OK) == 0;
  // An option that lacks its value is skipped, as is an unknown one. --repeat is raised to at
  // least 1.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
      std::sscanf(argv[++i], "%dx%d", &gWidth, &gHeight);
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      only = argv[++i];
    else if (!std::strcmp(argv[i], "--no-imagemagick"))
      imageMagick = false;
    else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
      gRepeat = std::max(1, std::atoi(argv[++i]));
  }
  const int32_t all = int32_t(std::thread::hardware_concurrency());
  const double imageBytes = double(gWidth) * gHeight * 3;
  std::printf("%d x %d RGB24 (%.1f MB), %d hardware threads; times in seconds\n", gWidth, gHeight, imageBytes / 1e6,
              all);
  bench::Measurement ioOne, ioAll;
  if (imageMagick) {
    writeRawInput();
    // Two baselines, since the thread limit may change the cost of plain reading and writing too;
    // each is taken off the runs with the same limit.
    ioOne = bench::runProgram(convertCommand(1, {}));
    ioAll = bench::runProgram(convertCommand(all, {}));
    std::printf("ImageMagick raw read + write: %.3f s (1 thread), %.3f s (all)\n", ioOne.seconds, ioAll.seconds);
  }
  std::printf("%-30s %7s %7s %7s %7s %7s %7s %6s %6s %6s %6s\n", "operation", "ours1", "oursN", "IM1", "IMN", "CV1",
              "CVN", "/IM1", "/CV1", "mem", "IMmem");
  for (const Case& c : cases()) {
    // A part of the name is enough: "rotate" picks both rotations.
    if (!only.empty() && c.name.find(only) == std::string::npos) continue;
    bench::Measurement one = best([&] { return ours(c, 1); }), many = best([&] { return ours(c, 0); });
    // These start as not ok, so the columns of a tool that is not used print dashes.
    bench::Measurement im1, imN, cv1, cvN;
    if (imageMagick) {
      im1 = bench::runProgram(convertCommand(1, c.imageMagick));
      imN = bench::runProgram(convertCommand(all, c.imageMagick));
      // The floor of 1 ms keeps a quick operation from ending at zero or below through timing
      // noise: 0.300 s less a baseline of 0.305 s counts as 0.001 s.
      im1.seconds = std::max(1e-3, im1.seconds - ioOne.seconds);
      imN.seconds = std::max(1e-3, imN.seconds - ioAll.seconds);
    }
#ifdef QRN_BENCH_OPENCV
    cv1 = best([&] { return openCv(c, 1); });
    cvN = best([&] { return openCv(c, all); });
#endif
    char mem[32] = "     -", imMem[32] = "     -";
    // The worse of the two thread settings counts, as a multiple of the image size: a growth of
    // 144 MB over a 72 MB image prints 2.00, as much as an input and an output of equal size take.
    if (one.ok) std::snprintf(mem, sizeof mem, "%6.2f", std::max(one.peakBytes, many.peakBytes) / imageBytes);
    if (im1.ok) std::snprintf(imMem, sizeof imMem, "%6.2f", im1.peakBytes / imageBytes);
    std::printf("%-30s %s %s %s %s %s %s %s %s %s %s%s\n", c.name.c_str(), cell(one).c_str(), cell(many).c_str(),
                cell(im1).c_str(), cell(imN).c_str(), cell(cv1).c_str(), cell(cvN).c_str(), ratio(one, im1).c_str(),
                ratio(one, cv1).c_str(), mem, imMem, c.target ? "  *" : "");
    std::fflush(stdout);
  }
  std::printf("* = targets: /IM1 <= 0.2, /CV1 <= 2, mem (peak / image) <= 2.2\n");
  std::remove(kRawIn.c_str());
  std::remove(kRawOut.c_str());
  return 0;
}
