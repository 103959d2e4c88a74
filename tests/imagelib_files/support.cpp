/*
 * Builds, stores and compares the pictures the image file tests run on. Stored pixels pass through
 * pixel16 into toRgb16, and toRgb8 narrows that result, so both readings rest on one decoder kept
 * apart from the library's. randomImage and sameImage belong together: the first clears bits that
 * carry no pixel data because the second compares stored bytes. The two save helpers take a
 * descriptor from init through format and write to release, and psnr judges the lossy results.
 */
#include "support.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace imagelib;

namespace filetest {

std::string fixture(const std::string& name) { return std::string(QRN_FIXTURE_DIR) + "/" + name; }

// Works only while a test is running, since the path is built from the current test's name. Asking
// twice for the same name in one test gives the same path and deletes the file already there.
std::string scratch(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string id = std::string(info->test_suite_name()) + "." + info->name() + "." + name;
  // Parameterised tests have slashes in their names, which would otherwise point into folders that
  // do not exist.
  for (char& c : id)
    if (c == '/') c = '_';
  std::string path = std::string(QRN_SCRATCH_DIR) + "/" + id;
  // A file left by an earlier run must not pass for fresh output. The result is ignored because
  // usually there is nothing to remove.
  std::remove(path.c_str());
  return path;
}

// A file that cannot be opened reads as empty, the same as one with no bytes.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the old content entirely, so writing a shorter version leaves no tail behind. The
// stream closes on return, and the file can then be read at once.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool fileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

namespace {

// One pixel as 16-bit R,G,B from the stored bytes; written without the
// library's helpers so that the tests check them.
void pixel16(const ImageView& v, ColorSpaceCode space, const uint8_t* row, int32_t x, uint16_t* out) {
  // Two-byte samples are stored low byte first; i is a byte offset, not a pixel number.
  auto word = [&](int i) { return uint16_t(row[i] | row[i + 1] << 8); };
  // Repeats the top bits in the low ones so that full scale stays full scale: 31 gives 255, and 16
  // gives 132, each then times 257.
  auto scale5 = [](uint32_t c) { return uint16_t(((c << 3) | (c >> 2)) * 257); };
  switch (space) {
    case kColorMono:
    case kColorIndexed4:
    case kColorIndexed:
    case kColorGrayscale: {
      const int bits = v.bits();
      // Pixels are packed from the high bits down. At 1 bit, pixel 10 is in byte 1 with a shift of
      // 8 - 1 - 2 = 5; at 8 bits the shift is always 0.
      const uint32_t index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
      const RgbQuad q = v.table()[index];
      out[0] = q.red * 257, out[1] = q.green * 257, out[2] = q.blue * 257;
      return;
    }
    case kColorRgb24:
    case kColorRgb32: {
      // The bytes are stored blue, green, red, so they are taken in reverse; the fourth byte of a
      // 32-bit pixel is ignored.
      const uint8_t* p = row + x * (space == kColorRgb24 ? 3 : 4);
      out[0] = p[2] * 257, out[1] = p[1] * 257, out[2] = p[0] * 257;
      return;
    }
    case kColorRgb555: {
      uint32_t w = word(2 * x);
      out[0] = scale5((w >> 10) & 31), out[1] = scale5((w >> 5) & 31), out[2] = scale5(w & 31);
      return;
    }
    case kColorRgb565: {
      // Green has six bits here, so it is widened by 2 and 4 instead of the 3 and 2 of scale5.
      uint32_t w = word(2 * x), g = (w >> 5) & 63;
      out[0] = scale5(w >> 11), out[1] = uint16_t(((g << 2) | (g >> 4)) * 257), out[2] = scale5(w & 31);
      return;
    }
    case kColorGray16: out[0] = out[1] = out[2] = word(2 * x); return;
    case kColorCieLab:  // compared as stored
      for (int c = 0; c < 3; ++c) out[c] = uint16_t(row[3 * x + c] * 257);
      return;
    case kColorCmyk: {
      const uint8_t* p = row + 4 * x;
      // Ink values are inverted and scaled by the inverted black, rounding down: an ink of 55 with
      // black 155 gives 200 * 100 / 255 = 78.
      for (int c = 0; c < 3; ++c) out[c] = uint16_t((255 - p[c]) * (255 - p[3]) / 255 * 257);
      return;
    }
    // The 48-bit words are already in red, green, blue order, unlike the 24-bit bytes.
    case kColorRgb48: for (int c = 0; c < 3; ++c) out[c] = word(6 * x + 2 * c); return;
    // Marks the test as failed but carries on; the outputs keep the zeros toRgb16 filled them
    // with.
    default: ADD_FAILURE() << "no RGB reading for colour space " << space;
  }
}

}  // namespace

// An invalid image gives an empty array, which callers see as a size mismatch or a psnr of 0.
std::vector<uint16_t> toRgb16(ImageHandle image) {
  ImageView v(image);
  std::vector<uint16_t> out;
  if (!v.valid()) return out;
  ColorSpaceCode space = imageColorSpace(image);
  out.resize(size_t(v.width()) * v.height() * 3);
  for (int32_t y = 0; y < v.height(); ++y)
    for (int32_t x = 0; x < v.width(); ++x)
      pixel16(v, space, v.row(y), x, &out[(size_t(y) * v.width() + x) * 3]);
  return out;
}

std::vector<uint8_t> toRgb8(ImageHandle image) {
  std::vector<uint16_t> wide = toRgb16(image);
  std::vector<uint8_t> out(wide.size());
  // Dropping the low byte exactly undoes the scaling by 257: 200 becomes 51400, and its high byte
  // is 200 again.
  for (size_t i = 0; i < wide.size(); ++i) out[i] = uint8_t(wide[i] >> 8);
  return out;
}

// The same arguments give the same picture, as the generator starts from seed alone. With
// tableEntries 0 the colour table stays as imageCreate made it. The caller owns the result, which
// may be invalid if creation failed.
ImageHandle randomImage(int32_t width, int32_t height, ColorSpaceCode space, uint32_t seed,
                        uint32_t tableEntries) {
  ImageHandle image = imageCreate(width, height, space);
  ImageView v(image);
  if (!v.valid()) return image;
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return uint8_t(state >> 16);
  };
  const int bits = v.bits();
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = v.row(y);
    // Counts only bytes that hold pixels, leaving the row padding alone: 37 one-bit pixels use 5
    // bytes.
    const uint32_t used = (uint32_t(width) * bits + 7) / 8;
    for (uint32_t i = 0; i < used; ++i) row[i] = next();
    // No colour is kept in this byte, but sameImage compares it, so it needs a fixed value.
    if (space == kColorRgb32)
      for (int32_t x = 0; x < width; ++x) row[4 * x + 3] = 0;
    // With 37 one-bit pixels the last byte holds 5 of them, and the mask 0xF8 keeps just those.
    if (bits < 8 && (width * bits) % 8)  // clear the unused low bits of the last byte
      row[used - 1] &= uint8_t(0xFF << (8 - (width * bits) % 8));
    // Clears the top bit of each pixel, which belongs to none of the three 5-bit samples.
    if (space == kColorRgb555)
      for (int32_t x = 0; x < width; ++x) row[2 * x + 1] &= 0x7F;
  }
  if (tableEntries && bits <= 8) {
    // Zero stands for a full table in a bitmap header, matching the loop below, which fills every
    // slot and blacks out those past tableEntries.
    v.header().biClrUsed = 0;
    for (uint32_t i = 0; i < (1u << bits); ++i)
      v.table()[i] = i < tableEntries ? RgbQuad{next(), next(), next(), 0} : RgbQuad{0, 0, 0, 0};
    // Keep indexes inside the table.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* row = v.row(y);
        const int shift = 8 - bits - (x * bits) % 8;
        uint32_t index = (row[x * bits / 8] >> shift) & ((1u << bits) - 1);
        // With 5 entries, index 13 becomes 3. In a one-bit image with tableEntries 3 nothing
        // changes, and both table slots get random colours.
        uint32_t fixed = index % tableEntries;
        row[x * bits / 8] = uint8_t((row[x * bits / 8] & ~(((1u << bits) - 1) << shift)) | fixed << shift);
      }
  }
  return image;
}

::testing::AssertionResult sameImage(ImageHandle expected, ImageHandle actual) {
  ImageView a(expected), b(actual);
  if (!a.valid() || !b.valid()) return ::testing::AssertionFailure() << "invalid image";
  // Equal dimensions have to be settled first, because the row comparison below uses the size of a
  // for both images.
  if (a.width() != b.width() || a.height() != b.height() || a.bits() != b.bits())
    return ::testing::AssertionFailure()
           << "size " << b.width() << "x" << b.height() << "x" << b.bits() << ", expected "
           << a.width() << "x" << a.height() << "x" << a.bits();
  if (imageColorSpace(expected) != imageColorSpace(actual))
    return ::testing::AssertionFailure() << "colour space " << imageColorSpace(actual)
                                         << ", expected " << imageColorSpace(expected);
  // The counts are compared before the bytes, so memcmp never runs past the shorter table.
  uint32_t entries = dibTableEntries(a.header());
  if (entries != dibTableEntries(b.header()) ||
      std::memcmp(a.table(), b.table(), entries * 4) != 0)
    return ::testing::AssertionFailure() << "colour tables differ";
  // Rounded up to whole bytes, so unused low bits in the last byte are compared too, while the
  // padding after it is not.
  const size_t used = (size_t(a.width()) * a.bits() + 7) / 8;
  for (int32_t y = 0; y < a.height(); ++y)
    if (std::memcmp(a.row(y), b.row(y), used) != 0)
      return ::testing::AssertionFailure() << "row " << y << " differs";
  return ::testing::AssertionSuccess();
}

int32_t save(ImageHandle image, const std::string& path, int32_t format, int32_t variant,
             int32_t colorSpaceWord) {
  SaveDescriptor desc;
  if (!ImgSaveInit(&desc, 0, image, 0, kSaveSourceImage)) return 0;
  desc.colorSpace = colorSpaceWord;
  // The chain stops at the first refusal, so nothing is written after a failed setting, and the
  // release below runs either way. For BMP the variant is passed on a second time as the option.
  int32_t ok = ImgSaveSetFormat(&desc, format, variant) &&
               (format != kFormatBmp || ImgSaveSetBmpOption(&desc, variant, 0)) &&
               ImgSaveWrite(path.c_str(), &desc);
  ImgSaveRelease(&desc);
  return ok;
}

int32_t saveTiff(ImageHandle image, const std::string& path, int32_t compression) {
  SaveDescriptor desc;
  if (!ImgSaveInit(&desc, 0, image, 0, kSaveSourceImage)) return 0;
  // Always little-endian; the test of the byte order word fills its own descriptor for that
  // reason.
  int32_t ok = ImgSaveSetTiff(&desc, compression, 0, kTiffLittleEndian, 0, 0, 0, 0, 0, 0) &&
               ImgSaveWrite(path.c_str(), &desc);
  ImgSaveRelease(&desc);
  return ok;
}

// Ten times the logarithm of 255 squared over the mean squared error: if every sample is off by
// one, the result is about 48 dB.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Two empty arrays score 0 as well, so images that both failed to load cannot pass a quality
  // limit.
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  // Equal arrays would divide by zero below; 99 lies above the limits the tests ask for.
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

#ifndef _WIN32
// Converts into a second file beside the first and reads that back. A failed conversion gives an
// empty array, so comparing it with real pixels fails the test.
std::vector<uint8_t> magickRgb8(const std::string& path) {
  const std::string out = path + ".magick.rgb";
  const std::string command = "/usr/bin/convert '" + path + "' -depth 8 'rgb:" + out + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return readBytes(out);
}
#endif

}  // namespace filetest
