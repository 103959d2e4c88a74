// Windows and OS/2 bitmaps: every header size, 1-32 bits, RLE4/RLE8,
// bit fields.  Writing: Windows 1-32 bits (RLE8 on request), OS/2 1.x.
#include <algorithm>
#include <cstring>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kOs2v2HeaderBytes = 64;

// The header in one form for all variants. After parseHeader succeeds, height is positive with the
// direction in topDown, and tableEntries is 0 above 8 bits. The defaults serve headers too short
// to hold a field.
struct BmpHeader {
  int32_t width = 0;
  int32_t height = 0;
  bool topDown = false;
  uint16_t bits = 0;
  uint32_t compression = kCompressRgb;
  uint32_t masks[3] = {0, 0, 0};
  uint32_t tableEntries = 0;
  RgbQuad table[256] = {};
  uint32_t pixelOffset = 0;
  int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
  ColorSpaceCode space = kColorNone;
};

bool masksAre(const uint32_t* m, uint32_t r, uint32_t g, uint32_t b) {
  return m[0] == r && m[1] == g && m[2] == b;
}

// The colour space an image of these bits and masks is loaded as.
ColorSpaceCode loadedSpace(const BmpHeader& h) {
  switch (h.bits) {
    case 1: return kColorMono;
    case 4: return kColorIndexed4;
    case 8: return isGrayRamp(h.table, h.tableEntries) ? kColorGrayscale : kColorIndexed;
    // The two common mask layouts keep 16 bits per pixel. Any other layout is loaded as 24 bits
    // and converted row by row in decodeBmp.
    case 16: return masksAre(h.masks, 0xF800, 0x07E0, 0x001F) ? kColorRgb565
                    : masksAre(h.masks, 0x7C00, 0x03E0, 0x001F) ? kColorRgb555
                                                                 : kColorRgb24;
    case 24: return kColorRgb24;
    // Other mask orders also end up here, because decodeBmp rearranges their channels to the usual
    // order.
    case 32: return kColorRgb32;
    default: return kColorNone;
  }
}

// Each channel needs at least one bit, and no bit may belong to two channels.
bool validMasks(const uint32_t* m) {
  for (int i = 0; i < 3; ++i)
    if (m[i] == 0) return false;
  return (m[0] & m[1]) == 0 && (m[0] & m[2]) == 0 && (m[1] & m[2]) == 0;
}

// Reads the headers and the colour table and settles every value the decoder relies on. The steps
// build on each other: masks and table must be complete before loadedSpace can choose a colour
// space. On false the contents of h are not to be used.
bool parseHeader(Bytes bytes, BmpHeader* h) {
  ByteReader r(bytes);
  if (r.u8() != 'B' || r.u8() != 'M') return false;
  // Skips the file size and the two reserved words, so neither is checked.
  r.skip(8);
  uint32_t offset = r.le32();
  uint32_t headerBytes = r.le32();
  if (!r.ok()) return false;
  const bool core = headerBytes == kCoreHeaderBytes;
  uint16_t planes;
  if (core) {
    // The 12-byte header has unsigned 16-bit sizes, so such a file cannot be top-down.
    h->width = r.le16();
    h->height = r.le16();
    planes = r.le16();
    h->bits = r.le16();
  } else {
    // 16 bytes are the least that hold the header size, width, height, planes and depth (4 + 4 + 4
    // + 2 + 2).
    if (headerBytes < 16 || headerBytes > 4096) return false;
    h->width = int32_t(r.le32());
    h->height = int32_t(r.le32());
    planes = r.le16();
    h->bits = r.le16();
    if (headerBytes >= 20) h->compression = r.le32();
    uint32_t clrUsed = 0;
    // The colour count ends at byte 36 of the header; a shorter header leaves it 0, which later
    // means a full table.
    if (headerBytes >= 36) {
      r.skip(4);  // biSizeImage: often 0 or wrong, never trusted
      h->xPelsPerMeter = int32_t(r.le32());
      h->yPelsPerMeter = int32_t(r.le32());
      clrUsed = r.le32();
    }
    h->tableEntries = clrUsed;
    // OS/2 2.x reuses compression 3 and 4 for Huffman and RLE24.
    if (headerBytes == kOs2v2HeaderBytes && h->compression >= kCompressBitfields) return false;
    if (h->compression == kCompressBitfields) {
      // Byte 54 is right for both layouts: the masks follow a 40-byte header, and in longer
      // headers they are the fields after the first 40 bytes.
      r.seek(kFileHeaderBytes + 40);
      for (uint32_t& m : h->masks) m = r.le32();
      if (!validMasks(h->masks)) return false;
    }
  }
  if (!r.ok() || planes != 1 || h->width <= 0) return false;
  if (h->height < 0) {
    // The lowest 32-bit value has no positive counterpart, so negating it would overflow.
    if (h->height == INT32_MIN) return false;
    h->height = -h->height;
    h->topDown = true;
  }
  if (h->height == 0 || h->width > kMaxDimension || h->height > kMaxDimension) return false;

  switch (h->compression) {
    case kCompressRgb: break;
    // Run-length data is accepted only at its own depth and only bottom-up, as decodeRle counts
    // rows from the bottom.
    case kCompressRle8: if (h->bits != 8 || h->topDown) return false; break;
    case kCompressRle4: if (h->bits != 4 || h->topDown) return false; break;
    case kCompressBitfields: if (h->bits != 16 && h->bits != 32) return false; break;
    default: return false;
  }
  // Files without bit fields get their implied masks here, so that later code can test masks the
  // same way for every file.
  if (h->compression == kCompressRgb && h->bits == 16)
    h->masks[0] = 0x7C00, h->masks[1] = 0x03E0, h->masks[2] = 0x001F;
  if (h->compression == kCompressRgb && h->bits == 32)
    h->masks[0] = 0xFF0000, h->masks[1] = 0xFF00, h->masks[2] = 0xFF;

  // With a 40-byte header the table starts at 14 + 40 = 54, or at 66 when three masks follow the
  // header.
  const uint32_t tableStart = kFileHeaderBytes + headerBytes +
                              (h->compression == kCompressBitfields && headerBytes == 40 ? 12 : 0);
  if (h->bits <= 8) {
    const uint32_t full = 1u << h->bits;
    // Zero means a full table, and a count above 2^bits is cut to it, which also keeps the loop
    // inside the 256 entries.
    if (h->tableEntries == 0 || h->tableEntries > full) h->tableEntries = full;
    const uint32_t entryBytes = core ? 3 : 4;
    // Files whose table is shorter than the header claims: keep what fits
    // before the pixels.
    if (offset > tableStart && (offset - tableStart) / entryBytes < h->tableEntries)
      h->tableEntries = (offset - tableStart) / entryBytes;
    r.seek(tableStart);
    for (uint32_t i = 0; i < h->tableEntries; ++i) {
      uint8_t b = r.u8(), g = r.u8(), red = r.u8();
      // Entries other than the 3-byte core ones carry a fourth, unused byte.
      if (!core) r.u8();
      h->table[i] = quad(red, g, b);
    }
    if (!r.ok()) return false;
  } else if (h->bits != 16 && h->bits != 24 && h->bits != 32) {
    return false;
  } else {
    h->tableEntries = 0;  // a colour table of a true-colour file is only a display hint
  }
  h->pixelOffset = offset >= tableStart && offset < bytes.size ? offset : r.pos();
  h->space = loadedSpace(*h);
  return h->space != kColorNone;
}

// One inch is 0.0254 m: 2835 per metre gives 720090 / 10000 = 72. The product is 64 bits wide so
// that it cannot overflow.
int32_t perInch(int32_t perMeter) { return int32_t(int64_t(perMeter) * 254 / 10000); }

// The position and width of a channel mask.
struct MaskShape {
  int shift = 0;
  int width = 0;
};
// Finds the lowest set bit, then counts the ones above it: 0x07E0 gives shift 5 and width 6. An
// empty mask gives shift 32 and width 0, which extract must test before it shifts.
MaskShape shapeOf(uint32_t mask) {
  MaskShape s;
  while (s.shift < 32 && !(mask >> s.shift & 1)) ++s.shift;
  while (s.shift + s.width < 32 && (mask >> (s.shift + s.width) & 1)) ++s.width;
  return s;
}
uint8_t extract(uint32_t v, const MaskShape& s) {
  if (s.width == 0) return 0;
  // The 64-bit one matters for a channel 32 bits wide, where shifting a 32-bit value that far is
  // undefined.
  uint32_t c = (v >> s.shift) & ((1ull << s.width) - 1);
  // Wide channels keep their top eight bits.
  if (s.width >= 8) return uint8_t(c >> (s.width - 8));
  // Replicate the high bits into the low ones so full scale maps to 255.
  uint32_t out = 0;
  // A 5-bit value of 31 is repeated to ten bits, 1023, and the final shift by 2 gives 255; a value
  // of 16 gives 528 and then 132.
  for (int filled = 0; filled < 8; filled += s.width) out = (out << s.width) | c;
  return uint8_t(out >> ((8 + s.width - 1) / s.width * s.width - 8));
}

// Converts one row of 16- or 32-bit masked pixels to B,G,R(,0).
void convertMaskedRow(const BmpHeader& h, const uint8_t* in, uint8_t* out, int outBytes) {
  const MaskShape r = shapeOf(h.masks[0]), g = shapeOf(h.masks[1]), b = shapeOf(h.masks[2]);
  for (int32_t x = 0; x < h.width; ++x) {
    uint32_t v = h.bits == 16 ? uint32_t(in[2 * x] | in[2 * x + 1] << 8)
                              : uint32_t(in[4 * x] | in[4 * x + 1] << 8 | in[4 * x + 2] << 16 |
                                         uint32_t(in[4 * x + 3]) << 24);
    uint8_t* p = out + outBytes * x;
    p[0] = extract(v, b), p[1] = extract(v, g), p[2] = extract(v, r);
    if (outBytes == 4) p[3] = 0;
  }
}

}  // namespace

// Decodes until the end-of-bitmap code and returns true only there; data that runs out first is a
// failure. Each run is checked against the row and the padded width before put writes it. Pixels
// that the codes skip keep what the target already held.
bool decodeRle(Bytes data, bool rle4, const ImageView& target) {
  ByteReader r(data);
  const int32_t w = target.width(), h = target.height();
  const int bits = rle4 ? 4 : 8;
  // Some writers encode the row padding too: runs may reach the padded
  // width; the pixels past the image's width are dropped.
  const int32_t limit = int32_t(target.stride() * 8 / bits);
  int32_t x = 0, row = 0;  // row counted from the bottom
  auto put = [&](uint32_t v) {
    // Pixels in the padding are not stored but still advance x. The row is not checked here, so
    // callers must do that first.
    if (x < w) setIndex(target.row(h - 1 - row), x, bits, v);
    ++x;
  };
  for (;;) {
    uint8_t count = r.u8(), value = r.u8();
    if (!r.ok()) return false;
    if (count > 0) {
      if (row >= h || x + count > limit) return false;
      // In 4-bit runs the two halves of the byte alternate, high half first: count 5 with value
      // 0x12 gives 1, 2, 1, 2, 1.
      for (int i = 0; i < count; ++i) put(rle4 ? (i & 1 ? value & 15 : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        // After the last line the row equals the height. That is allowed, since an end-of-bitmap
        // code may follow, but any further pixels are refused.
        ++row;
        break;
      case 1:  // end of bitmap
        return true;
      case 2: {  // delta
        uint8_t dx = r.u8(), dy = r.u8();
        if (!r.ok() || x + dx > limit || row + dy > h) return false;
        x += dx;
        row += dy;
        break;
      }
      default: {  // absolute run of `value` pixels, padded to a word
        if (row >= h || x + value > limit) return false;
        // Five 4-bit pixels take 3 bytes, and one pad byte makes the skip below 4.
        const uint32_t bytes = rle4 ? (value + 1u) / 2 : value;
        if (r.remaining() < bytes) return false;
        const uint8_t* p = r.here();
        for (int i = 0; i < value; ++i) put(rle4 ? (i & 1 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
        r.skip(bytes + (bytes & 1));
        break;
      }
    }
    if (row > h) return false;
  }
}

bool sniffBmp(Bytes b) { return b.size >= 2 && b.data[0] == 'B' && b.data[1] == 'M'; }

bool infoBmp(Bytes bytes, ImageFileInfo* info) {
  BmpHeader h;
  // Parses with the same rules as decodeBmp, so a header refused here is refused there too. The
  // pixel data is not examined.
  if (!parseHeader(bytes, &h)) return false;
  describe(info, kFormatBmp, pictureOf(h), h.bits,
           h.compression == kCompressRle4 || h.compression == kCompressRle8);
  info->xDpi = perInch(h.xPelsPerMeter);
  info->yDpi = perInch(h.yPelsPerMeter);
  return true;
}

ImageHandle decodeBmp(Bytes bytes, ProgressReporter& progress, int32_t) {
  BmpHeader h;
  if (!parseHeader(bytes, &h)) return nullptr;
  // OwnedImage keeps the image until release at the end, so every early return, a stopped progress
  // report included, frees it.
  OwnedImage image(createImage(pictureOf(h)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  view.header().biXPelsPerMeter = h.xPelsPerMeter;
  view.header().biYPelsPerMeter = h.yPelsPerMeter;
  const Bytes pixels{bytes.data + h.pixelOffset, bytes.size - h.pixelOffset};
  if (!progress.start(h.height)) return nullptr;

  if (h.compression == kCompressRle4 || h.compression == kCompressRle8) {
    if (!decodeRle(pixels, h.compression == kCompressRle4, view)) return nullptr;
  } else {
    uint32_t fileStride;
    if (!dibRowBytes(h.width, h.bits, &fileStride)) return nullptr;
    // Dividing avoids forming stride times height. A file with too few bytes for all its rows is
    // refused before any row is read.
    if (pixels.size / fileStride < uint64_t(h.height)) return nullptr;
    // Plain copying needs the same depth and channel order in file and image; unusual masks break
    // one or the other.
    const bool convert = (h.bits == 16 && h.space == kColorRgb24) ||
                         (h.bits == 32 && !masksAre(h.masks, 0xFF0000, 0xFF00, 0xFF));
    for (int32_t y = 0; y < h.height; ++y) {
      // Image rows count from the top, while most files store the bottom row first: at height 10,
      // image row 0 comes from file row 9.
      const uint8_t* in = pixels.data + size_t(h.topDown ? y : h.height - 1 - y) * fileStride;
      if (convert)
        convertMaskedRow(h, in, view.row(y), h.space == kColorRgb32 ? 4 : 3);
      else
        std::memcpy(view.row(y), in, view.stride());
      if (!progress.advanceTo(y + 1)) return nullptr;
    }
  }
  if (!progress.end()) return nullptr;
  return image.release();
}

// --- Writing -----------------------------------------------------------------
namespace {

// Writes the 14 bytes of kFileHeaderBytes: the signature, the file size, four reserved bytes and
// the pixel offset.
void putFileHeader(Output* out, uint32_t fileBytes, uint32_t pixelOffset) {
  out->push_back('B');
  out->push_back('M');
  putLe32(out, fileBytes);
  putLe32(out, 0);
  putLe32(out, pixelOffset);
}

// Run-length encodes one row of 8-bit pixels, ending with end-of-line.
void encodeRle8Row(const uint8_t* row, int32_t w, Output* out) {
  int32_t x = 0;
  while (x < w) {
    // The count is one byte in the file, so longer runs are split at 255.
    int32_t run = 1;
    while (x + run < w && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      out->push_back(uint8_t(run));
      out->push_back(row[x]);
      x += run;
      continue;
    }
    // Reached only when the next pixel differs or the row ends, so the loop below takes at least
    // one pixel and the outer loop moves on. It stops before three equal pixels, where a run pays
    // off.
    const int32_t start = x;
    while (x < w && x - start < 255 &&
           !(x + 2 < w && row[x] == row[x + 1] && row[x] == row[x + 2]))
      ++x;
    const int32_t n = x - start;
    // After a zero byte the values 0, 1 and 2 are codes, so one or two pixels are written as runs
    // of one. Pixels 1 2 3 3 3 become 01 01, 01 02, 03 03.
    if (n >= 3) {
      out->push_back(0);
      out->push_back(uint8_t(n));
      putBytes(out, row + start, size_t(n));
      // The decoder expects literal runs padded to an even number of bytes.
      if (n & 1) out->push_back(0);
    } else {
      for (int32_t i = start; i < x; ++i) {
        out->push_back(1);
        out->push_back(row[i]);
      }
    }
  }
  out->push_back(0);
  out->push_back(0);
}

// The colour table a file gets: the image's, or a gray ramp when the
// caller asked for gray.
void tableFor(const EncodeSource& src, RgbQuad* table, uint32_t entries) {
  if (src.space == kColorGrayscale)
    setGrayRamp(table, entries);
  else
    std::copy(src.view.table(), src.view.table() + entries, table);
}

}  // namespace

bool encodeBmp(const EncodeSource& src, const SaveOptions& options, Output* out) {
  const ImageView& v = src.view;
  uint16_t bits = spaceBits(src.space);
  const bool plainDib = src.space == kColorRgb24 || src.space == kColorRgb32 ||
                        src.space == kColorRgb555 || src.space == kColorRgb565 ||
                        isIndexedSpace(src.space);
  if (!plainDib) return false;
  // Run lengths are written for 8-bit images only; a request at another depth fails and is not
  // quietly dropped.
  if (options.bmpRle && bits != 8) return false;
  const uint32_t entries = bits <= 8 ? 1u << bits : 0;
  const uint32_t maskBytes = src.space == kColorRgb565 ? 12 : 0;
  // 24-bit files start their pixels at 54, 565 files at 66 and 8-bit files at 14 + 40 + 1024 =
  // 1078.
  const uint32_t pixelOffset = kFileHeaderBytes + 40 + entries * 4 + maskBytes;

  // Run-length data is encoded before the headers are written, because they contain its size.
  Output pixels;
  if (options.bmpRle) {
    for (int32_t y = v.height() - 1; y >= 0; --y) encodeRle8Row(v.row(y), v.width(), &pixels);
    // Each row ends in 00 00, so changing the last byte gives 00 01, the code decodeRle needs to
    // finish.
    pixels.back() = 1;  // the last end-of-line becomes end-of-bitmap
  }
  const uint64_t pixelBytes = options.bmpRle ? pixels.size() : uint64_t(v.stride()) * v.height();
  // The sum is checked in 64 bits before it is narrowed to the 32-bit header fields.
  if (pixelOffset + pixelBytes > kMaxImageBytes) return false;
  out->reserve(size_t(pixelOffset + pixelBytes));
  putFileHeader(out, uint32_t(pixelOffset + pixelBytes), pixelOffset);
  putLe32(out, 40);
  putLe32(out, uint32_t(v.width()));
  putLe32(out, uint32_t(v.height()));
  putLe16(out, 1);
  putLe16(out, bits);
  putLe32(out, options.bmpRle ? kCompressRle8 : maskBytes ? kCompressBitfields : kCompressRgb);
  putLe32(out, uint32_t(pixelBytes));
  putLe32(out, uint32_t(v.header().biXPelsPerMeter));
  putLe32(out, uint32_t(v.header().biYPelsPerMeter));
  putLe32(out, entries);
  putLe32(out, 0);
  // A 565 image holds its three masks where other images have their colour table, so they are
  // copied from there.
  if (maskBytes) putBytes(out, v.table(), maskBytes);
  RgbQuad table[256];
  tableFor(src, table, entries);
  putBytes(out, table, entries * 4);
  if (options.bmpRle)
    putBytes(out, pixels.data(), pixels.size());
  else
    putBytes(out, v.pixels(), size_t(pixelBytes));
  return true;
}

bool encodeOs2Bmp(const EncodeSource& src, const SaveOptions&, Output* out) {
  const ImageView& v = src.view;
  // The 12-byte header stores width and height in 16 bits, so larger images cannot be written.
  if (v.width() > 0xFFFF || v.height() > 0xFFFF) return false;
  const bool indexed = isIndexedSpace(src.space);
  const bool rgb = src.space == kColorRgb24 || src.space == kColorRgb32 ||
                   src.space == kColorRgb555 || src.space == kColorRgb565;
  if (!indexed && !rgb) return false;
  // Palette images keep their depth; every true-colour layout is written as 24 bits.
  const uint16_t bits = indexed ? spaceBits(src.space) : 24;
  const uint32_t entries = indexed ? 1u << bits : 0;
  uint32_t stride;
  if (!dibRowBytes(v.width(), bits, &stride)) return false;
  const uint32_t pixelOffset = kFileHeaderBytes + kCoreHeaderBytes + entries * 3;
  const uint64_t total = pixelOffset + uint64_t(stride) * v.height();
  if (total > kMaxImageBytes) return false;
  out->reserve(size_t(total));
  putFileHeader(out, uint32_t(total), pixelOffset);
  putLe32(out, kCoreHeaderBytes);
  putLe16(out, uint32_t(v.width()));
  putLe16(out, uint32_t(v.height()));
  putLe16(out, 1);
  putLe16(out, bits);
  RgbQuad table[256];
  tableFor(src, table, entries);
  for (uint32_t i = 0; i < entries; ++i) {
    // Table entries here are three bytes, without the fourth byte of Windows tables.
    out->push_back(table[i].blue);
    out->push_back(table[i].green);
    out->push_back(table[i].red);
  }
  std::vector<uint8_t> rgbRow(size_t(v.width()) * 3);
  // Zero-filled once, and the pixel loop touches only three bytes per pixel, so the padding stays
  // zero: width 5 uses 15 of 16 bytes.
  Output row(stride, 0);
  for (int32_t y = v.height() - 1; y >= 0; --y) {
    if (indexed) {
      // Palette rows have the same depth and padding in memory and in the file, so they go out
      // unchanged.
      putBytes(out, v.row(y), stride);
      continue;
    }
    rowToRgb(v, src.space, y, rgbRow.data());
    for (int32_t x = 0; x < v.width(); ++x) {
      // rowToRgb delivers red first, while the file stores blue first.
      row[3 * x] = rgbRow[3 * x + 2];
      row[3 * x + 1] = rgbRow[3 * x + 1];
      row[3 * x + 2] = rgbRow[3 * x];
    }
    putBytes(out, row.data(), stride);
  }
  return true;
}

}  // namespace imagelib::codec
