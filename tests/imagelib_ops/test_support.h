// Building images in memory, reading their pixels back, and exchanging raw
// pixels with ImageMagick for the comparison tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/image.h"
#include "imagelib/ops.h"

namespace optest {

using imagelib::ImageHandle;

// An owned image handle for tests.
class Image {
 public:
  Image() = default;
  explicit Image(ImageHandle h) : h_(h) {}
  ~Image() { imagelib::imageFree(h_); }
  Image(Image&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Image& operator=(Image&& o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  ImageHandle get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  ImageHandle h_ = nullptr;
};

// Pixel bytes of one image row as stored (B,G,R for RGB24 and so on).
std::vector<uint8_t> rowBytes(ImageHandle image, int32_t y);
// All rows, top first, each trimmed to width * bits / 8 bytes.
std::vector<uint8_t> allBytes(ImageHandle image);
void setRowBytes(ImageHandle image, int32_t y, const std::vector<uint8_t>& bytes);

// Image of a colour space whose sample bytes are `fill(x, y, byteIndex)`
// for the byte formats (byteIndex counts within the pixel).
Image makeImage(int32_t w, int32_t h, imagelib::ColorSpaceCode space,
                const std::function<uint8_t(int32_t x, int32_t y, int32_t b)>& fill);
// 8-bit gray image from values, row-major from the top.
Image grayImage(int32_t w, int32_t h, const std::vector<uint8_t>& values);
// A smooth-and-edgy test picture: gradients, a disc and noise-like texture.
Image testPicture(int32_t w, int32_t h, imagelib::ColorSpaceCode space = imagelib::kColorRgb24);

// Raw R,G,B bytes (top row first) <-> RGB24 images.
std::vector<uint8_t> toRawRgb(ImageHandle rgb24);
Image fromRawRgb(int32_t w, int32_t h, const std::vector<uint8_t>& rgb);

// Runs ImageMagick on a raw RGB image: `convert -size WxH -depth 8 rgb:in
// <args> rgb:out`.  Returns false (test skipped) where it is unavailable.
bool imageMagickAvailable();
bool runImageMagick(int32_t w, int32_t h, const std::vector<uint8_t>& rgb, const std::string& args,
                    std::vector<uint8_t>* out, int32_t* outW = nullptr, int32_t* outH = nullptr);

// Largest absolute byte difference; inside a margin when given.
int32_t maxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
int32_t maxDifferenceInside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t w, int32_t h,
                            int32_t channels, int32_t margin);

// Records progress records for the phase-order checks.
struct ProgressLog {
  static std::vector<imagelib::ProgressRecord>& records();
  static int32_t record(const imagelib::ProgressRecord* r);
  static int32_t stopAtFirstStep(const imagelib::ProgressRecord* r);
  // True if the log is start(steps = n), n steps, end.
  static bool wellFormed();
  // True if every record came on the thread that last cleared the log.
  static bool allOnCallingThread();
  static void clear();
};

}  // namespace optest
