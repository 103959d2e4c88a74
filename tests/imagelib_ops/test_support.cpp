/*
 * Builds small images from per-byte fill functions and copies their pixels back out as plain byte
 * vectors. Raw R,G,B bytes can also pass through an external convert run, whose result is compared
 * byte by byte. Progress callbacks append to one process-wide log; clear() must run first, because
 * it also fixes the thread that record() compares against.
 */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace optest {

using namespace imagelib;

std::vector<uint8_t> rowBytes(ImageHandle image, int32_t y) {
  ImageView v(image);
  // Rounds up to whole bytes: 10 pixels at 1 bit give (10 + 7) / 8 = 2. Bytes stored beyond that
  // are not copied, so they cannot upset a comparison.
  size_t bytes = (size_t(v.width()) * v.bits() + 7) / 8;
  return std::vector<uint8_t>(v.row(y), v.row(y) + bytes);
}

std::vector<uint8_t> allBytes(ImageHandle image) {
  ImageView v(image);
  std::vector<uint8_t> all;
  for (int32_t y = 0; y < v.height(); ++y) {
    std::vector<uint8_t> r = rowBytes(image, y);
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

void setRowBytes(ImageHandle image, int32_t y, const std::vector<uint8_t>& bytes) {
  ImageView v(image);
  std::memcpy(v.row(y), bytes.data(), bytes.size());
}

Image makeImage(int32_t w, int32_t h, ColorSpaceCode space,
                const std::function<uint8_t(int32_t, int32_t, int32_t)>& fill) {
  Image image(imageCreate(w, h, space));
  ImageView v(image.get());
  // A format under 8 bits per pixel gives 0 here, so fill is never called and the pixels stay as
  // imageCreate left them.
  int32_t bpp = v.bits() / 8;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t b = 0; b < bpp; ++b) v.row(y)[x * bpp + b] = fill(x, y, b);
  return image;
}

Image grayImage(int32_t w, int32_t h, const std::vector<uint8_t>& values) {
  return makeImage(w, h, kColorGrayscale, [&](int32_t x, int32_t y, int32_t) { return values[size_t(y) * w + x]; });
}

Image testPicture(int32_t w, int32_t h, ColorSpaceCode space) {
  return makeImage(w, h, space, [w, h](int32_t x, int32_t y, int32_t b) {
    int32_t dx = x - w / 2, dy = y - h / 3;
    // The disc has radius w / 4: at w = 64 the limit is 256, so on the centre row dx = 15 is
    // inside and dx = 16 is not.
    bool disc = dx * dx + dy * dy < (w * w) / 16;
    uint32_t hash = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(b) * 83492791u;
    int32_t base = (b % 3 == 0) ? x * 255 / std::max(1, w - 1) : (b % 3 == 1) ? y * 255 / std::max(1, h - 1) : 128;
    if (disc) base = 255 - base / 2;
    // This comes after the disc, so the noise wins: whole cells of 7 by 5 pixels whose indices add
    // to a multiple of 4 are replaced.
    if ((x / 7 + y / 5) % 4 == 0) base = int32_t(hash % 256);
    return uint8_t(base);
  });
}

std::vector<uint8_t> toRawRgb(ImageHandle rgb24) {
  ImageView v(rgb24);
  std::vector<uint8_t> raw;
  raw.reserve(size_t(v.width()) * v.height() * 3);
  for (int32_t y = 0; y < v.height(); ++y)
    for (int32_t x = 0; x < v.width(); ++x)
      for (int c = 2; c >= 0; --c) raw.push_back(v.row(y)[3 * x + c]);
  return raw;
}

Image fromRawRgb(int32_t w, int32_t h, const std::vector<uint8_t>& rgb) {
  // 2 - b turns the order round: stored byte 0, blue, is read from offset 2 of the R,G,B triple.
  return makeImage(w, h, kColorRgb24,
                   [&](int32_t x, int32_t y, int32_t b) { return rgb[(size_t(y) * w + x) * 3 + (2 - b)]; });
}

bool imageMagickAvailable() {
#ifdef _WIN32
  return false;  // the Win32 build runs under Wine, without the host's tools
#else
  return std::system("/usr/bin/convert -version > /dev/null 2>&1") == 0;
#endif
}

bool runImageMagick(int32_t w, int32_t h, const std::vector<uint8_t>& rgb, const std::string& args,
                    std::vector<uint8_t>* out, int32_t* outW, int32_t* outH) {
#ifdef _WIN32
  return false;
#else
  char dir[] = "/tmp/imgops-XXXXXX";
  if (!mkdtemp(dir)) return false;
  std::string in = std::string(dir) + "/in.raw", res = std::string(dir) + "/out.raw";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // convert reads it.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
  std::string size = std::to_string(w) + "x" + std::to_string(h);
  std::string cmd = "/usr/bin/convert -size " + size + " -depth 8 rgb:" + in + " " + args + " -depth 8 rgb:" + res;
  // Raw output has no header, so the same operation is run a second time just to print the
  // resulting width and height.
  std::string info = "/usr/bin/convert -size " + size + " -depth 8 rgb:" + in + " " + args + " -format '%w %h' info:";
  bool ok = std::system(cmd.c_str()) == 0;
  if (ok) {
    std::ifstream f(res, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (outW && outH) {
      FILE* p = popen(info.c_str(), "r");
      ok = p && std::fscanf(p, "%d %d", outW, outH) == 2;
      if (p) pclose(p);
    }
  }
  std::remove(in.c_str());
  std::remove(res.c_str());
  std::remove(dir);
  return ok;
#endif
}

int32_t maxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Byte differences reach at most 255, so 1048576 stands out from any real difference when the
  // sizes do not match.
  if (a.size() != b.size()) return 1 << 20;
  int32_t worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int32_t(a[i]) - int32_t(b[i])));
  return worst;
}

int32_t maxDifferenceInside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t w, int32_t h,
                            int32_t channels, int32_t margin) {
  if (a.size() != b.size() || a.size() != size_t(w) * h * channels) return 1 << 20;
  int32_t worst = 0;
  // Skips margin pixels on each side: 10 by 8 with margin 2 compares 6 by 4. A margin of half the
  // width or height or more compares nothing and gives 0.
  for (int32_t y = margin; y < h - margin; ++y)
    for (int32_t x = margin; x < w - margin; ++x)
      for (int32_t c = 0; c < channels; ++c) {
        size_t i = (size_t(y) * w + x) * channels + c;
        worst = std::max(worst, std::abs(int32_t(a[i]) - int32_t(b[i])));
      }
  return worst;
}

std::vector<ProgressRecord>& ProgressLog::records() {
  static std::vector<ProgressRecord> log;
  return log;
}

namespace {
std::thread::id loggingThread;
bool foreignThread = false;
}  // namespace

void ProgressLog::clear() {
  records().clear();
  loggingThread = std::this_thread::get_id();
  foreignThread = false;
}

bool ProgressLog::allOnCallingThread() { return !foreignThread; }

int32_t ProgressLog::record(const ProgressRecord* r) {
  if (std::this_thread::get_id() != loggingThread) foreignThread = true;
  records().push_back(*r);
  return 1;
}

int32_t ProgressLog::stopAtFirstStep(const ProgressRecord* r) {
  records().push_back(*r);
  return r->phase == kProgressStep ? 0 : 1;
}

bool ProgressLog::wellFormed() {
  const auto& log = records();
  if (log.size() < 2 || log.front().phase != kProgressStart || log.back().phase != kProgressEnd) return false;
  for (size_t i = 1; i + 1 < log.size(); ++i)
    if (log[i].phase != kProgressStep) return false;
  // Start and end are not steps: a log of 5 records needs steps = 3 in its first. The size check
  // above keeps front() and back() off an empty log.
  return int32_t(log.size()) - 2 == log.front().steps;
}

}  // namespace optest
