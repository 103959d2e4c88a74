// Hand-made malformed files for our own decoders: bad sizes, runs past
// the row or the image, wrong magic.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

using namespace imagelib;
using namespace filetest;

namespace {

// Each value is cut to its low eight bits by the cast, so the lists can be written as plain ints
// such as 0xFD without a cast at every element.
std::vector<uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int v : list) out.push_back(uint8_t(v));
  return out;
}

// The length comes from strlen, so the terminating zero is left out and a zero inside the text
// would end it early. Binary data goes through bytes() instead.
std::vector<uint8_t> text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// Makes the 18-byte TGA header with width, height and depth in its last bytes, low byte first: a
// width of 2 becomes 2, 0. The final byte is the descriptor, left 0 here; the right-to-left case
// patches it at index 17.
std::vector<uint8_t> tgaHeader(int type, int width, int height, int depth) {
  return bytes({0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, depth, 0});
}

// Eight 32-bit words, high byte first. The data length word is fixed at 0, and so are the two
// colour map words, so a decoder has to work out the data size from width, height and depth.
std::vector<uint8_t> sunHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t type) {
  std::vector<uint8_t> out;
  for (uint32_t v : {0x59A66A95u, width, height, depth, 0u, type, 0u, 0u})
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
  return out;
}

// The limits are inclusive: with the start left at 0, an xmax of 1 means a picture two pixels
// wide. The two-byte fields have their low byte first, and bytesPerLine counts one plane of one
// row.
std::vector<uint8_t> pcxHeader(int xmax, int ymax, int bits, int planes, int bytesPerLine) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = uint8_t(bits);
  h[8] = uint8_t(xmax), h[9] = uint8_t(xmax >> 8), h[10] = uint8_t(ymax), h[11] = uint8_t(ymax >> 8);
  h[65] = uint8_t(planes), h[66] = uint8_t(bytesPerLine), h[67] = uint8_t(bytesPerLine >> 8);
  return h;
}

// Lays down the fixed 26-byte header, three empty sections of length 0, and then the compression
// word, so the image data of a case begins at byte 40.
std::vector<uint8_t> psdHeader(int channels, uint32_t height, uint32_t width, int depth, int mode,
                               int compression) {
  std::vector<uint8_t> out = text("8BPS");
  auto be16 = [&](uint32_t v) { out.push_back(uint8_t(v >> 8)), out.push_back(uint8_t(v)); };
  // The halves go out high word first, and the comma operator guarantees that order.
  auto be32 = [&](uint32_t v) { be16(v >> 16), be16(v & 0xFFFF); };
  be16(1), be32(0), be16(0), be16(uint32_t(channels)), be32(height), be32(width), be16(uint32_t(depth)),
      be16(uint32_t(mode));
  be32(0), be32(0), be32(0), be16(uint32_t(compression));
  return out;
}

// The left side is taken by value so that it can be extended and returned; chains such as header +
// data then read in file order.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Serves the well-formed files of the second test as well; what is the label printed when a case
// fails.
struct BadFile {
  const char* what;
  std::vector<uint8_t> file;
};

// The counts are chosen to overshoot by little. The TGA byte 0x84 announces a run of 5 pixels for
// a 2 x 2 image, the Sun bytes 0x80, 10 announce 11 bytes for a row of 2, and the PackBits byte
// 0xFD announces 4 copies for a row of 2.
TEST(OwnCodecsMalformed, AreRefusedWithoutCrashing) {
  const BadFile cases[] = {
      {"PNM width 0", text("P5\n0 4\n255\n") + std::vector<uint8_t>(16, 1)},
      {"PNM huge", text("P6\n99999999 99999999\n255\n") + std::vector<uint8_t>(16, 1)},
      {"PNM maxval 0", text("P5\n2 2\n0\n") + std::vector<uint8_t>(4, 0)},
      {"PNM maxval past 16 bits", text("P5\n2 2\n70000\n") + std::vector<uint8_t>(8, 0)},
      {"PNM sample past maxval", text("P5\n2 1\n100\n") + bytes({50, 101})},
      {"PNM text sample past maxval", text("P2\n2 1\n15\n3 16\n")},
      {"PNM text too few samples", text("P3\n2 1\n255\n1 2 3 4 5\n")},
      {"PNM number overflow", text("P5\n99999999999999999999 1\n255\n")},
      {"TGA width 0", tgaHeader(2, 0, 2, 24) + std::vector<uint8_t>(12, 0)},
      {"TGA depth 7", tgaHeader(2, 2, 2, 7) + std::vector<uint8_t>(12, 0)},
      {"TGA colour map past 256", bytes({0, 1, 1, 0, 1, 0, 1, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0}) + std::vector<uint8_t>(3, 0)},
      {"TGA run past the image", tgaHeader(10, 2, 2, 24) + bytes({0x84, 1, 2, 3})},
      {"TGA raw packet past the data", tgaHeader(10, 2, 2, 24) + bytes({0x03, 1, 2, 3})},
      {"Sun depth 7", sunHeader(2, 2, 7, 1) + std::vector<uint8_t>(8, 0)},
      {"Sun width 0", sunHeader(0, 2, 8, 1) + std::vector<uint8_t>(8, 0)},
      {"Sun huge", sunHeader(0xFFFFFFFF, 0xFFFFFFFF, 24, 1)},
      {"Sun run past the image", sunHeader(2, 1, 8, 2) + bytes({0x80, 10, 7})},
      {"Sun data ends early", sunHeader(4, 4, 8, 1) + std::vector<uint8_t>(5, 0)},
      {"PCX end before start", [] {
         // The header builder has no parameter for the start column, so it is patched in
         // afterwards.
         std::vector<uint8_t> f = pcxHeader(0, 0, 8, 1, 2) + std::vector<uint8_t>(4, 0);
         f[4] = 5;  // xmin past xmax
         return f;
       }()},
      {"PCX line shorter than the width", pcxHeader(9, 0, 8, 1, 4) + std::vector<uint8_t>(20, 0)},
      {"PCX run past the image", pcxHeader(1, 0, 8, 1, 2) + bytes({0xFF, 7})},
      {"PCX 5 planes", pcxHeader(1, 0, 8, 5, 2) + std::vector<uint8_t>(20, 0)},
      {"PSD no channels", psdHeader(0, 2, 2, 8, 3, 0)},
      {"PSD huge", psdHeader(3, 0x7FFFFFFF, 0x7FFFFFFF, 8, 3, 0)},
      {"PSD too few channels for RGB", psdHeader(2, 2, 2, 8, 3, 0) + std::vector<uint8_t>(8, 0)},
      {"PSD zip compression", psdHeader(1, 2, 2, 8, 1, 2) + std::vector<uint8_t>(8, 0)},
      {"PSD PackBits row past its count", psdHeader(1, 1, 2, 8, 1, 1) + bytes({0, 2, 0xFD, 9})},
      {"PSD PackBits literal past the row", psdHeader(1, 1, 2, 8, 1, 1) + bytes({0, 4, 3, 1, 2, 3})},
      {"PSD indexed without palette", psdHeader(1, 1, 1, 8, 2, 0) + bytes({0})},
  };
  for (const BadFile& c : cases) {
    const std::string path = scratch("bad");
    writeBytes(path, c.file);
    Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    // EXPECT lets the remaining cases run after one fails, and the label tells which one it was.
    EXPECT_FALSE(image.get()) << c.what;
  }
}

TEST(OwnCodecs, SmallHandMadeFilesDecode) {
  // Each file: a 2 x 1 picture, red then blue.
  const BadFile cases[] = {
      {"PPM text", text("P3 2 1 255 255 0 0 0 0 255")},
      {"PPM maxval 15", text("P6\n2 1\n15\n") + bytes({15, 0, 0, 0, 0, 15})},
      {"TGA raw packets", tgaHeader(10, 2, 1, 24) + bytes({0x00, 0, 0, 255, 0x00, 255, 0, 0})},
      {"TGA right to left", [] {
         // The pixels are stored blue first, as B, G, R triples, so only a reader that honours the
         // direction flag gets red on the left.
         std::vector<uint8_t> f = tgaHeader(2, 2, 1, 24) + bytes({255, 0, 0, 0, 0, 255});
         // Bit 0x10 of the descriptor says that rows run from right to left.
         f[17] = 0x10;
         return f;
       }()},
      {"Sun run-length", sunHeader(2, 1, 24, 2) + bytes({0x80, 1, 0, 255, 255, 0x80, 1, 0})},
      {"PCX planar", pcxHeader(1, 0, 8, 3, 2) + bytes({0xC1, 255, 0, 0, 0, 0, 0xC1, 255})},
      {"PSD PackBits", psdHeader(3, 1, 2, 8, 3, 1) + bytes({0, 3, 0, 2, 0, 3, 1, 255, 0, 0xFF, 0, 1, 0, 255})},
  };
  // The PCX case needs 0xC1, a run of one, before each 255, because a byte with both top bits set
  // would be taken for a count itself.
  const std::vector<uint8_t> expected = {255, 0, 0, 0, 0, 255};
  for (const BadFile& c : cases) {
    const std::string path = scratch("small");
    writeBytes(path, c.file);
    Image image(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
    // ASSERT, because the pixels of a missing image cannot be compared.
    ASSERT_TRUE(image.get()) << c.what;
    EXPECT_EQ(toRgb8(image.get()), expected) << c.what;
  }
}

}  // namespace
