// Portable bitmaps, graymaps and pixmaps (P1-P6), 1-16 bit samples.
#include <cstdio>
#include <cstring>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

// maxval stays 1 for bitmaps, whose header does not give it. dataOffset lies one byte past the
// last header number.
struct PnmHeader {
  int kind = 0;  // 1..6
  uint32_t width = 0, height = 0, maxval = 1;
  size_t dataOffset = 0;
  ColorSpaceCode space = kColorNone;
};

bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads ASCII decimal numbers, skipping blanks and # comments.
class TextReader {
 public:
  TextReader(Bytes b, size_t pos) : b_(b), pos_(pos) {}
  // Leaves pos_ on the first byte after the digits and does not consume it, which parseHeader
  // needs to find the blank before binary data. Returns false at the end of the data or on
  // anything but a digit.
  bool number(uint32_t* out) {
    for (;;) {
      if (pos_ >= b_.size) return false;
      if (b_.data[pos_] == '#') {
        while (pos_ < b_.size && b_.data[pos_] != '\n' && b_.data[pos_] != '\r') ++pos_;
      } else if (isSpace(b_.data[pos_])) {
        ++pos_;
      } else {
        break;
      }
    }
    uint64_t v = 0;
    size_t start = pos_;
    // The loop stops once v passes 32 bits, so the 64-bit value cannot overflow however many
    // digits follow. The test below then refuses it.
    while (pos_ < b_.size && b_.data[pos_] >= '0' && b_.data[pos_] <= '9' && v <= 0xFFFFFFFFu)
      v = v * 10 + (b_.data[pos_++] - '0');
    if (pos_ == start || v > 0xFFFFFFFFu) return false;
    *out = uint32_t(v);
    return true;
  }
  // P1 packs digits without blanks: one digit at a time.
  bool bit(uint32_t* out) {
    // Comments and blanks may stand between any two digits, and "101" is read as three pixels
    // where number() would see one value.
    while (pos_ < b_.size && (isSpace(b_.data[pos_]) || b_.data[pos_] == '#')) {
      if (b_.data[pos_] == '#')
        while (pos_ < b_.size && b_.data[pos_] != '\n') ++pos_;
      else
        ++pos_;
    }
    if (pos_ >= b_.size || (b_.data[pos_] != '0' && b_.data[pos_] != '1')) return false;
    *out = uint32_t(b_.data[pos_++] - '0');
    return true;
  }
  size_t pos() const { return pos_; }

 private:
  Bytes b_;
  size_t pos_;
};

bool parseHeader(Bytes b, PnmHeader* h) {
  if (b.size < 3 || b.data[0] != 'P' || b.data[1] < '1' || b.data[1] > '6') return false;
  h->kind = b.data[1] - '0';
  // Starts behind the two bytes of the magic.
  TextReader t(b, 2);
  if (!t.number(&h->width) || !t.number(&h->height)) return false;
  const bool bitmap = h->kind == 1 || h->kind == 4;
  // Bitmaps have no maxval, and reading one would swallow pixel data. Zero is refused because
  // storeSample divides by it.
  if (!bitmap && (!t.number(&h->maxval) || h->maxval == 0 || h->maxval > 65535)) return false;
  if (h->width == 0 || h->height == 0 || h->width > uint32_t(kMaxDimension) ||
      h->height > uint32_t(kMaxDimension))
    return false;
  // Exactly one blank ends the header of the binary kinds.
  h->dataOffset = t.pos() + 1;
  // The text kinds need no such blank here, since decodeText steps back to the end of the last
  // number.
  if (h->kind >= 4 && (t.pos() >= b.size || !isSpace(b.data[t.pos()]))) return false;
  // Samples above 255 take two bytes each, in the file as well as in memory.
  const bool wide = h->maxval > 255;
  switch (h->kind) {
    case 1:
    case 4: h->space = kColorMono; break;
    case 2:
    case 5: h->space = wide ? kColorGray16 : kColorGrayscale; break;
    default: h->space = wide ? kColorRgb48 : kColorRgb24; break;
  }
  return true;
}

// Reports storage size, not the range used: a P5 file with maxval 100 gives 8, and a P6 file with
// maxval 1000 gives 3 * 16 = 48.
int32_t fileBits(const PnmHeader& h) {
  const int32_t sample = h.maxval > 255 ? 16 : 8;
  return h.space == kColorMono ? 1 : (h.kind == 2 || h.kind == 5) ? sample : 3 * sample;
}

// Stores one sample (already checked against maxval) scaled to full range.
void storeSample(const PnmHeader& h, uint8_t* row, uint32_t index, uint32_t v) {
  if (h.maxval > 255) {
    // Adding half of maxval rounds to nearest. The sum fits 32 bits even in the worst case here,
    // 65534 * 65535 + 32767.
    const uint32_t s = h.maxval == 65535 ? v : (v * 65535 + h.maxval / 2) / h.maxval;
    row[2 * index] = uint8_t(s), row[2 * index + 1] = uint8_t(s >> 8);
  } else {
    // With maxval 100, a sample of 50 becomes (12750 + 50) / 100 = 128.
    row[index] = uint8_t(h.maxval == 255 ? v : (v * 255 + h.maxval / 2) / h.maxval);
  }
}

bool decodeBinary(Bytes b, const PnmHeader& h, const ImageView& view, ProgressReporter& progress) {
  const uint32_t samples = h.kind == 6 ? 3 : 1;
  uint32_t rowBytes;
  if (!packedBytes(h.width * samples, h.kind == 4 ? 1 : h.maxval > 255 ? 16 : 8, &rowBytes)) return false;
  // The offset is tested first so the subtraction cannot wrap, and dividing avoids the overflow of
  // rowBytes * height. rowBytes is at least 1 because the width is not zero.
  if (h.dataOffset > b.size || (b.size - h.dataOffset) / rowBytes < h.height) return false;
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* in = b.data + h.dataOffset + size_t(y) * rowBytes;
    uint8_t* out = view.row(int32_t(y));
    if (h.kind == 4) {
      // The bits are copied unchanged; the table set by decodePnm makes 1 black.
      std::memcpy(out, in, rowBytes);
    } else if (h.kind == 6 && h.maxval == 255) {
      // With maxval 255 any byte is in range, so this common case needs neither check nor scaling.
      for (uint32_t x = 0; x < h.width; ++x)
        out[3 * x] = in[3 * x + 2], out[3 * x + 1] = in[3 * x + 1], out[3 * x + 2] = in[3 * x];
    } else {
      for (uint32_t i = 0; i < h.width * samples; ++i) {
        // Two-byte samples are big-endian in the file; storeSample writes them little-endian.
        const uint32_t v = h.maxval > 255 ? uint32_t(in[2 * i] << 8 | in[2 * i + 1]) : in[i];
        // A sample above maxval would scale beyond the full range, so the whole file is refused.
        if (v > h.maxval) return false;
        // Colour pixels go in as B,G,R (8-bit) or R,G,B (16-bit).
        const uint32_t at = (h.kind == 6 && h.maxval <= 255) ? i - i % 3 + 2 - i % 3 : i;
        storeSample(h, out, at, v);
      }
    }
    if (!progress.advanceTo(int32_t(y + 1))) return false;
  }
  return true;
}

bool decodeText(Bytes b, const PnmHeader& h, const ImageView& view, ProgressReporter& progress) {
  // Steps back to the byte right after the last header number, which undoes the one byte added in
  // parseHeader.
  TextReader t(b, h.dataOffset - 1);
  const uint32_t samples = h.kind == 3 ? 3 : 1;
  for (uint32_t y = 0; y < h.height; ++y) {
    uint8_t* out = view.row(int32_t(y));
    for (uint32_t i = 0; i < h.width * samples; ++i) {
      uint32_t v;
      if (h.kind == 1) {
        if (!t.bit(&v)) return false;
        setIndex(out, int32_t(i), 1, v);
        continue;
      }
      if (!t.number(&v) || v > h.maxval) return false;
      // Mirrors the position within each pixel: samples 3, 4 and 5 go to bytes 5, 4 and 3, which
      // turns R, G, B into B, G, R.
      const uint32_t at = (h.kind == 3 && h.maxval <= 255) ? i - i % 3 + 2 - i % 3 : i;
      storeSample(h, out, at, v);
    }
    if (!progress.advanceTo(int32_t(y + 1))) return false;
  }
  return true;
}

// Bitmaps: 1 is black.
const RgbQuad kBitmapTable[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};

}  // namespace

bool sniffPnm(Bytes b) {
  return b.size >= 3 && b.data[0] == 'P' && b.data[1] >= '1' && b.data[1] <= '6' && isSpace(b.data[2]);
}

bool infoPnm(Bytes b, ImageFileInfo* info) {
  PnmHeader h;
  if (!parseHeader(b, &h)) return false;
  // describe clears info, so colour files keep a table count of zero and the tables are filled in
  // afterwards.
  describe(info, kFormatPnm, int32_t(h.width), int32_t(h.height), fileBits(h), h.space, false);
  if (h.space == kColorMono) {
    info->tableEntries = 2;
    std::memcpy(info->table, kBitmapTable, sizeof kBitmapTable);
  } else if (h.space == kColorGrayscale) {
    info->tableEntries = 256;
    setGrayRamp(info->table, 256);
  }
  return true;
}

ImageHandle decodePnm(Bytes b, ProgressReporter& progress, int32_t) {
  PnmHeader h;
  if (!parseHeader(b, &h)) return nullptr;
  OwnedImage image(imageCreate(int32_t(h.width), int32_t(h.height), h.space));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  if (h.space == kColorMono) setTable(view, kBitmapTable, 2);
  if (!progress.start(int32_t(h.height))) return nullptr;
  // Kinds 4 to 6 are the binary forms of 1 to 3. Both decoders stop at the first bad or missing
  // sample, and the image is then freed by its owner.
  const bool ok = h.kind >= 4 ? decodeBinary(b, h, view, progress) : decodeText(b, h, view, progress);
  if (!ok || !progress.end()) return nullptr;
  return image.release();
}

namespace {
void putHeader(Output* out, char kind, int32_t w, int32_t h, int maxval) {
  char text[64];
  // A maxval of zero leaves out the third number, as bitmaps require. The longest header is under
  // 40 characters, so text cannot be cut.
  int n = maxval ? std::snprintf(text, sizeof text, "P%c\n%d %d\n%d\n", kind, w, h, maxval)
                 : std::snprintf(text, sizeof text, "P%c\n%d %d\n", kind, w, h);
  putBytes(out, text, size_t(n));
}
}  // namespace

bool encodePnm(const EncodeSource& src, const SaveOptions& options, Output* out) {
  const ImageView& v = src.view;
  const int32_t w = v.width();
  bool blackFirst = false;
  // Two-colour images in other colours fail this test and are saved as pixmaps at the end, which
  // keeps their colours.
  if (src.space == kColorMono && isBlackWhite(v.table(), &blackFirst)) {
    putHeader(out, '4', w, v.height(), 0);
    const size_t rowBytes = (size_t(w) + 7) / 8;
    for (int32_t y = 0; y < v.height(); ++y)
      for (size_t i = 0; i < rowBytes; ++i) {
        // In the file 1 means black, so the bits are inverted when entry 0 is the black one.
        uint8_t byte = blackFirst ? uint8_t(~v.row(y)[i]) : v.row(y)[i];
        // Clears the unused bits of the last byte, which inversion may have set. For width 10 the
        // mask is 0xFF << 6, cut to 0xC0, and keeps two pixels.
        if (i + 1 == rowBytes && w % 8) byte &= uint8_t(0xFF << (8 - w % 8));
        out->push_back(byte);
      }
    return true;
  }
  if (src.space == kColorGrayscale) {
    putHeader(out, '5', w, v.height(), 255);
    for (int32_t y = 0; y < v.height(); ++y) putBytes(out, v.row(y), size_t(w));
    return true;
  }
  // These keep their full 16 bits: the little-endian samples in memory are put together and
  // written high byte first.
  if (src.space == kColorGray16 || src.space == kColorRgb48) {
    const int samples = src.space == kColorGray16 ? 1 : 3;
    putHeader(out, samples == 1 ? '5' : '6', w, v.height(), 65535);
    for (int32_t y = 0; y < v.height(); ++y)
      for (int32_t i = 0; i < w * samples; ++i) putBe16(out, uint32_t(v.row(y)[2 * i] | v.row(y)[2 * i + 1] << 8));
    return true;
  }
  // Refused before the header, so out stays untouched for these spaces.
  if (src.space == kColorCmyk || src.space == kColorCieLab || spaceBits(src.space) == 0) return false;
  putHeader(out, '6', w, v.height(), 255);
  std::vector<uint8_t> rgb(size_t(w) * 3);
  for (int32_t y = 0; y < v.height(); ++y) {
    // Whatever gets this far is brought to R, G, B bytes, the order a P6 file stores.
    rowToRgb(v, src.space, y, rgb.data());
    putBytes(out, rgb.data(), rgb.size());
    if (options.progress && !options.progress->advanceTo(y + 1)) return false;
  }
  return true;
}

}  // namespace imagelib::codec
