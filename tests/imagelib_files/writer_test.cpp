// Writers through the libraries: round trips through our own reader, and
// (natively) through ImageMagick.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

using namespace imagelib;
using namespace filetest;

namespace {

struct WriteCase {
  const char* name;
  int32_t format;
  int32_t tiffCompression;
  ColorSpaceCode space;
  uint32_t tableEntries;
  ColorSpaceCode loadedSpace;  // what reading the file gives back
};

std::ostream& operator<<(std::ostream& os, const WriteCase& c) { return os << c.name; }

class LosslessWrite : public ::testing::TestWithParam<WriteCase> {};

ImageHandle blackWhite(int32_t w, int32_t h) {
  ImageHandle image = randomImage(w, h, kColorMono, 9);
  ImageView v(image);
  v.table()[0] = {0, 0, 0, 0};
  v.table()[1] = {255, 255, 255, 0};
  return image;
}

int32_t write(const WriteCase& c, ImageHandle image, const std::string& path) {
  return c.format == kFormatTiff ? saveTiff(image, path, c.tiffCompression) : save(image, path, c.format);
}

TEST_P(LosslessWrite, RoundTripsExactly) {
  const WriteCase& c = GetParam();
  for (int32_t width : {37, 1}) {
    Image original(c.tableEntries == 2 && c.space == kColorMono ? blackWhite(width, 5)
                                                                 : randomImage(width, 5, c.space, 21, c.tableEntries));
    const std::string path = scratch("out");
    ASSERT_TRUE(write(c, original.get(), path)) << width;
    Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    ASSERT_TRUE(loaded.get()) << width;
    EXPECT_EQ(imageColorSpace(loaded.get()), c.loadedSpace);
    if (c.space == c.loadedSpace) {
      EXPECT_TRUE(sameImage(original.get(), loaded.get())) << width;
    } else {
      EXPECT_EQ(toRgb8(loaded.get()), toRgb8(original.get())) << width;
    }
#ifndef _WIN32
    // ImageMagick rounds 16-bit samples where we truncate; CMYK and CIELAB
    // it converts by its own formulas.
    const bool comparable = c.space != kColorCmyk && c.space != kColorCieLab &&
                            c.space != kColorGray16 && c.space != kColorRgb48;
    if (comparable) {
      EXPECT_EQ(magickRgb8(path), toRgb8(original.get())) << width;
    }
#endif
  }
}

INSTANTIATE_TEST_SUITE_P(
    Png, LosslessWrite,
    ::testing::Values(WriteCase{"mono", kFormatPng, 0, kColorMono, 2, kColorMono},
                      WriteCase{"indexed4", kFormatPng, 0, kColorIndexed4, 5, kColorIndexed4},
                      WriteCase{"indexed", kFormatPng, 0, kColorIndexed, 200, kColorIndexed},
                      WriteCase{"gray", kFormatPng, 0, kColorGrayscale, 0, kColorGrayscale},
                      WriteCase{"gray16", kFormatPng, 0, kColorGray16, 0, kColorGray16},
                      WriteCase{"rgb24", kFormatPng, 0, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb32", kFormatPng, 0, kColorRgb32, 0, kColorRgb24},
                      WriteCase{"rgb555", kFormatPng, 0, kColorRgb555, 0, kColorRgb24},
                      WriteCase{"rgb565", kFormatPng, 0, kColorRgb565, 0, kColorRgb24},
                      WriteCase{"rgb48", kFormatPng, 0, kColorRgb48, 0, kColorRgb48}));

INSTANTIATE_TEST_SUITE_P(
    Tiff, LosslessWrite,
    ::testing::Values(WriteCase{"blackwhite", kFormatTiff, kTiffNone, kColorMono, 2, kColorMono},
                      WriteCase{"mono_palette", kFormatTiff, kTiffNone, kColorMono, 1, kColorMono},
                      WriteCase{"indexed4", kFormatTiff, kTiffPackBits, kColorIndexed4, 7, kColorIndexed4},
                      WriteCase{"indexed", kFormatTiff, kTiffNone, kColorIndexed, 256, kColorIndexed},
                      WriteCase{"indexed_packbits", kFormatTiff, kTiffPackBits, kColorIndexed, 30, kColorIndexed},
                      WriteCase{"gray", kFormatTiff, kTiffDeflate, kColorGrayscale, 0, kColorGrayscale},
                      WriteCase{"gray16", kFormatTiff, kTiffDeflate, kColorGray16, 0, kColorGray16},
                      WriteCase{"rgb24", kFormatTiff, kTiffNone, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb24_deflate", kFormatTiff, kTiffDeflate, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb565", kFormatTiff, kTiffPackBits, kColorRgb565, 0, kColorRgb24},
                      WriteCase{"rgb48", kFormatTiff, kTiffNone, kColorRgb48, 0, kColorRgb48},
                      WriteCase{"cmyk", kFormatTiff, kTiffDeflate, kColorCmyk, 0, kColorCmyk},
                      WriteCase{"cielab", kFormatTiff, kTiffNone, kColorCieLab, 0, kColorCieLab},
                      WriteCase{"fax3", kFormatTiff, kTiffFax3, kColorMono, 2, kColorMono},
                      WriteCase{"fax4", kFormatTiff, kTiffFax4, kColorMono, 2, kColorMono}));

// A photo-like picture for the lossy writers.
ImageHandle photo() { return ImgLoadFile(fixture("photo.png").c_str(), nullptr, 0, nullptr); }

TEST(JpegWrite, QualityNinetyFiveKeepsFortyDecibelsAndReportsItsSize) {
  Image original(photo());
  ASSERT_TRUE(original.get());
  const std::string path = scratch("q95.jpg");
  SaveDescriptor desc;
  int32_t written = -1;
  ASSERT_TRUE(ImgSaveInit(&desc, 0, original.get(), 0, 0));
  ASSERT_TRUE(ImgSaveSetFormat(&desc, kFormatJpeg, 0));
  ASSERT_TRUE(ImgSaveSetJpegQuality(&desc, 95, 0, 0, 0, &written, 0));
  ASSERT_TRUE(ImgSaveWrite(path.c_str(), &desc));
  ImgSaveRelease(&desc);
  EXPECT_EQ(size_t(written), readBytes(path).size());
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  EXPECT_EQ(imageColorSpace(loaded.get()), kColorRgb24);
  EXPECT_GE(psnr(toRgb8(loaded.get()), toRgb8(original.get())), 40.0);
}

TEST(JpegWrite, GrayPalettedAndCmykImagesKeepTheirKind) {
  Image gray(ImgLoadFile(fixture("photogray.png").c_str(), nullptr, 0, nullptr));
  Image indexed(ImgLoadFile(fixture("photo8.png").c_str(), nullptr, 0, nullptr));
  Image cmyk(ImgLoadFile(fixture("photocmyk.tif").c_str(), nullptr, 0, nullptr));
  // Posterised palette edges cost a few decibels more.
  struct Case {
    ImageHandle image;
    ColorSpaceCode loaded;
    double minPsnr;
  } cases[] = {{gray.get(), kColorGrayscale, 40}, {indexed.get(), kColorRgb24, 36}, {cmyk.get(), kColorCmyk, 40}};
  for (const Case& c : cases) {
    const std::string path = scratch("kind.jpg");
    ASSERT_TRUE(save(c.image, path, kFormatJpeg));
    Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    EXPECT_EQ(imageColorSpace(loaded.get()), c.loaded);
    EXPECT_GE(psnr(toRgb8(loaded.get()), toRgb8(c.image)), c.minPsnr) << c.loaded;
  }
}

TEST(TiffWrite, JpegCompressionIsLossyButClose) {
  Image original(photo());
  const std::string path = scratch("jpeg.tif");
  ASSERT_TRUE(saveTiff(original.get(), path, kTiffJpeg));
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  EXPECT_GE(psnr(toRgb8(loaded.get()), toRgb8(original.get())), 40.0);
}

TEST(TiffWrite, ByteOrderWordPicksTheHeader) {
  Image image(randomImage(3, 3, kColorRgb24, 1));
  for (int32_t order : {kTiffLittleEndian, 0}) {
    const std::string path = scratch("order.tif");
    SaveDescriptor desc;
    ASSERT_TRUE(ImgSaveInit(&desc, 0, image.get(), 0, 0));
    ASSERT_TRUE(ImgSaveSetTiff(&desc, kTiffNone, 0, order, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(ImgSaveWrite(path.c_str(), &desc));
    ImgSaveRelease(&desc);
    EXPECT_EQ(readBytes(path)[0], order == kTiffLittleEndian ? 'I' : 'M');
    Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    EXPECT_TRUE(sameImage(image.get(), loaded.get()));
  }
}

TEST(LibraryWrite, RefusesDepthsTheFormatCannotHold) {
  struct Case {
    int32_t format, tiffCompression;
    ColorSpaceCode space;
  } cases[] = {
      {kFormatPng, 0, kColorCmyk},         {kFormatPng, 0, kColorCieLab},
      {kFormatJpeg, 0, kColorCieLab},      {kFormatTiff, kTiffFax3, kColorGrayscale},
      {kFormatTiff, kTiffFax4, kColorRgb24}, {kFormatTiff, kTiffJpeg, kColorGray16},
      {kFormatTiff, kTiffJpeg, kColorRgb48},
  };
  for (const Case& c : cases) {
    Image image(imageCreate(4, 4, c.space));
    const std::string path = scratch("refused");
    const int32_t ok = c.format == kFormatTiff ? saveTiff(image.get(), path, c.tiffCompression)
                                               : save(image.get(), path, c.format);
    EXPECT_FALSE(ok) << c.format << "/" << c.tiffCompression << "/" << c.space;
    EXPECT_FALSE(fileExists(path));
  }
  SaveDescriptor desc;
  ASSERT_TRUE(ImgSaveInit(&desc, 0, nullptr, 0, 0));
  EXPECT_FALSE(ImgSaveSetTiff(&desc, 7, 0, 4, 0, 0, 0, 0, 0, 0));  // no such compression
  EXPECT_FALSE(ImgSaveSetFormat(&desc, 99, 0));
  EXPECT_FALSE(ImgSaveWrite(scratch("none").c_str(), &desc));  // no image
}

}  // namespace
