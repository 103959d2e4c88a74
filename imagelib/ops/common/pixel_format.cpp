/*
 * Classifies an image by its header and colour table, and supplies the layout facts and
 * conversions that follow from that class. pixelKind comes first: its result selects the sample
 * layout and channel order, and tells unpack16 and pack16 where the green and red bits lie.
 * createLike works from the source header instead and leaves the pixels of the new image for the
 * caller to write.
 */
#include "pixel_format.h"

#include <algorithm>
#include <cstring>

namespace imagelib::ops {

Kind pixelKind(const ImageView& view) {
  if (!view.valid()) return Kind::Unsupported;
  switch (view.header().biCompression) {
    case kCompressGray16: return view.bits() == 16 ? Kind::Gray16 : Kind::Unsupported;
    case kCompressRgb48: return view.bits() == 48 ? Kind::Rgb48 : Kind::Unsupported;
    case kCompressCmyk: return view.bits() == 32 ? Kind::Cmyk : Kind::Unsupported;
    case kCompressLab: return view.bits() == 24 ? Kind::Lab : Kind::Unsupported;
    case kCompressBitfields: {
      if (view.bits() != 16) return Kind::Unsupported;
      // With bitfields the table area holds three 32-bit masks (red, green, blue) in place of
      // colours; only the 5-6-5 and 5-5-5 layouts are accepted.
      const auto* masks = reinterpret_cast<const uint32_t*>(view.table());
      if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) return Kind::Rgb565;
      if (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) return Kind::Rgb555;
      return Kind::Unsupported;
    }
    case kCompressRgb: break;
    default: return Kind::Unsupported;
  }
  switch (view.bits()) {
    case 1: return Kind::Mono;
    case 4: return Kind::Index4;
    case 8: {
      const RgbQuad* t = view.table();
      if (dibTableEntries(view.header()) != 256) return Kind::Index8;
      // Gray8 needs entry i to be the gray i, so that an index is itself a brightness. A reversed
      // gray ramp stays Index8.
      for (int i = 0; i < 256; ++i)
        if (t[i].red != i || t[i].green != i || t[i].blue != i) return Kind::Index8;
      return Kind::Gray8;
    }
    case 16: return Kind::Rgb555;
    case 24: return Kind::Rgb24;
    case 32: return Kind::Rgb32;
    default: return Kind::Unsupported;
  }
}

SampleLayout sampleLayout(Kind kind) {
  switch (kind) {
    case Kind::Gray8: return {1, 1, 255};
    case Kind::Rgb24:
    case Kind::Lab: return {3, 1, 255};
    case Kind::Rgb32:
    case Kind::Cmyk: return {4, 1, 255};
    case Kind::Gray16: return {1, 2, 65535};
    case Kind::Rgb48: return {3, 2, 65535};
    default: return {0, 0, 0};
  }
}

RgbOrder rgbOrder(Kind kind) {
  switch (kind) {
    case Kind::Rgb24:
    // Positions follow storage order: 24 and 32-bit pixels hold blue first, 48-bit ones red first.
    case Kind::Rgb32: return {2, 1, 0};
    case Kind::Rgb48: return {0, 1, 2};
    default: return {-1, -1, -1};
  }
}

namespace {
// The top bits refill the low ones so full scale stays full: 31 gives 248 | 7 = 255, and 16 gives
// 128 | 4 = 132.
inline uint8_t expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t expand6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }
// Adding 127 before dividing by 255 rounds to nearest, so an expanded value returns to its origin:
// 132 gives (4092 + 127) / 255 = 16.
inline uint32_t to5(uint32_t v) { return (v * 31 + 127) / 255; }
inline uint32_t to6(uint32_t v) { return (v * 63 + 127) / 255; }
}  // namespace

void unpack16(const uint8_t* src, uint8_t* bgr, int32_t width, Kind kind) {
  for (int32_t x = 0; x < width; ++x) {
    uint32_t p = uint32_t(src[2 * x]) | (uint32_t(src[2 * x + 1]) << 8);
    if (kind == Kind::Rgb565) {
      bgr[3 * x] = expand5(p & 31);
      bgr[3 * x + 1] = expand6((p >> 5) & 63);
      bgr[3 * x + 2] = expand5((p >> 11) & 31);
    } else {
      bgr[3 * x] = expand5(p & 31);
      bgr[3 * x + 1] = expand5((p >> 5) & 31);
      bgr[3 * x + 2] = expand5((p >> 10) & 31);
    }
  }
}

void pack16(const uint8_t* bgr, uint8_t* dst, int32_t width, Kind kind) {
  for (int32_t x = 0; x < width; ++x) {
    uint32_t b = to5(bgr[3 * x]), r = to5(bgr[3 * x + 2]);
    uint32_t p = kind == Kind::Rgb565 ? (r << 11) | (to6(bgr[3 * x + 1]) << 5) | b
                                      : (r << 10) | (to5(bgr[3 * x + 1]) << 5) | b;
    dst[2 * x] = uint8_t(p);
    dst[2 * x + 1] = uint8_t(p >> 8);
  }
}

ImageHandle createLike(const ImageView& source, int32_t width, int32_t height) {
  const DibHeader& h = source.header();
  DibHeader n = h;
  n.biWidth = width;
  n.biHeight = height;
  // Palette depths get the source's table length as an explicit count, which keeps the new table
  // the same size.
  n.biClrUsed = h.biBitCount <= 8 ? dibTableEntries(h) : 0;
  n.biClrImportant = 0;
  if (h.biCompression == kCompressRle4 || h.biCompression == kCompressRle8) return nullptr;
  uint32_t total = dibTotalBytes(n);
  if (total == 0) return nullptr;
  uint32_t tableBytes = dibTableEntries(n) * 4;
  n.biSizeImage = total - sizeof(DibHeader) - tableBytes;
  ImageHandle image = memAlloc(total);
  if (!image) return nullptr;
  auto* bytes = static_cast<uint8_t*>(memLock(image));
  std::memcpy(bytes, &n, sizeof n);
  std::memcpy(bytes + sizeof n, source.table(), tableBytes);
  memUnlock(image);
  return image;
}

}  // namespace imagelib::ops
