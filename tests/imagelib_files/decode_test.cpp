// Every decoder against ImageMagick's reading of the same fixture: exact
// for lossless files, by PSNR for lossy ones; and the file information.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

using namespace imagelib;
using namespace filetest;

namespace {

// Loads one fixture after another and compares its pixels with a raw reference stored beside it,
// named after the fixture with .rgb or .rgb16 added. A DecodeCase names the file and what is
// expected of it, and Compare selects the reference and how strict the match is. The Decode test
// also reads the file information separately and holds it against the loaded image, so the two
// paths cannot drift apart. The instantiations below list the cases by format, and the last test
// feeds shortened copies to the same loader.
enum Compare { kExact8, kExact16, kLossy };

// fileBits is the depth reported for the file, while space describes the image in memory. They may
// differ: a 2-bit PNG is loaded as a 4-bit indexed image.
struct DecodeCase {
  const char* file;
  int32_t fileBits;
  ColorSpaceCode space;
  Compare compare;
};

// GoogleTest uses this to print a parameter, so a failure shows the file name and not the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const DecodeCase& c) { return os << c.file; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, MatchesImageMagickAndInfo) {
  const DecodeCase& c = GetParam();
  const std::string path = fixture(c.file);
  Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ASSERT_TRUE(image.get());
  EXPECT_EQ(imageColorSpace(image.get()), c.space);
  switch (c.compare) {
    // The reference holds 8-bit RGB, so images of every colour space are converted by toRgb8
    // before the comparison.
    case kExact8: EXPECT_EQ(toRgb8(image.get()), readBytes(path + ".rgb")); break;
    case kExact16: {
      std::vector<uint8_t> bytes = readBytes(path + ".rgb16");
      std::vector<uint16_t> expected(bytes.size() / 2);
      // The samples are copied as they stand, which requires the reference to be in the machine's
      // own byte order.
      std::memcpy(expected.data(), bytes.data(), bytes.size());
      EXPECT_EQ(toRgb16(image.get()), expected);
      break;
    }
    // Decoders may round differently, so equality is too much to ask. With a peak of 255, 40 dB
    // corresponds to a root mean square error of about 2.55 levels.
    case kLossy: EXPECT_GE(psnr(toRgb8(image.get()), readBytes(path + ".rgb")), 40.0); break;
  }

  ImageFileInfo info;
  ASSERT_TRUE(ImgReadFileInfo(path.c_str(), &info));
  ImageView view(image.get());
  EXPECT_EQ(info.width, view.width());
  EXPECT_EQ(info.height, view.height());
  // Compared with the case and not with view.bits(), because low depths are widened on loading.
  EXPECT_EQ(info.bitsPerPixel, c.fileBits);
  EXPECT_EQ(info.colorSpace, c.space);
  if (view.bits() <= 8) {
    // Only images of up to 8 bits have a table. The size is 4 bytes for each of 2^bits entries: 8
    // bytes for 1 bit, 64 for 4, 1024 for 8.
    EXPECT_EQ(0, std::memcmp(info.table, view.table(), 4u << view.bits()));
  }
}

// The run-length file is expected as an ordinary indexed image, since loading decodes it and the
// memory format does not show how the file was packed.
INSTANTIATE_TEST_SUITE_P(
    Bmp, Decode,
    ::testing::Values(DecodeCase{"bmp24.bmp", 24, kColorRgb24, kExact8},
                      DecodeCase{"bmp32.bmp", 32, kColorRgb32, kExact8},
                      DecodeCase{"bmp8.bmp", 8, kColorIndexed, kExact8},
                      DecodeCase{"bmp4.bmp", 4, kColorIndexed4, kExact8},
                      DecodeCase{"bmp1.bmp", 1, kColorMono, kExact8},
                      DecodeCase{"bmprle8.bmp", 8, kColorIndexed, kExact8},
                      DecodeCase{"bmpos2.bmp", 8, kColorIndexed, kExact8},
                      DecodeCase{"bmp565.bmp", 16, kColorRgb565, kExact8},
                      DecodeCase{"bmp1x1.bmp", 24, kColorRgb24, kExact8}));

// There is no 2-bit image in memory, so 2-bit files become 4-bit ones, gray files included. Gray
// with alpha reports 8 bits and 16-bit RGBA reports 48, without the alpha channel, whereas 8-bit
// RGBA keeps all 32.
INSTANTIATE_TEST_SUITE_P(
    Png, Decode,
    ::testing::Values(DecodeCase{"png24.png", 24, kColorRgb24, kExact8},
                      DecodeCase{"png1x1.png", 24, kColorRgb24, kExact8},
                      DecodeCase{"png8pal.png", 8, kColorIndexed, kExact8},
                      DecodeCase{"png4pal.png", 4, kColorIndexed4, kExact8},
                      DecodeCase{"png2pal.png", 2, kColorIndexed4, kExact8},
                      DecodeCase{"png1pal.png", 1, kColorMono, kExact8},
                      DecodeCase{"pnggray8.png", 8, kColorGrayscale, kExact8},
                      DecodeCase{"pnggray4.png", 4, kColorIndexed4, kExact8},
                      DecodeCase{"pnggray2.png", 2, kColorIndexed4, kExact8},
                      DecodeCase{"pnggray1.png", 1, kColorMono, kExact8},
                      DecodeCase{"pnggray16.png", 16, kColorGray16, kExact16},
                      DecodeCase{"pnggraya.png", 8, kColorGrayscale, kExact8},
                      DecodeCase{"png48.png", 48, kColorRgb48, kExact16},
                      DecodeCase{"pngrgba.png", 32, kColorRgb32, kExact8},
                      DecodeCase{"pngrgba64.png", 48, kColorRgb48, kExact16},
                      DecodeCase{"pnginterlaced.png", 24, kColorRgb24, kExact8},
                      DecodeCase{"pnginterlaced16.png", 48, kColorRgb48, kExact16}));

// All cases go by PSNR. The CMYK file stays CMYK in memory and becomes RGB only in the comparison.
INSTANTIATE_TEST_SUITE_P(
    Jpeg, Decode,
    ::testing::Values(DecodeCase{"jpeg.jpg", 24, kColorRgb24, kLossy},
                      DecodeCase{"jpeg1x1.jpg", 24, kColorRgb24, kLossy},
                      DecodeCase{"jpegprog.jpg", 24, kColorRgb24, kLossy},
                      DecodeCase{"jpeggray.jpg", 8, kColorGrayscale, kLossy},
                      DecodeCase{"jpegcmyk.jpg", 32, kColorCmyk, kLossy}));

// Lossless compression must give exact pixels whatever the layout in the file. The CMYK case is
// held to PSNR as well, since its comparison includes a conversion to RGB.
INSTANTIATE_TEST_SUITE_P(
    Tiff, Decode,
    ::testing::Values(DecodeCase{"tiffnone.tif", 24, kColorRgb24, kExact8},
                      DecodeCase{"tifflzw.tif", 24, kColorRgb24, kExact8},
                      DecodeCase{"tiffzip.tif", 24, kColorRgb24, kExact8},
                      DecodeCase{"tiffpackbits.tif", 8, kColorIndexed, kExact8},
                      DecodeCase{"tiffjpeg.tif", 24, kColorRgb24, kLossy},
                      DecodeCase{"tiffg3.tif", 1, kColorMono, kExact8},
                      DecodeCase{"tiffg4.tif", 1, kColorMono, kExact8},
                      DecodeCase{"tiffgray8.tif", 8, kColorGrayscale, kExact8},
                      DecodeCase{"tiffgray16.tif", 16, kColorGray16, kExact16},
                      DecodeCase{"tiff48.tif", 48, kColorRgb48, kExact16},
                      DecodeCase{"tiffcmyk.tif", 32, kColorCmyk, kLossy},
                      DecodeCase{"tiffrgba.tif", 32, kColorRgb32, kExact8},
                      DecodeCase{"tiffplanar.tif", 24, kColorRgb24, kExact8},
                      DecodeCase{"tifftiled.tif", 24, kColorRgb24, kExact8},
                      DecodeCase{"tiffminiswhite.tif", 8, kColorGrayscale, kExact8}));

// The text and binary forms must load alike. Binary 16-bit samples are stored high byte first, so
// a little-endian machine has to swap them. In a PBM file a set bit means black.
INSTANTIATE_TEST_SUITE_P(
    Pnm, Decode,
    ::testing::Values(DecodeCase{"ppm.ppm", 24, kColorRgb24, kExact8},
                      DecodeCase{"ppmascii.ppm", 24, kColorRgb24, kExact8},
                      DecodeCase{"ppm16.ppm", 48, kColorRgb48, kExact16},
                      DecodeCase{"pgm.pgm", 8, kColorGrayscale, kExact8},
                      DecodeCase{"pgmascii.pgm", 8, kColorGrayscale, kExact8},
                      DecodeCase{"pgm16.pgm", 16, kColorGray16, kExact16},
                      DecodeCase{"pbm.pbm", 1, kColorMono, kExact8},
                      DecodeCase{"pbmascii.pbm", 1, kColorMono, kExact8}));

// PCX keeps 24-bit colour as three planes of 8 bits, so the reported depth has to be planes times
// bits, not the 8 of a single plane.
INSTANTIATE_TEST_SUITE_P(
    Pcx, Decode,
    ::testing::Values(DecodeCase{"pcx24.pcx", 24, kColorRgb24, kExact8},
                      DecodeCase{"pcx8.pcx", 8, kColorIndexed, kExact8},
                      DecodeCase{"pcx1x1.pcx", 24, kColorRgb24, kExact8}));

// The plain and the run-length 24-bit files have the same expectations: packing must not affect
// the depth or the colour space.
INSTANTIATE_TEST_SUITE_P(
    Tga, Decode,
    ::testing::Values(DecodeCase{"tga24.tga", 24, kColorRgb24, kExact8},
                      DecodeCase{"tgarle.tga", 24, kColorRgb24, kExact8},
                      DecodeCase{"tga8.tga", 8, kColorIndexed, kExact8},
                      DecodeCase{"tgagray.tga", 8, kColorGrayscale, kExact8},
                      DecodeCase{"tga32.tga", 32, kColorRgb32, kExact8}));

// The expected values follow the content and not the file name: sun1.ras is a 24-bit case.
INSTANTIATE_TEST_SUITE_P(
    Sun, Decode,
    ::testing::Values(DecodeCase{"sun24.ras", 24, kColorRgb24, kExact8},
                      DecodeCase{"sun8.ras", 8, kColorIndexed, kExact8},
                      DecodeCase{"sun1.ras", 24, kColorRgb24, kExact8}));

// PSD stores its channels one after another, so the decoder has to interleave them. The 16-bit
// case checks that no low bytes are lost on the way.
INSTANTIATE_TEST_SUITE_P(
    Psd, Decode,
    ::testing::Values(DecodeCase{"psd24.psd", 24, kColorRgb24, kExact8},
                      DecodeCase{"psdraw.psd", 24, kColorRgb24, kExact8},
                      DecodeCase{"psdgray.psd", 8, kColorGrayscale, kExact8},
                      DecodeCase{"psdcmyk.psd", 32, kColorCmyk, kLossy},
                      DecodeCase{"psd16.psd", 48, kColorRgb48, kExact16}));

// Every fixture cut short fails cleanly: after 10 bytes, and half-way.
TEST(Truncated, EveryFormatFailsCleanly) {
  const char* files[] = {"bmp24.bmp",  "bmprle8.bmp", "png24.png", "pnginterlaced.png", "jpeg.jpg",
                         "jpegprog.jpg", "tifflzw.tif", "tiffg4.tif", "tiffjpeg.tif", "ppm.ppm",
                         "pgmascii.pgm", "pbm.pbm", "pcx24.pcx", "pcx8.pcx", "tga24.tga",
                         "tgarle.tga", "sun24.ras", "sun8.ras", "psd24.psd", "psdraw.psd"};
  for (const char* file : files) {
    const std::vector<uint8_t> whole = readBytes(fixture(file));
    // Ensures that a cut at 10 bytes really shortens the file and that half of it is at least 10
    // bytes too.
    ASSERT_GT(whole.size(), 20u) << file;
    for (size_t cut : {size_t(10), whole.size() / 2}) {
      // The name has no extension, so the outcome does not hang on one matching the content.
      const std::string path = scratch("cut");
      // Ten bytes end within or shortly after the signature, while half a file usually has an
      // intact header and runs out during the pixels. The second case therefore tests that a
      // partly decoded image is given up and not returned.
      writeBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
      Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
      // Uses EXPECT so that one failing format does not hide the results of those after it.
      EXPECT_FALSE(image.get()) << file << " cut at " << cut;
    }
  }
}

}  // namespace
