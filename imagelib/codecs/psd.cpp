// Layered image files: the flattened composite only.  Bitmap, gray,
// indexed, RGB, CMYK, Lab and duotone modes, 1/8/16 bits, raw or PackBits.
// Writes raw composites.
#include <algorithm>
#include <cstring>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

enum Mode : uint16_t { kBitmap = 0, kGray = 1, kIndexed = 2, kRgb = 3, kCmyk = 4, kDuotone = 8, kLab = 9 };
constexpr uint16_t kRaw = 0, kPackBits = 1;

// Filled completely by parseHeader before decoding starts. When used is smaller than channels, the
// surplus channels are left unread.
struct PsdHeader {
  uint16_t channels = 0, depth = 0, mode = 0, compression = 0;
  uint32_t width = 0, height = 0;
  size_t dataOffset = 0;  // after the compression word
  ColorSpaceCode space = kColorNone;
  RgbQuad table[256] = {};
  uint32_t tableEntries = 0;
  uint16_t used = 0;  // channels that make up the picture
};

// 1-bit files: 1 is black.
const RgbQuad kBitmapTable[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};

// Picks the image kind and how many leading channels form the picture. kColorNone rejects a depth
// or channel count without a matching kind. Surplus channels are accepted: 8-bit RGB with 4
// channels gives kColorRgb24 with used = 3.
ColorSpaceCode spaceOf(const PsdHeader& h, uint16_t* used) {
  switch (h.mode) {
    case kBitmap: *used = 1; return h.depth == 1 ? kColorMono : kColorNone;
    case kGray:
    case kDuotone:
      *used = 1;
      return h.depth == 8 ? kColorGrayscale : h.depth == 16 ? kColorGray16 : kColorNone;
    case kIndexed: *used = 1; return h.depth == 8 ? kColorIndexed : kColorNone;
    case kRgb:
      *used = 3;
      return h.channels < 3 ? kColorNone : h.depth == 8 ? kColorRgb24 : h.depth == 16 ? kColorRgb48 : kColorNone;
    case kCmyk: *used = 4; return h.channels >= 4 && h.depth == 8 ? kColorCmyk : kColorNone;
    case kLab: *used = 3; return h.channels >= 3 && h.depth == 8 ? kColorCieLab : kColorNone;
    default: return kColorNone;
  }
}

// Walks the sections in file order, because the start of each depends on the lengths before it.
// The colour table is filled last, once everything up to the compression word has been read.
bool parseHeader(Bytes b, PsdHeader* h) {
  ByteReader r(b);
  if (r.be32() != 0x38425053 || r.be16() != 1) return false;  // "8BPS", version 1
  r.skip(6);
  h->channels = r.be16();
  h->height = r.be32();
  h->width = r.be32();
  h->depth = r.be16();
  h->mode = r.be16();
  // These limits must hold before the dimensions are cast to int32_t and multiplied into buffer
  // sizes by the callers.
  if (!r.ok() || h->channels == 0 || h->channels > 56 || h->width == 0 || h->height == 0 ||
      h->width > uint32_t(kMaxDimension) || h->height > uint32_t(kMaxDimension))
    return false;
  h->space = spaceOf(*h, &h->used);
  if (h->space == kColorNone) return false;
  const uint32_t modeDataBytes = r.be32();
  const size_t modeData = r.pos();
  r.skip(modeDataBytes);
  r.skip(r.be32());  // image resources
  r.skip(r.be32());  // layers and masks
  h->compression = r.be16();
  if (!r.ok() || (h->compression != kRaw && h->compression != kPackBits)) return false;
  h->dataOffset = r.pos();
  if (h->space == kColorIndexed) {
    // The palette is 256 reds, then 256 greens, then 256 blues, so entry 5 comes from bytes 5, 261
    // and 517. With a shorter block those reads would run into the next section.
    if (modeDataBytes < 768) return false;
    const uint8_t* map = b.data + modeData;
    for (uint32_t i = 0; i < 256; ++i) h->table[i] = quad(map[i], map[256 + i], map[512 + i]);
    h->tableEntries = 256;
  } else if (h->space == kColorMono) {
    std::copy(kBitmapTable, kBitmapTable + 2, h->table);
    h->tableEntries = 2;
  } else if (h->space == kColorGrayscale) {
    // Duotone files land here too: their samples are shown as plain grey and their own mode data
    // is skipped.
    setGrayRamp(h->table, 256);
    h->tableEntries = 256;
  }
  return true;
}

// Expands one PackBits row of exactly `size` bytes.
bool unpackBits(ByteReader* r, size_t packed, uint8_t* out, size_t size) {
  const size_t end = r->pos() + packed;
  size_t n = 0;
  while (n < size) {
    if (r->pos() >= end) return false;
    // The signed code selects the action: 2 copies the next 3 bytes, -3 repeats the next byte 4
    // times, and -128 does nothing.
    const int8_t code = int8_t(r->u8());
    if (code >= 0) {
      const size_t count = size_t(code) + 1;
      // The loop keeps n below size, so size - n cannot wrap, and comparing with it stops a
      // literal run from writing past the row.
      if (count > size - n || r->pos() + count > end || !r->bytes(out + n, count)) return false;
      n += count;
    } else if (code != -128) {
      const size_t count = size_t(1 - code);
      const uint8_t value = r->u8();
      if (count > size - n || !r->ok()) return false;
      std::memset(out + n, value, count);
      n += count;
    }
  }
  // The next row starts where the byte count says, even if this one was full before all its packed
  // bytes were used.
  r->seek(end);
  return r->ok();
}

// All planes of the picture's channels, one after another.
bool readPlanes(Bytes b, const PsdHeader& h, uint32_t rowBytes, std::vector<uint8_t>* planes) {
  const uint64_t rows = uint64_t(h.height) * h.used;
  // Tested before the resize, so a header claiming a huge picture fails without allocating.
  if (rows * rowBytes > kMaxImageBytes) return false;
  planes->resize(size_t(rows * rowBytes));
  ByteReader r(b);
  r.seek(h.dataOffset);
  if (h.compression == kRaw) return r.bytes(planes->data(), planes->size());
  // Row byte counts of every channel come first, then the rows.
  const size_t counts = r.pos();
  // The count table covers all stored channels, not just the used ones. Height 100 with 4 channels
  // takes 800 bytes, of which an RGB picture consults the first 600.
  r.skip(size_t(uint64_t(h.height) * h.channels * 2));
  if (!r.ok()) return false;
  for (uint64_t row = 0; row < rows; ++row) {
    // spaceOf accepts no file with fewer channels than used, so this index stays inside the table
    // just skipped.
    const size_t at = counts + size_t(row) * 2;
    const size_t packed = size_t(b.data[at] << 8 | b.data[at + 1]);
    if (!unpackBits(&r, packed, planes->data() + size_t(row) * rowBytes, rowBytes)) return false;
  }
  return true;
}

// Gathers one picture row from the separate planes. The planes still have the file's byte and
// channel order, so all reordering happens here.
void storeRow(const PsdHeader& h, const uint8_t* planes, uint32_t rowBytes, uint32_t y, uint8_t* out) {
  const size_t plane = size_t(h.height) * rowBytes;
  // With height 100 and rowBytes 50 a plane is 5000 bytes, so row 3 of channel 2 starts at 10150.
  auto sample = [&](uint32_t channel) { return planes + channel * plane + size_t(y) * rowBytes; };
  switch (h.space) {
    case kColorMono:
    case kColorGrayscale:
    case kColorIndexed: std::memcpy(out, sample(0), rowBytes); break;
    case kColorGray16:
      // File samples have the high byte first and image samples the low byte first: 12 34 becomes
      // 34 12.
      for (uint32_t x = 0; x < h.width; ++x) out[2 * x] = sample(0)[2 * x + 1], out[2 * x + 1] = sample(0)[2 * x];
      break;
    case kColorRgb24:
      // Plane 0 is red, while the image keeps blue first, hence the reversed channel numbers.
      for (uint32_t x = 0; x < h.width; ++x)
        out[3 * x] = sample(2)[x], out[3 * x + 1] = sample(1)[x], out[3 * x + 2] = sample(0)[x];
      break;
    case kColorRgb48:
      for (uint32_t x = 0; x < h.width; ++x)
        for (uint32_t c = 0; c < 3; ++c)
          out[6 * x + 2 * c] = sample(c)[2 * x + 1], out[6 * x + 2 * c + 1] = sample(c)[2 * x];
      break;
    case kColorCmyk:  // stored with 255 = no ink
      for (uint32_t x = 0; x < h.width; ++x)
        for (uint32_t c = 0; c < 4; ++c) out[4 * x + c] = uint8_t(255 - sample(c)[x]);
      break;
    default:  // CIELAB
      for (uint32_t x = 0; x < h.width; ++x)
        for (uint32_t c = 0; c < 3; ++c) out[3 * x + c] = sample(c)[x];
      break;
  }
}

}  // namespace

bool sniffPsd(Bytes b) { return b.size >= 4 && std::memcmp(b.data, "8BPS", 4) == 0; }

bool infoPsd(Bytes b, ImageFileInfo* info) {
  PsdHeader h;
  if (!parseHeader(b, &h)) return false;
  describe(info, kFormatPsd, pictureOf(h), h.depth * h.used, h.compression != kRaw);
  return true;
}

ImageHandle decodePsd(Bytes b, ProgressReporter& progress, int32_t) {
  PsdHeader h;
  if (!parseHeader(b, &h)) return nullptr;
  uint32_t rowBytes;
  if (!packedBytes(h.width, h.depth, &rowBytes)) return nullptr;
  OwnedImage image(createImage(pictureOf(h)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  std::vector<uint8_t> planes;
  // Reporting the start first lets a cancelled operation skip the unpacking. All planes must be in
  // memory before row 0 can be stored, since its last channel lies behind the complete earlier
  // planes.
  if (!progress.start(int32_t(h.height)) || !readPlanes(b, h, rowBytes, &planes)) return nullptr;
  for (uint32_t y = 0; y < h.height; ++y) {
    storeRow(h, planes.data(), rowBytes, y, view.row(int32_t(y)));
    if (!progress.advanceTo(int32_t(y + 1))) return nullptr;
  }
  if (!progress.end()) return nullptr;
  return image.release();
}

// Writes the header, then fills the planes in place row by row. Palette images of 1 and 4 bits are
// widened to one byte per index, and packed RGB kinds go through rowToRgb.
bool encodePsd(const EncodeSource& src, const SaveOptions& options, Output* out) {
  const ImageView& v = src.view;
  const uint32_t w = uint32_t(v.width()), h = uint32_t(v.height());
  uint16_t mode, channels, depth = 8;
  switch (src.space) {
    case kColorMono:
    case kColorIndexed4:
    case kColorIndexed: mode = kIndexed, channels = 1; break;
    case kColorGrayscale: mode = kGray, channels = 1; break;
    case kColorGray16: mode = kGray, channels = 1, depth = 16; break;
    case kColorRgb24:
    case kColorRgb32:
    case kColorRgb555:
    case kColorRgb565: mode = kRgb, channels = 3; break;
    case kColorRgb48: mode = kRgb, channels = 3, depth = 16; break;
    case kColorCmyk: mode = kCmyk, channels = 4; break;
    case kColorCieLab: mode = kLab, channels = 3; break;
    default: return false;
  }
  putBe32(out, 0x38425053);
  putBe16(out, 1);
  putBytes(out, "\0\0\0\0\0\0", 6);
  putBe16(out, channels);
  putBe32(out, h);
  putBe32(out, w);
  putBe16(out, depth);
  putBe16(out, mode);
  if (mode == kIndexed) {
    putBe32(out, 768);
    // The file needs 256 entries whatever the image has, so a 4-bit image supplies 16 and the
    // other 240 are written as black.
    const uint32_t entries = 1u << v.bits();
    for (int c = 0; c < 3; ++c)
      for (uint32_t i = 0; i < 256; ++i) {
        const RgbQuad q = i < entries ? v.table()[i] : RgbQuad{0, 0, 0, 0};
        out->push_back(c == 0 ? q.red : c == 1 ? q.green : q.blue);
      }
  } else {
    putBe32(out, 0);
  }
  putBe32(out, 0);  // no image resources
  putBe32(out, 0);  // no layers
  putBe16(out, kRaw);
  const size_t planeBytes = size_t(w) * h * depth / 8;
  const size_t start = out->size();
  out->resize(start + planeBytes * channels);
  // Valid only while out is not resized again, so nothing may be appended after this point.
  uint8_t* planes = out->data() + start;
  std::vector<uint8_t> rgb(size_t(w) * 3);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = v.row(int32_t(y));
    // Depth is 8 or 16 here, so each row of a plane starts on a whole byte and needs no padding.
    const size_t at = size_t(y) * w * depth / 8;
    if (mode == kIndexed || src.space == kColorGrayscale) {
      for (uint32_t x = 0; x < w; ++x) planes[at + x] = uint8_t(getIndex(row, int32_t(x), v.bits()));
    } else if (depth == 16) {
      for (uint32_t x = 0; x < w; ++x)
        for (uint32_t c = 0; c < channels; ++c) {
          const uint8_t* p = row + 2 * (x * channels + c);
          planes[c * planeBytes + at + 2 * x] = p[1], planes[c * planeBytes + at + 2 * x + 1] = p[0];
        }
    } else if (mode == kCmyk || mode == kLab) {
      for (uint32_t x = 0; x < w; ++x)
        for (uint32_t c = 0; c < channels; ++c) {
          const uint8_t s = row[x * channels + c];
          planes[c * planeBytes + at + x] = mode == kCmyk ? uint8_t(255 - s) : s;
        }
    } else {
      // rgb holds red first, which matches the plane order, so component c goes straight to plane
      // c.
      rowToRgb(v, src.space, int32_t(y), rgb.data());
      for (uint32_t x = 0; x < w; ++x)
        for (uint32_t c = 0; c < 3; ++c) planes[c * planeBytes + at + x] = rgb[3 * x + c];
    }
    if (options.progress && !options.progress->advanceTo(int32_t(y + 1))) return false;
  }
  return true;
}

}  // namespace imagelib::codec
