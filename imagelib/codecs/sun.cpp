// Sun Raster: 1, 8, 24 and 32 bits, standard, RGB-order and run-length
// (byte-encoded) files, with or without an RGB colour map.  Writes
// standard uncompressed files.
#include <algorithm>
#include <cstring>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

constexpr uint32_t kMagic = 0x59A66A95;
constexpr size_t kHeaderBytes = 32;
enum : uint32_t { kTypeOld = 0, kTypeStandard = 1, kTypeByteEncoded = 2, kTypeRgb = 3 };
// A kMapRaw map is not interpreted, but its length still counts when the pixels are located.
enum : uint32_t { kMapNone = 0, kMapRgb = 1, kMapRaw = 2 };

struct SunHeader {
  uint32_t width = 0, height = 0, depth = 0, length = 0, type = 0, mapType = 0, mapLength = 0;
  ColorSpaceCode space = kColorNone;
  RgbQuad table[256] = {};
  uint32_t tableEntries = 0;
};

// 1-bit images without a map: 0 is white, 1 black.
const RgbQuad kBitmapTable[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};

// Checks the eight header words and settles the image kind and colour table, so infoSun and
// decodeSun accept the same headers.
bool parseHeader(Bytes b, SunHeader* h) {
  ByteReader r(b);
  if (r.be32() != kMagic) return false;
  h->width = r.be32();
  h->height = r.be32();
  h->depth = r.be32();
  h->length = r.be32();
  h->type = r.be32();
  h->mapType = r.be32();
  h->mapLength = r.be32();
  // r.ok() comes first: it establishes that the 32 header bytes exist, without which b.size -
  // kHeaderBytes could wrap around.
  if (!r.ok() || h->width == 0 || h->height == 0 || h->width > uint32_t(kMaxDimension) ||
      h->height > uint32_t(kMaxDimension) || h->type > kTypeRgb || h->mapType > kMapRaw ||
      h->mapLength > b.size - kHeaderBytes)
    return false;
  switch (h->depth) {
    case 1: h->space = kColorMono; break;
    case 8: h->space = kColorIndexed; break;
    case 24:
    case 32: h->space = kColorRgb24; break;
    default: return false;
  }
  if (h->depth <= 8) {
    const uint32_t full = 1u << h->depth;
    if (h->mapType == kMapRgb && h->mapLength >= 3) {
      // The map is stored as all reds, all greens, all blues. A 48-byte map has 16 entries, with
      // green starting at byte 16 and blue at 32; bytes beyond the full palette size are not used.
      const uint32_t entries = std::min(h->mapLength / 3, full);
      const uint8_t* map = b.data + kHeaderBytes;
      const uint32_t third = h->mapLength / 3;
      for (uint32_t i = 0; i < entries; ++i) h->table[i] = quad(map[i], map[third + i], map[2 * third + i]);
      // The table is declared full even for a short map, so a pixel index beyond the map finds a
      // zeroed entry.
      h->tableEntries = full;
    } else if (h->depth == 1) {
      std::copy(kBitmapTable, kBitmapTable + 2, h->table);
      h->tableEntries = 2;
    } else {
      setGrayRamp(h->table, 256);
      h->tableEntries = 256;
    }
    // An 8-bit file whose map is just a grey ramp is treated as grayscale, the same as one with no
    // map.
    if (h->depth == 8 && isGrayRamp(h->table, 256)) h->space = kColorGrayscale;
  }
  return true;
}

// The pixel bytes, run-length data expanded: rows of the depth padded to
// 16 bits.
bool readPixels(Bytes b, const SunHeader& h, uint32_t rowBytes, std::vector<uint8_t>* pixels) {
  // The size comes from the dimensions; the header's length field is not consulted.
  const uint64_t total = uint64_t(rowBytes) * h.height;
  if (total > kMaxImageBytes) return false;
  pixels->resize(size_t(total));
  ByteReader r({b.data + kHeaderBytes + h.mapLength, b.size - kHeaderBytes - h.mapLength});
  if (h.type != kTypeByteEncoded) return r.bytes(pixels->data(), size_t(total));
  size_t out = 0;
  while (out < total) {
    uint8_t c = r.u8();
    size_t count = 1;
    // 0x80 is the escape byte: 80 00 stands for a single 80, and 80 04 41 for five bytes of 41.
    // Other bytes stand for themselves.
    if (c == 0x80) {
      const uint8_t n = r.u8();
      if (n != 0) {
        count = size_t(n) + 1;
        c = r.u8();
      }
    }
    if (!r.ok()) return false;
    // Runs may cross row boundaries, because the image is unpacked as one stream, but may not pass
    // its end.
    if (count > total - out) return false;
    std::memset(pixels->data() + out, c, count);
    out += count;
  }
  return true;
}

}  // namespace

bool sniffSun(Bytes b) {
  // The first byte is widened to unsigned before the shift, as a value of 0x80 or more would
  // overflow a signed int.
  return b.size >= 4 && (uint32_t(b.data[0]) << 24 | b.data[1] << 16 | b.data[2] << 8 | b.data[3]) == kMagic;
}

bool infoSun(Bytes b, ImageFileInfo* info) {
  SunHeader h;
  if (!parseHeader(b, &h)) return false;
  // Reports the stored depth, so a 32-bit file shows 32 although it decodes to a 24-bit image.
  describe(info, kFormatSunRaster, pictureOf(h), int32_t(h.depth), h.type == kTypeByteEncoded);
  return true;
}

ImageHandle decodeSun(Bytes b, ProgressReporter& progress, int32_t) {
  SunHeader h;
  if (!parseHeader(b, &h)) return nullptr;
  uint32_t rowBytes;
  if (!packedBytes(h.width, h.depth, &rowBytes)) return nullptr;
  // File rows are padded to an even length: 3 pixels of 24 bits take 9 bytes and occupy 10.
  rowBytes += rowBytes & 1;
  OwnedImage image(createImage(pictureOf(h)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  std::vector<uint8_t> pixels;
  if (!progress.start(int32_t(h.height)) || !readPixels(b, h, rowBytes, &pixels)) return nullptr;
  const uint32_t step = h.depth / 8;
  // 32-bit pixels carry a pad byte first; RGB-type files store R first.
  const uint32_t skip = h.depth == 32 ? 1 : 0;
  const bool rgbOrder = h.type == kTypeRgb;
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* in = pixels.data() + size_t(y) * rowBytes;
    uint8_t* out = view.row(int32_t(y));
    if (h.depth <= 8) {
      // Copies only the bytes that hold pixels, leaving out the file's row padding.
      std::memcpy(out, in, (size_t(h.width) * h.depth + 7) / 8);
    } else {
      for (uint32_t x = 0; x < h.width; ++x) {
        const uint8_t* p = in + x * step + skip;
        uint8_t* q = out + 3 * x;
        // The image keeps blue first, so only RGB-type files need their outer components swapped.
        if (rgbOrder)
          q[0] = p[2], q[1] = p[1], q[2] = p[0];
        else
          q[0] = p[0], q[1] = p[1], q[2] = p[2];
      }
    }
    if (!progress.advanceTo(int32_t(y + 1))) return nullptr;
  }
  if (!progress.end()) return nullptr;
  return image.release();
}

// Accepts mono, palette, grayscale and RGB kinds. 4-bit palettes are widened to 8 bits, and rows
// are assembled in a line buffer so padding can be added.
bool encodeSun(const EncodeSource& src, const SaveOptions& options, Output* out) {
  const ImageView& v = src.view;
  const uint32_t w = uint32_t(v.width()), h = uint32_t(v.height());
  uint32_t depth;
  if (src.space == kColorMono) depth = 1;
  else if (src.space == kColorIndexed4 || src.space == kColorIndexed || src.space == kColorGrayscale) depth = 8;
  else if (src.space == kColorRgb24 || src.space == kColorRgb32 || src.space == kColorRgb555 ||
           src.space == kColorRgb565) depth = 24;
  else return false;
  uint32_t rowBytes;
  if (!packedBytes(w, depth, &rowBytes)) return false;
  rowBytes += rowBytes & 1;
  // Black-and-white bitmaps go without a map (1 = black), as readers expect.
  bool blackFirst = false;
  const bool bitmap = depth == 1 && isBlackWhite(v.table(), &blackFirst);
  // An 8-bit file gets a full 256-entry map even when the image has 16 colours; the remaining
  // entries are black.
  const uint32_t entries = bitmap ? 0 : depth == 1 ? 2 : depth == 8 ? 256 : 0;
  RgbQuad table[256] = {};
  // Grayscale uses a generated ramp instead of the image's own table, so the pixel bytes are
  // written as grey levels.
  if (src.space == kColorGrayscale)
    setGrayRamp(table, 256);
  else if (entries)
    std::copy(v.table(), v.table() + (1u << v.bits()), table);
  putBe32(out, kMagic);
  putBe32(out, w);
  putBe32(out, h);
  putBe32(out, depth);
  putBe32(out, uint32_t(uint64_t(rowBytes) * h));
  putBe32(out, kTypeStandard);
  putBe32(out, entries ? kMapRgb : kMapNone);
  putBe32(out, entries * 3);
  for (int c = 0; c < 3; ++c)
    for (uint32_t i = 0; i < entries; ++i)
      out->push_back(c == 0 ? table[i].red : c == 1 ? table[i].green : table[i].blue);
  std::vector<uint8_t> line(rowBytes), rgb(size_t(w) * 3);
  for (uint32_t y = 0; y < h; ++y) {
    // The buffer is reused, so clearing it keeps the padding byte zero.
    std::fill(line.begin(), line.end(), 0);
    const uint8_t* row = v.row(int32_t(y));
    if (depth == 1) {
      // Without a map 1 means black, so an image whose entry 0 is black must have its bits
      // inverted.
      for (uint32_t i = 0; i < (w + 7) / 8; ++i) line[i] = blackFirst ? uint8_t(~row[i]) : row[i];
      // Clears the unused low bits, which the inversion may have set. For width 10 the mask on the
      // second byte is C0, keeping its top 2 bits.
      if (w % 8) line[(w - 1) / 8] &= uint8_t(0xFF << (8 - w % 8));
    } else if (depth == 8) {
      for (uint32_t x = 0; x < w; ++x) line[x] = uint8_t(getIndex(row, int32_t(x), v.bits()));
    } else {
      // rowToRgb gives red first, while a standard file stores blue first, so the components are
      // reversed below.
      rowToRgb(v, src.space, int32_t(y), rgb.data());
      for (uint32_t x = 0; x < w; ++x)
        line[3 * x] = rgb[3 * x + 2], line[3 * x + 1] = rgb[3 * x + 1], line[3 * x + 2] = rgb[3 * x];
    }
    putBytes(out, line.data(), rowBytes);
    if (options.progress && !options.progress->advanceTo(int32_t(y + 1))) return false;
  }
  return true;
}

}  // namespace imagelib::codec
