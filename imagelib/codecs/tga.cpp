// Truevision TGA: colour-mapped, true-colour and gray, raw or run-length,
// any origin corner.  Writes raw files with the origin at the top left.
#include <algorithm>
#include <cstring>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

// The fixed header is followed by the optional ID field, the colour map and the pixels, in that
// order; parseHeader derives its offsets from this.
constexpr size_t kHeaderBytes = 18;
// Descriptor bits. With kTopOrigin clear the first stored row is the bottom one; with kRightOrigin
// set each stored row runs from right to left.
constexpr uint8_t kTopOrigin = 0x20, kRightOrigin = 0x10;

// After parseHeader succeeds, both offsets count from the start of the file and lie within it, and
// table is indexed directly by pixel value.
struct TgaHeader {
  uint8_t idLength = 0, mapType = 0, type = 0, mapEntryBits = 0, depth = 0, descriptor = 0;
  uint16_t mapFirst = 0, mapLength = 0;
  uint32_t width = 0, height = 0;
  size_t mapOffset = 0, dataOffset = 0;
  ColorSpaceCode space = kColorNone;
  RgbQuad table[256] = {};
  uint32_t tableEntries = 0;
};

// Rounds up, so 15 bits take (15 + 7) / 8 = 2 bytes, the same as 16.
uint32_t bytesOf(uint8_t bits) { return (bits + 7u) / 8; }

// A 15/16-bit A1R5G5B5 value as an RGB quad.
RgbQuad from555(uint32_t v) {
  // Repeats the top three bits at the bottom so that full intensity stays full: 31 gives 248 | 7 =
  // 255, and 16 gives 128 | 4 = 132. A plain shift would stop at 248.
  auto scale = [](uint32_t c) { return uint8_t((c << 3) | (c >> 2)); };
  return quad(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31));
}

// TGA has no signature at its start, so these checks are also the whole format test behind
// sniffTga. Loosening one lets more unrelated data pass as TGA.
bool parseHeader(Bytes b, TgaHeader* h) {
  ByteReader r(b);
  h->idLength = r.u8();
  h->mapType = r.u8();
  h->type = r.u8();
  h->mapFirst = r.le16();
  h->mapLength = r.le16();
  h->mapEntryBits = r.u8();
  r.skip(4);  // origin
  h->width = r.le16();
  h->height = r.le16();
  h->depth = r.u8();
  h->descriptor = r.u8();
  // One look at r.ok() after the last read covers every field above it.
  if (!r.ok() || h->mapType > 1 || h->width == 0 || h->height == 0) return false;
  // Bit 3 marks run-length data; without it types 9 to 11 become 1 to 3, so type 10 is handled as
  // true-colour 2.
  const uint8_t base = h->type & ~8;
  if ((h->type & 8 && h->type > 11) || base < 1 || base > 3) return false;
  h->mapOffset = kHeaderBytes + h->idLength;
  // The map is measured whatever the image type, because a true-colour file may carry one that has
  // to be stepped over to reach the pixels.
  const uint64_t mapBytes = h->mapType ? uint64_t(h->mapLength) * bytesOf(h->mapEntryBits) : 0;
  h->dataOffset = size_t(h->mapOffset + mapBytes);
  // This bound also keeps the palette loop below inside the buffer.
  if (h->dataOffset > b.size) return false;
  switch (base) {
    case 1:
      if (h->mapType != 1 || h->depth != 8) return false;
      if (h->mapEntryBits != 15 && h->mapEntryBits != 16 && h->mapEntryBits != 24 && h->mapEntryBits != 32)
        return false;
      // Keeps every mapFirst + i below the 256 entries of table.
      if (uint32_t(h->mapFirst) + h->mapLength > 256) return false;
      h->space = kColorIndexed;
      break;
    case 2:
      if (h->depth == 15 || h->depth == 16) h->space = kColorRgb555;
      else if (h->depth == 24) h->space = kColorRgb24;
      else if (h->depth == 32) h->space = kColorRgb32;
      else return false;
      break;
    default:
      if (h->depth != 8 && h->depth != 16) return false;
      h->space = kColorGrayscale;
      break;
  }
  if (h->space == kColorIndexed) {
    const uint8_t* p = b.data + h->mapOffset;
    const uint32_t entry = bytesOf(h->mapEntryBits);
    // Entries land at their own index: mapFirst 16 with mapLength 4 fills table[16] to table[19],
    // and the rest stay zero. Bytes are stored blue, green, red; the fourth byte of a 32-bit entry
    // is skipped.
    for (uint32_t i = 0; i < h->mapLength; ++i, p += entry) {
      RgbQuad& q = h->table[h->mapFirst + i];
      q = entry == 2 ? from555(uint32_t(p[0] | p[1] << 8)) : quad(p[2], p[1], p[0]);
    }
    h->tableEntries = 256;
  } else if (h->space == kColorGrayscale) {
    setGrayRamp(h->table, 256);
    h->tableEntries = 256;
  }
  return true;
}

// Pixels in file order (rows as stored), run-length packets expanded;
// packets may run on from one row into the next, not past the image.
bool readPixels(Bytes b, const TgaHeader& h, std::vector<uint8_t>* pixels) {
  const uint32_t bpp = bytesOf(h.depth);
  // Needs 64 bits: 65535 x 65535 pixels of 4 bytes come to about 17 billion. The limit is tested
  // before the buffer is sized from header values.
  const uint64_t total = uint64_t(h.width) * h.height * bpp;
  if (total > kMaxImageBytes) return false;
  pixels->resize(size_t(total));
  ByteReader r({b.data + h.dataOffset, b.size - h.dataOffset});
  if (!(h.type & 8)) return r.bytes(pixels->data(), size_t(total));
  size_t out = 0;
  while (out < total) {
    const uint8_t packet = r.u8();
    // The low seven bits hold the count less one: 0x83 repeats one value four times, 0x03 is
    // followed by four literal pixels.
    const size_t count = (packet & 0x7F) + 1u;
    // Guards both copies below. Since out never passes total, the subtraction cannot wrap.
    if (!r.ok() || count * bpp > total - out) return false;
    if (packet & 0x80) {
      // Four bytes are enough because parseHeader accepts no depth above 32.
      uint8_t value[4];
      if (!r.bytes(value, bpp)) return false;
      for (size_t i = 0; i < count; ++i, out += bpp) std::memcpy(pixels->data() + out, value, bpp);
    } else {
      if (!r.bytes(pixels->data() + out, count * bpp)) return false;
      out += count * bpp;
    }
  }
  return true;
}

}  // namespace

bool sniffTga(Bytes b) {
  TgaHeader h;
  return b.size >= kHeaderBytes && parseHeader(b, &h);
}

bool infoTga(Bytes b, ImageFileInfo* info) {
  TgaHeader h;
  if (!parseHeader(b, &h)) return false;
  // Gray with alpha loads as plain gray.
  describe(info, kFormatTga, pictureOf(h), h.space == kColorGrayscale ? 8 : h.depth, (h.type & 8) != 0);
  return true;
}

ImageHandle decodeTga(Bytes b, ProgressReporter& progress, int32_t) {
  TgaHeader h;
  if (!parseHeader(b, &h)) return nullptr;
  // Created before the pixels are expanded, so a picture that cannot be held fails early. The
  // handle stays with OwnedImage until release() at the end, which covers a cancelled load too.
  OwnedImage image(createImage(pictureOf(h)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  std::vector<uint8_t> pixels;
  if (!progress.start(int32_t(h.height)) || !readPixels(b, h, &pixels)) return nullptr;
  // The two sizes differ for gray with alpha: bpp is 2 and outBpp is 1.
  const uint32_t bpp = bytesOf(h.depth), outBpp = view.bits() / 8;
  const bool top = (h.descriptor & kTopOrigin) != 0, right = (h.descriptor & kRightOrigin) != 0;
  for (uint32_t fileRow = 0; fileRow < h.height; ++fileRow) {
    const uint8_t* in = pixels.data() + size_t(fileRow) * h.width * bpp;
    // With a bottom origin and height 4, stored row 0 goes to image row 3.
    uint8_t* out = view.row(int32_t(top ? fileRow : h.height - 1 - fileRow));
    for (uint32_t x = 0; x < h.width; ++x) {
      const uint8_t* p = in + size_t(right ? h.width - 1 - x : x) * bpp;
      uint8_t* q = out + size_t(x) * outBpp;
      if (h.space == kColorRgb555) {
        // Clears bit 15, which is not part of the colour: 0xFFFF becomes 0x7FFF.
        q[0] = p[0], q[1] = p[1] & 0x7F;
      } else {
        std::memcpy(q, p, outBpp);  // gray+alpha keeps the gray byte
      }
    }
    if (!progress.advanceTo(int32_t(fileRow + 1))) return nullptr;
  }
  if (!progress.end()) return nullptr;
  return image.release();
}

bool encodeTga(const EncodeSource& src, const SaveOptions& options, Output* out) {
  const ImageView& v = src.view;
  const int32_t w = v.width();
  // The header keeps both dimensions in 16-bit fields.
  if (w > 0xFFFF || v.height() > 0xFFFF) return false;
  uint8_t type, depth;
  const bool indexed = src.space == kColorMono || src.space == kColorIndexed4 || src.space == kColorIndexed;
  if (indexed) type = 1, depth = 8;
  else if (src.space == kColorGrayscale) type = 3, depth = 8;
  else if (src.space == kColorRgb555) type = 2, depth = 16;
  else if (src.space == kColorRgb32) type = 2, depth = 32;
  else if (src.space == kColorRgb24 || src.space == kColorRgb565) type = 2, depth = 24;
  else return false;
  const uint32_t entries = indexed ? 1u << v.bits() : 0;
  // Fields follow the order parseHeader reads them in. Unsupported colour spaces have returned by
  // now, so nothing is appended for them.
  out->push_back(0);
  out->push_back(indexed ? 1 : 0);
  out->push_back(type);
  putLe16(out, 0);
  putLe16(out, entries);
  out->push_back(indexed ? 24 : 0);
  putLe32(out, 0);
  putLe16(out, uint32_t(w));
  putLe16(out, uint32_t(v.height()));
  out->push_back(depth);
  // Rows top-down: some readers get bottom-up files upside down.
  out->push_back(uint8_t((depth == 32 ? 8 : 0) | kTopOrigin));
  for (uint32_t i = 0; i < entries; ++i)
    out->push_back(v.table()[i].blue), out->push_back(v.table()[i].green), out->push_back(v.table()[i].red);
  std::vector<uint8_t> rgb(size_t(w) * 3);
  for (int32_t y = 0; y < v.height(); ++y) {
    const uint8_t* row = v.row(y);
    // Indices of 1 and 4 bits are widened to a byte each, matching the depth of 8 in the header.
    if (indexed && v.bits() < 8) {
      for (int32_t x = 0; x < w; ++x) out->push_back(uint8_t(getIndex(row, x, v.bits())));
    } else if (src.space == kColorRgb565) {
      // 5-6-5 pixels have no TGA depth of their own, so they go out as 24-bit, with red and blue
      // swapped into file order.
      rowToRgb(v, src.space, y, rgb.data());
      for (int32_t x = 0; x < w; ++x)
        out->push_back(rgb[3 * x + 2]), out->push_back(rgb[3 * x + 1]), out->push_back(rgb[3 * x]);
    } else {
      // Leaves out the row padding: 5 pixels of 24 bits write 15 bytes of a 16-byte row.
      putBytes(out, row, size_t(w) * depth / 8);
    }
    if (options.progress && !options.progress->advanceTo(y + 1)) return false;
  }
  return true;
}

}  // namespace imagelib::codec
