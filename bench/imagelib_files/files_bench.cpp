// Decoding and encoding a 24-megapixel photo-like picture as PNG, JPEG and
// TIFF (Deflate) with our library, against ImageMagick's convert doing the
// same in the same run.  Prints milliseconds and the ratio ours / convert
// (below 1.0: we are faster).
//
//   imagelib_files_bench [work folder]      (default: the current folder)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "imagelib/files.h"

using namespace imagelib;

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;
constexpr int kRuns = 3;
const char* const kConvert = "/usr/bin/convert";

// Smooth shapes, gradients and a little noise: compresses like a photo.
ImageHandle photoLike() {
  ImageHandle image = imageCreate(kWidth, kHeight, kColorRgb24);
  ImageView v(image);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < kHeight; ++y) {
    uint8_t* row = v.row(y);
    for (int32_t x = 0; x < kWidth; ++x) {
      // A linear congruential step from a fixed seed, wrapping modulo 2^32, so each run gets the
      // same picture. The top four bits, 0 to 15, become noise from -8 to 7.
      seed = seed * 1103515245u + 12345u;
      const int noise = int(seed >> 28) - 8;
      const double fx = x / double(kWidth), fy = y / double(kHeight);
      const double r = 128 + 90 * std::sin(fx * 7 + fy * 3) + noise;
      const double g = 120 + 80 * std::cos(fx * 5 - fy * 9) + noise;
      const double b = 110 + 70 * std::sin((fx - 0.5) * (fy - 0.3) * 40) + noise;
      // Bytes are stored blue, green, red. The clamp comes before the cast because converting an
      // out-of-range double to uint8_t is undefined; with these amplitudes red, for one, stays
      // between 30 and 225.
      row[3 * x] = uint8_t(std::clamp(b, 0.0, 255.0));
      row[3 * x + 1] = uint8_t(std::clamp(g, 0.0, 255.0));
      row[3 * x + 2] = uint8_t(std::clamp(r, 0.0, 255.0));
    }
  }
  return image;
}

// Best of kRuns, in milliseconds.
double timeBest(const std::function<bool()>& work) {
  // The minimum is taken because other load on the machine only adds time. One failed run makes
  // the whole result -1.
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) return -1;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

bool run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

bool save(ImageHandle image, const std::string& path, int32_t format) {
  SaveDescriptor desc;
  ImgSaveInit(&desc, 0, image, 0, kSaveSourceImage);
  // TIFF has a setter of its own, which picks Deflate and the byte order; the other formats share
  // ImgSaveSetFormat, and JPEG then adds its quality. A failed step skips the ones after it, but
  // the descriptor is released in either case.
  bool ok = format == kFormatTiff ? ImgSaveSetTiff(&desc, kTiffDeflate, 0, kTiffLittleEndian, 0, 0, 0, 0, 0, 0)
                                  : ImgSaveSetFormat(&desc, format, 0);
  if (format == kFormatJpeg) ok = ok && ImgSaveSetJpegQuality(&desc, 95, 0, 0, 0, nullptr, 0);
  ok = ok && ImgSaveWrite(path.c_str(), &desc);
  ImgSaveRelease(&desc);
  return ok;
}

struct Format {
  const char* name;
  int32_t code;
  const char* extension;
  const char* convertOptions;  // what makes convert write the same kind of file
};

// The options keep the work comparable: quality 95 matches the value save passes, and 1x1 sampling
// keeps convert's colour channels at full resolution.
const Format kFormats[] = {
    {"PNG", kFormatPng, "png", "-depth 8"},
    {"JPEG q95", kFormatJpeg, "jpg", "-quality 95 -sampling-factor 1x1"},
    {"TIFF Deflate", kFormatTiff, "tif", "-compress Zip"},
};

// theirs can be negative, as a failed encode is -1 with the raw read time still taken off. Such a
// row prints the ratio 0.00 instead of dividing.
void report(const char* format, const char* what, double ours, double theirs) {
  std::printf("%-13s %-7s ours %8.1f ms   convert %8.1f ms   ratio %.2f\n", format, what, ours, theirs,
              theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  ImgStartup(280, 0, 0);
  ImageHandle image = photoLike();
  const std::string raw = dir + "/bench-source.rgb";
  {
    // The raw source convert encodes from; reading it costs convert little,
    // and that little is measured and taken off.
    FILE* f = std::fopen(raw.c_str(), "wb");
    ImageView v(image);
    std::vector<uint8_t> rgb(size_t(kWidth) * 3);
    for (int32_t y = 0; y < kHeight; ++y) {
      // The image holds blue first and the raw file needs red first, so 2 - c swaps them: c = 0
      // takes byte 2 of the pixel.
      for (int32_t x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) rgb[3 * x + c] = v.row(y)[3 * x + 2 - c];
      std::fwrite(rgb.data(), 1, rgb.size(), f);
    }
    std::fclose(f);
  }
  // A raw file has no header, so convert must be told size and depth. Sending the result to null:
  // below writes no file, which leaves process start and raw read as the time measured.
  const std::string rawInput = "-size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -depth 8 rgb:" + raw;
  const double convertReadRaw = timeBest([&] { return run(std::string(kConvert) + " " + rawInput + " null:"); });
  std::printf("%d x %d pixels, best of %d runs; convert's raw read (%.1f ms) is taken off its encode times\n",
              kWidth, kHeight, kRuns, convertReadRaw);

  for (const Format& f : kFormats) {
    const std::string ours = dir + "/bench-ours." + f.extension;
    const std::string theirs = dir + "/bench-convert." + f.extension;
    const double encodeOurs = timeBest([&] { return save(image, ours, f.code); });
    const double encodeTheirs =
        timeBest([&] { return run(std::string(kConvert) + " " + rawInput + " " + f.convertOptions + " " + theirs); }) -
        convertReadRaw;
    report(f.name, "encode", encodeOurs, encodeTheirs);
    // Both sides decode the file our encoder has just written, so they work on the same bytes, and
    // encoding has to come first. No raw file is read here, so nothing is taken off.
    const double decodeOurs = timeBest([&] {
      ImageHandle loaded = ImgLoadFile(ours.c_str(), nullptr, 0, nullptr);
      imageFree(loaded);
      return loaded != nullptr;
    });
    const double decodeTheirs = timeBest([&] { return run(std::string(kConvert) + " " + ours + " null:"); });
    report(f.name, "decode", decodeOurs, decodeTheirs);
  }
  imageFree(image);
  ImgShutdown();
  return 0;
}
