// Writers through the libraries: round trips through our own reader, and
// (natively) through ImageMagick.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

using namespace imagelib;
using namespace filetest;

namespace {

// One picture kind written in one format. tiffCompression matters for TIFF only, and loadedSpace
// differs from space where the format has no equal kind and the pixels come back widened.
struct WriteCase {
  const char* name;
  int32_t format;
  int32_t tiffCompression;
  ColorSpaceCode space;
  uint32_t tableEntries;  // for MONO: 2 = black and white, 3 = two random colours
  ColorSpaceCode loadedSpace;  // what reading the file gives back
};

// Lets GoogleTest name the case in its messages.
std::ostream& operator<<(std::ostream& os, const WriteCase& c) { return os << c.name; }

// Has no state of its own; it ties the one round-trip test to the per-format case lists below,
// whose prefixes keep equal case names apart.
class LosslessWrite : public ::testing::TestWithParam<WriteCase> {};

// Random bits with a fixed table, index 0 black and 1 white. randomImage gets no tableEntries
// here, so it leaves the table to this function. The caller owns the image.
ImageHandle blackWhite(int32_t w, int32_t h) {
  ImageHandle image = randomImage(w, h, kColorMono, 9);
  ImageView v(image);
  v.table()[0] = {0, 0, 0, 0};
  v.table()[1] = {255, 255, 255, 0};
  return image;
}

// The only place where the compression is used; other formats are saved with variant 0.
int32_t write(const WriteCase& c, ImageHandle image, const std::string& path) {
  return c.format == kFormatTiff ? saveTiff(image, path, c.tiffCompression) : save(image, path, c.format);
}

// Compares at up to three levels: the stored bytes where the kind survives, the colours through
// our own reader for every case, and ImageMagick's reading where its conversions agree with ours.
TEST_P(LosslessWrite, RoundTripsExactly) {
  const WriteCase& c = GetParam();
  // A width of 37 fills neither whole bytes at 1 or 4 bits nor whole 4-byte rows at 24 bits, so
  // mistakes in packing and padding show. A width of 1 is the smallest row there is.
  for (int32_t width : {37, 1}) {
    // Only a one-bit case with tableEntries 2 gets true black and white; a value of 3 goes to
    // randomImage and gives two random colours.
    Image original(c.tableEntries == 2 && c.space == kColorMono ? blackWhite(width, 5)
                                                                 : randomImage(width, 5, c.space, 21, c.tableEntries));
    // ImageMagick knows TGA files by their name only.
    const std::string path = scratch(c.format == kFormatTga ? "out.tga" : "out");
    ASSERT_TRUE(write(c, original.get(), path)) << width;
    Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    ASSERT_TRUE(loaded.get()) << width;
    EXPECT_EQ(imageColorSpace(loaded.get()), c.loadedSpace);
    // Bitmaps come back with their bits inverted and the table swapped.
    const bool bitmap = c.space == kColorMono && (c.format == kFormatPnm || c.format == kFormatSunRaster);
    // Stored bytes can be compared only if the file gives back the same kind of image. This is
    // also the one check that sees the low bytes of 16-bit samples.
    if (c.space == c.loadedSpace && !bitmap) {
      EXPECT_TRUE(sameImage(original.get(), loaded.get())) << width;
    }
    // Runs for the widened kinds too: an rgb565 image that returns as 24-bit must have the very
    // values pixel16 computes by repeating bits.
    EXPECT_EQ(toRgb8(loaded.get()), toRgb8(original.get())) << width;
#ifndef _WIN32
    // ImageMagick rounds 16-bit samples where we truncate, and 5-bit TGA
    // samples where we replicate bits; CMYK and CIELAB
    // it converts by its own formulas; it cannot read indexed PSD files,
    // not even its own, and reads 1-bit PCX files inverted.
    const bool comparable = c.space != kColorCmyk && c.space != kColorCieLab &&
                            c.space != kColorGray16 && c.space != kColorRgb48 &&
                            !(c.format == kFormatPsd && c.loadedSpace == kColorIndexed) &&
                            !(c.format == kFormatPcx && c.space == kColorMono) &&
                            !(c.format == kFormatTga && c.space == kColorRgb555);
    // If the converter cannot be run or rejects the file, its result is empty and the comparison
    // fails, so a missing program is not passed over in silence.
    if (comparable) {
      EXPECT_EQ(magickRgb8(path), toRgb8(original.get())) << width;
    }
#endif
  }
}

// The 15- and 16-bit kinds come back as 24-bit, and 32-bit pixels lose their unused fourth byte.
// The tables of 5 and 200 entries cover palettes that are not full.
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

// Spreads the compressions over the kinds. The two fax ones are tried with black and white only,
// and mono_palette covers one-bit images whose two colours are arbitrary. Only rgb565 changes its
// kind here.
INSTANTIATE_TEST_SUITE_P(
    Tiff, LosslessWrite,
    ::testing::Values(WriteCase{"blackwhite", kFormatTiff, kTiffNone, kColorMono, 2, kColorMono},
                      WriteCase{"mono_palette", kFormatTiff, kTiffNone, kColorMono, 3, kColorMono},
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

// PNM has no colour table, so palette images come back as 24-bit, and so does a one-bit image
// unless its colours are black and white.
INSTANTIATE_TEST_SUITE_P(
    Pnm, LosslessWrite,
    ::testing::Values(WriteCase{"bitmap", kFormatPnm, 0, kColorMono, 2, kColorMono},
                      WriteCase{"mono_colours", kFormatPnm, 0, kColorMono, 3, kColorRgb24},
                      WriteCase{"gray", kFormatPnm, 0, kColorGrayscale, 0, kColorGrayscale},
                      WriteCase{"gray16", kFormatPnm, 0, kColorGray16, 0, kColorGray16},
                      WriteCase{"indexed", kFormatPnm, 0, kColorIndexed, 100, kColorRgb24},
                      WriteCase{"rgb24", kFormatPnm, 0, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb48", kFormatPnm, 0, kColorRgb48, 0, kColorRgb48}));

// One-, four- and eight-bit images keep their kind, each with a full table; the 15-bit one is
// written as 24-bit.
INSTANTIATE_TEST_SUITE_P(
    Pcx, LosslessWrite,
    ::testing::Values(WriteCase{"mono", kFormatPcx, 0, kColorMono, 2, kColorMono},
                      WriteCase{"indexed4", kFormatPcx, 0, kColorIndexed4, 16, kColorIndexed4},
                      WriteCase{"indexed", kFormatPcx, 0, kColorIndexed, 256, kColorIndexed},
                      WriteCase{"gray", kFormatPcx, 0, kColorGrayscale, 0, kColorGrayscale},
                      WriteCase{"rgb24", kFormatPcx, 0, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb555", kFormatPcx, 0, kColorRgb555, 0, kColorRgb24}));

// One- and four-bit images come back with 8-bit indexes. The 15- and 32-bit kinds survive here, so
// their stored bytes are compared as well, while rgb565 becomes 24-bit.
INSTANTIATE_TEST_SUITE_P(
    Tga, LosslessWrite,
    ::testing::Values(WriteCase{"mono", kFormatTga, 0, kColorMono, 2, kColorIndexed},
                      WriteCase{"indexed4", kFormatTga, 0, kColorIndexed4, 9, kColorIndexed},
                      WriteCase{"indexed", kFormatTga, 0, kColorIndexed, 256, kColorIndexed},
                      WriteCase{"gray", kFormatTga, 0, kColorGrayscale, 0, kColorGrayscale},
                      WriteCase{"rgb555", kFormatTga, 0, kColorRgb555, 0, kColorRgb555},
                      WriteCase{"rgb565", kFormatTga, 0, kColorRgb565, 0, kColorRgb24},
                      WriteCase{"rgb24", kFormatTga, 0, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb32", kFormatTga, 0, kColorRgb32, 0, kColorRgb32}));

// Four-bit images come back with 8-bit indexes, but one-bit ones stay one-bit. The fourth byte of
// 32-bit pixels is dropped.
INSTANTIATE_TEST_SUITE_P(
    Sun, LosslessWrite,
    ::testing::Values(WriteCase{"mono", kFormatSunRaster, 0, kColorMono, 2, kColorMono},
                      WriteCase{"indexed4", kFormatSunRaster, 0, kColorIndexed4, 16, kColorIndexed},
                      WriteCase{"indexed", kFormatSunRaster, 0, kColorIndexed, 256, kColorIndexed},
                      WriteCase{"gray", kFormatSunRaster, 0, kColorGrayscale, 0, kColorGrayscale},
                      WriteCase{"rgb24", kFormatSunRaster, 0, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb32", kFormatSunRaster, 0, kColorRgb32, 0, kColorRgb24}));

// One-bit images return as 8-bit indexed. CMYK and CIELAB keep their kind, so they are checked
// byte for byte by sameImage.
INSTANTIATE_TEST_SUITE_P(
    Psd, LosslessWrite,
    ::testing::Values(WriteCase{"mono", kFormatPsd, 0, kColorMono, 2, kColorIndexed},
                      WriteCase{"indexed", kFormatPsd, 0, kColorIndexed, 256, kColorIndexed},
                      WriteCase{"gray", kFormatPsd, 0, kColorGrayscale, 0, kColorGrayscale},
                      WriteCase{"gray16", kFormatPsd, 0, kColorGray16, 0, kColorGray16},
                      WriteCase{"rgb24", kFormatPsd, 0, kColorRgb24, 0, kColorRgb24},
                      WriteCase{"rgb48", kFormatPsd, 0, kColorRgb48, 0, kColorRgb48},
                      WriteCase{"cmyk", kFormatPsd, 0, kColorCmyk, 0, kColorCmyk},
                      WriteCase{"cielab", kFormatPsd, 0, kColorCieLab, 0, kColorCieLab}));

// A photo-like picture for the lossy writers.
ImageHandle photo() { return ImgLoadFile(fixture("photo.png").c_str(), nullptr, 0, nullptr); }

// Drives the descriptor by hand because save has no way to pass a quality. The format is set
// before the quality, and both before the write.
TEST(JpegWrite, QualityNinetyFiveKeepsFortyDecibelsAndReportsItsSize) {
  Image original(photo());
  ASSERT_TRUE(original.get());
  const std::string path = scratch("q95.jpg");
  SaveDescriptor desc;
  // Starts at -1, which no file size can match, so the test notices if the value is never filled
  // in.
  int32_t written = -1;
  ASSERT_TRUE(ImgSaveInit(&desc, 0, original.get(), 0, 0));
  ASSERT_TRUE(ImgSaveSetFormat(&desc, kFormatJpeg, 0));
  // The descriptor is given the address of written, so the variable has to stay alive until the
  // write is done.
  ASSERT_TRUE(ImgSaveSetJpegQuality(&desc, 95, 0, 0, 0, &written, 0));
  ASSERT_TRUE(ImgSaveWrite(path.c_str(), &desc));
  ImgSaveRelease(&desc);
  EXPECT_EQ(size_t(written), readBytes(path).size());
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  EXPECT_EQ(imageColorSpace(loaded.get()), kColorRgb24);
  // 40 dB allows a mean squared error of about 6.5, since 255 * 255 / 10000 is 6.5.
  EXPECT_GE(psnr(toRgb8(loaded.get()), toRgb8(original.get())), 40.0);
}

// The palette image is expected back as 24-bit colour, while gray and CMYK stay as they are.
TEST(JpegWrite, GrayPalettedAndCmykImagesKeepTheirKind) {
  Image gray(ImgLoadFile(fixture("photogray.png").c_str(), nullptr, 0, nullptr));
  Image indexed(ImgLoadFile(fixture("photo8.png").c_str(), nullptr, 0, nullptr));
  Image cmyk(ImgLoadFile(fixture("photocmyk.tif").c_str(), nullptr, 0, nullptr));
  // Posterised palette edges cost a few decibels more.
  struct Case {
    // Borrowed from the three Image objects above, which must outlive the loop and do the freeing.
    ImageHandle image;
    ColorSpaceCode loaded;
    // 36 dB allows a mean squared error of about 16, against 6.5 at 40 dB.
    double minPsnr;
  } cases[] = {{gray.get(), kColorGrayscale, 40}, {indexed.get(), kColorRgb24, 36}, {cmyk.get(), kColorCmyk, 40}};
  for (const Case& c : cases) {
    const std::string path = scratch("kind.jpg");
    ASSERT_TRUE(save(c.image, path, kFormatJpeg));
    Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    EXPECT_EQ(imageColorSpace(loaded.get()), c.loaded);
    // CMYK is compared after pixel16 has turned both sides into RGB, so the limit applies to
    // visible colours, not to ink values.
    EXPECT_GE(psnr(toRgb8(loaded.get()), toRgb8(c.image)), c.minPsnr) << c.loaded;
  }
}

TEST(TiffWrite, JpegCompressionIsLossyButClose) {
  Image original(photo());
  const std::string path = scratch("jpeg.tif");
  ASSERT_TRUE(saveTiff(original.get(), path, kTiffJpeg));
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  // A file that does not load gives no pixels and a psnr of 0, so this line also catches a failed
  // read.
  EXPECT_GE(psnr(toRgb8(loaded.get()), toRgb8(original.get())), 40.0);
}

// Saves the same picture in both byte orders and expects identical pixels back, so the order may
// change the file but not the image.
TEST(TiffWrite, ByteOrderWordPicksTheHeader) {
  Image image(randomImage(3, 3, kColorRgb24, 1));
  // The 0 stands for any word other than the little-endian one and is expected to give a
  // big-endian file.
  for (int32_t order : {kTiffLittleEndian, 0}) {
    const std::string path = scratch("order.tif");
    SaveDescriptor desc;
    ASSERT_TRUE(ImgSaveInit(&desc, 0, image.get(), 0, 0));
    ASSERT_TRUE(ImgSaveSetTiff(&desc, kTiffNone, 0, order, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(ImgSaveWrite(path.c_str(), &desc));
    ImgSaveRelease(&desc);
    // A TIFF file starts with II for low byte first and MM for high byte first, so its first byte
    // is enough.
    EXPECT_EQ(readBytes(path)[0], order == kTiffLittleEndian ? 'I' : 'M');
    Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    EXPECT_TRUE(sameImage(image.get(), loaded.get()));
  }
}

// A refusal has two parts: the save returns 0, and no file is left at the path.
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
    // The pixels do not matter, as the kind of image alone has to cause the refusal.
    Image image(imageCreate(4, 4, c.space));
    const std::string path = scratch("refused");
    const int32_t ok = c.format == kFormatTiff ? saveTiff(image.get(), path, c.tiffCompression)
                                               : save(image.get(), path, c.format);
    EXPECT_FALSE(ok) << c.format << "/" << c.tiffCompression << "/" << c.space;
    // scratch has just cleared this path, so a file found here could only come from the refused
    // save.
    EXPECT_FALSE(fileExists(path));
  }
  SaveDescriptor desc;
  // A descriptor can be set up without an image, which lets the setters be tested alone and leaves
  // the missing image for the write to refuse.
  ASSERT_TRUE(ImgSaveInit(&desc, 0, nullptr, 0, 0));
  EXPECT_FALSE(ImgSaveSetTiff(&desc, 7, 0, 4, 0, 0, 0, 0, 0, 0));  // no such compression
  EXPECT_FALSE(ImgSaveSetFormat(&desc, 99, 0));
  EXPECT_FALSE(ImgSaveWrite(scratch("none").c_str(), &desc));  // no image
}

}  // namespace
