// Helpers of the image file tests: fixtures, pixel readers independent of
// the library's own converters, and small image builders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/files.h"
#include "imagelib/image.h"
#include <gtest/gtest.h>

namespace filetest {

using imagelib::ImageHandle;

// The fixture folder made by make-fixtures.sh.
std::string fixture(const std::string& name);
// A fresh path in the test's scratch folder.
std::string scratch(const std::string& name);
std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool fileExists(const std::string& path);

// Pixels top-down as R,G,B 8-bit (16-bit samples by their high byte).
std::vector<uint8_t> toRgb8(ImageHandle image);
// Pixels top-down as R,G,B 16-bit (8-bit samples scaled by 257).
std::vector<uint16_t> toRgb16(ImageHandle image);

// An image of the colour space filled with pseudo-random pixels (and, for
// indexed spaces, a pseudo-random table of `tableEntries` entries).
ImageHandle randomImage(int32_t width, int32_t height, imagelib::ColorSpaceCode space,
                        uint32_t seed, uint32_t tableEntries = 0);
// True when both images have the same header fields that matter, table and
// pixel bytes (row padding ignored).
::testing::AssertionResult sameImage(ImageHandle expected, ImageHandle actual);

inline bool isIndexed(imagelib::ColorSpaceCode s) {
  return s == imagelib::kColorMono || s == imagelib::kColorIndexed4 ||
         s == imagelib::kColorIndexed || s == imagelib::kColorGrayscale;
}

// Owns an image for a test.
struct Image {
  explicit Image(ImageHandle h = nullptr) : handle(h) {}
  ~Image() { imagelib::imageFree(handle); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ImageHandle handle;
  ImageHandle get() const { return handle; }
};

// Saves through the descriptor calls; returns ImgSaveWrite's result.
int32_t save(ImageHandle image, const std::string& path, int32_t format, int32_t variant = 0,
             int32_t colorSpaceWord = imagelib::kColorNone);
int32_t saveTiff(ImageHandle image, const std::string& path, int32_t compression);

// Peak signal-to-noise ratio of two 8-bit sample arrays in dB (99 when
// equal, 0 when the sizes differ).
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

#ifndef _WIN32
// ImageMagick's reading of a file as raw 8-bit RGB (native builds only).
std::vector<uint8_t> magickRgb8(const std::string& path);
#endif

}  // namespace filetest
