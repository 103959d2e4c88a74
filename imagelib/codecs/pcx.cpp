// PCX: 1-bit, 2/4-bit packed, 1-bit planar (EGA), 8-bit with VGA palette,
// 24/32-bit planar colour; run-length or raw.  Writes 1, 4 (planar), 8 and
// 24 bits, run-length encoded.
#include <algorithm>
#include <cstring>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

constexpr size_t kHeaderBytes = 128;
constexpr uint8_t kVgaPaletteMarker = 0x0C;

// Filled by parseHeader and handed on through pictureOf. bytesPerLine counts one plane, so a whole
// scanline takes bytesPerLine * planes bytes.
struct PcxHeader {
  uint8_t version = 0, encoding = 0, bits = 0, planes = 0;
  uint32_t width = 0, height = 0, bytesPerLine = 0;
  int32_t xDpi = 0, yDpi = 0;
  RgbQuad table[256] = {};
  uint32_t tableEntries = 0;
  ColorSpaceCode space = kColorNone;
};

// The pair of sample bits and plane count picks the space, and kColorNone makes parseHeader refuse
// the file. Two-bit pixels count as kColorIndexed4 because storeRow widens them to four bits.
ColorSpaceCode spaceOf(const PcxHeader& h) {
  if (h.bits == 1 && h.planes == 1) return kColorMono;
  if ((h.bits == 1 && h.planes >= 2 && h.planes <= 4) || ((h.bits == 2 || h.bits == 4) && h.planes == 1))
    return kColorIndexed4;
  if (h.bits == 8 && h.planes == 1) return kColorIndexed;
  if (h.bits == 8 && h.planes == 3) return kColorRgb24;
  if (h.bits == 8 && h.planes == 4) return kColorRgb32;
  return kColorNone;
}

// Fields are read strictly in file order, so adding or dropping a read shifts those after it. On
// false, h may be partly filled and must not be used.
bool parseHeader(Bytes b, PcxHeader* h) {
  ByteReader r(b);
  if (r.u8() != 0x0A) return false;
  h->version = r.u8();
  h->encoding = r.u8();
  h->bits = r.u8();
  const uint16_t xmin = r.le16(), ymin = r.le16(), xmax = r.le16(), ymax = r.le16();
  h->xDpi = r.le16();
  h->yDpi = r.le16();
  uint8_t headerMap[48];
  r.bytes(headerMap, sizeof headerMap);
  r.u8();
  h->planes = r.u8();
  h->bytesPerLine = r.le16();
  // One ok() test stands for all the reads above. The corner tests keep the subtractions below
  // from going negative.
  if (!r.ok() || b.size < kHeaderBytes || h->encoding > 1 || xmax < xmin || ymax < ymin) return false;
  // The corners are inclusive: xmin 0 and xmax 639 make 640 pixels, and equal corners make one.
  h->width = uint32_t(xmax - xmin) + 1;
  h->height = uint32_t(ymax - ymin) + 1;
  h->space = spaceOf(*h);
  if (h->space == kColorNone) return false;
  // A plane row must hold the full width, or storeRow would read past it. Ten 1-bit pixels need
  // (10 + 7) / 8 = 2 bytes.
  if (h->bytesPerLine < (h->width * h->bits + 7) / 8) return false;

  if (h->space == kColorIndexed) {
    // The palette is the last 769 bytes: a marker and 256 RGB triples. For a shorter file this
    // subtraction wraps, which does no harm because the size test comes before the first use of
    // at.
    const size_t at = b.size - 769;
    if (b.size >= kHeaderBytes + 769 && b.data[at] == kVgaPaletteMarker) {
      for (uint32_t i = 0; i < 256; ++i)
        h->table[i] = quad(b.data[at + 1 + 3 * i], b.data[at + 2 + 3 * i], b.data[at + 3 + 3 * i]);
    } else {
      setGrayRamp(h->table, 256);
    }
    h->tableEntries = 256;
    // The fallback ramp passes this test too, so an 8-bit file without a palette is reported as
    // grayscale.
    if (isGrayRamp(h->table, 256)) h->space = kColorGrayscale;
  } else if (h->space == kColorMono || h->space == kColorIndexed4) {
    // Planar files have one index bit per plane: 3 planes give 8 entries, while one 4-bit plane
    // gives 16. Sixteen entries use exactly the 48 bytes of headerMap.
    const uint32_t entries = h->planes > 1 ? 1u << h->planes : 1u << h->bits;
    for (uint32_t i = 0; i < entries; ++i)
      h->table[i] = quad(headerMap[3 * i], headerMap[3 * i + 1], headerMap[3 * i + 2]);
    // Monochrome files often leave the header map empty: black and white.
    if (h->space == kColorMono && std::memcmp(&h->table[0], &h->table[1], sizeof(RgbQuad)) == 0)
      h->table[0] = quad(0, 0, 0), h->table[1] = quad(255, 255, 255);
    h->tableEntries = entries;
  }
  return true;
}

// The pixel stream, raw or run-length, read one scanline (all planes) at
// a time; runs may carry over from one scanline into the next.
class LineReader {
 public:
  LineReader(Bytes b, bool runLength) : b_(b), runLength_(runLength) {}
  // Fills line with exactly n bytes or returns false when the data runs out, in which case line
  // may be partly written.
  bool next(uint8_t* line, size_t n) {
    if (!runLength_) {
      // pos_ starts at kHeaderBytes and parseHeader has refused shorter files, so this subtraction
      // cannot wrap.
      if (b_.size - pos_ < n) return false;
      std::memcpy(line, b_.data + pos_, n);
      pos_ += n;
      return true;
    }
    size_t done = 0;
    while (done < n) {
      if (left_ == 0) {
        if (pos_ >= b_.size) return false;
        value_ = b_.data[pos_++];
        left_ = 1;
        // Two set top bits mark a run: the low six bits are the count and the next byte is the
        // value. 0xC5 0x07 gives five bytes of 7. A count of zero stores nothing and the loop goes
        // on to the next code.
        if ((value_ & 0xC0) == 0xC0) {
          left_ = value_ & 0x3Fu;
          if (pos_ >= b_.size) return false;
          value_ = b_.data[pos_++];
        }
      }
      // A run longer than the rest of the line is cut here; left_ and value_ keep the remainder
      // for the next call.
      const size_t count = std::min(left_, n - done);
      std::memset(line + done, value_, count);
      done += count;
      left_ -= count;
    }
    return true;
  }
  // A run left over after the last scanline ran past the image.
  bool endsWithTheImage() const { return left_ == 0; }

 private:
  Bytes b_;
  bool runLength_;
  size_t pos_ = kHeaderBytes;
  size_t left_ = 0;
  uint8_t value_ = 0;
};

// Converts one scanline, with its planes one after another, to the pixel layout of the image row.
// Padding at the end of each plane row is skipped by working from width instead of bytesPerLine.
void storeRow(const PcxHeader& h, const uint8_t* line, uint8_t* out) {
  const uint32_t bpl = h.bytesPerLine;
  switch (h.space) {
    case kColorMono:
      std::memcpy(out, line, (h.width + 7) / 8);
      break;
    case kColorIndexed4:
      for (uint32_t x = 0; x < h.width; ++x) {
        uint32_t v = 0;
        // Plane p supplies bit p of the index: bits 1, 0, 1, 0 from planes 0 to 3 make index 5.
        if (h.planes > 1)
          for (uint32_t p = 0; p < h.planes; ++p) v |= getIndex(line + p * bpl, int32_t(x), 1) << p;
        else
          v = getIndex(line, int32_t(x), h.bits);
        setIndex(out, int32_t(x), 4, v);
      }
      break;
    case kColorIndexed:
    case kColorGrayscale:
      std::memcpy(out, line, h.width);
      break;
    default: {  // planar colour: R plane, G plane, B plane (, fourth)
      const uint32_t step = h.space == kColorRgb24 ? 3 : 4;
      for (uint32_t x = 0; x < h.width; ++x) {
        // Memory pixels are stored B, G, R, so the third plane of the file goes first.
        out[step * x] = line[2 * bpl + x];
        out[step * x + 1] = line[bpl + x];
        out[step * x + 2] = line[x];
        if (step == 4) out[step * x + 3] = line[3 * bpl + x];
      }
    }
  }
}

}  // namespace

bool sniffPcx(Bytes b) {
  return b.size >= kHeaderBytes && b.data[0] == 0x0A && b.data[1] <= 5 && b.data[2] <= 1;
}

bool infoPcx(Bytes b, ImageFileInfo* info) {
  PcxHeader h;
  if (!parseHeader(b, &h)) return false;
  // The file's own depth is reported, not that of the image: four 1-bit planes give 4. describe
  // clears info, so the resolution has to be set after it.
  describe(info, kFormatPcx, pictureOf(h), h.bits * h.planes, h.encoding == 1);
  info->xDpi = h.xDpi, info->yDpi = h.yDpi;
  return true;
}

ImageHandle decodePcx(Bytes b, ProgressReporter& progress, int32_t) {
  PcxHeader h;
  if (!parseHeader(b, &h)) return nullptr;
  OwnedImage image(createImage(pictureOf(h)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  // Holds all planes of one scanline, since a run may cross from one plane to the next.
  std::vector<uint8_t> line(size_t(h.bytesPerLine) * h.planes);
  LineReader reader(b, h.encoding == 1);
  if (!progress.start(int32_t(h.height))) return nullptr;
  for (uint32_t y = 0; y < h.height; ++y) {
    if (!reader.next(line.data(), line.size())) return nullptr;
    storeRow(h, line.data(), view.row(int32_t(y)));
    if (!progress.advanceTo(int32_t(y + 1))) return nullptr;
  }
  // image still owns the handle on every early return; release() passes it to the caller on
  // success.
  if (!reader.endsWithTheImage() || !progress.end()) return nullptr;
  return image.release();
}

namespace {

// Writes n bytes as run-length codes. The count has six bits, so a run stops at 63: 100 bytes of 5
// become 0xFF 5 0xE5 5.
void encodeLine(const uint8_t* line, size_t n, Output* out) {
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    // A single byte of 0xC0 or more would be read back as a count, so it gets a count of one: 0xC8
    // is written as 0xC1 0xC8.
    if (run > 1 || (line[i] & 0xC0) == 0xC0) out->push_back(uint8_t(0xC0 | run));
    out->push_back(line[i]);
    i += run;
  }
}

}  // namespace

bool encodePcx(const EncodeSource& src, const SaveOptions& options, Output* out) {
  const ImageView& v = src.view;
  const uint32_t w = uint32_t(v.width());
  // The header keeps the corners as 16-bit numbers.
  if (w > 0xFFFF || v.height() > 0xFFFF) return false;
  uint8_t bits = 8, planes = 3;
  switch (src.space) {
    case kColorMono: bits = 1, planes = 1; break;
    case kColorIndexed4: bits = 1, planes = 4; break;
    case kColorIndexed:
    case kColorGrayscale: bits = 8, planes = 1; break;
    case kColorRgb24:
    case kColorRgb32:
    case kColorRgb555:
    case kColorRgb565: break;
    default: return false;
  }
  uint32_t bpl = (w * bits + 7) / 8;
  // Rounds a plane row up to an even length: 17 mono pixels take 3 bytes, stored as 4.
  bpl += bpl & 1;
  Output header(kHeaderBytes, 0);
  header[0] = 0x0A, header[1] = 5, header[2] = 1, header[3] = bits;
  auto le16 = [&](size_t at, uint32_t value) { header[at] = uint8_t(value), header[at + 1] = uint8_t(value >> 8); };
  le16(8, w - 1);
  le16(10, uint32_t(v.height() - 1));
  le16(12, uint32_t(v.header().biXPelsPerMeter * 254 / 10000));
  le16(14, uint32_t(v.header().biYPelsPerMeter * 254 / 10000));
  // Mono and planar files carry their 2 or 16 colours in the header; 8-bit files get theirs after
  // the pixels.
  if (bits == 1)
    for (uint32_t i = 0; i < (1u << planes); ++i) {
      header[16 + 3 * i] = v.table()[i].red;
      header[17 + 3 * i] = v.table()[i].green;
      header[18 + 3 * i] = v.table()[i].blue;
    }
  header[65] = planes;
  le16(66, bpl);
  le16(68, src.space == kColorGrayscale ? 2 : 1);
  putBytes(out, header.data(), header.size());

  std::vector<uint8_t> line(size_t(bpl) * planes), rgb(size_t(w) * 3);
  for (int32_t y = 0; y < v.height(); ++y) {
    // Clears what the previous row left, so that the padding bytes are zero.
    std::fill(line.begin(), line.end(), 0);
    const uint8_t* row = v.row(y);
    if (planes == 1) {
      std::memcpy(line.data(), row, (w * bits + 7) / 8);
    } else if (bits == 1) {
      for (uint32_t x = 0; x < w; ++x)
        for (uint32_t p = 0; p < 4; ++p) setIndex(line.data() + p * bpl, int32_t(x), 1, getIndex(row, int32_t(x), 4) >> p & 1);
    } else {
      // rowToRgb brings the four true-colour layouts to R, G, B bytes, which are then split into
      // one plane each.
      rowToRgb(v, src.space, y, rgb.data());
      for (uint32_t x = 0; x < w; ++x)
        for (uint32_t c = 0; c < 3; ++c) line[c * bpl + x] = rgb[3 * x + c];
    }
    // Each plane is encoded by itself, so no run written here crosses a plane or row boundary,
    // although LineReader would accept one.
    for (uint32_t p = 0; p < planes; ++p) encodeLine(line.data() + p * bpl, bpl, out);
    if (options.progress && !options.progress->advanceTo(y + 1)) return false;
  }
  // parseHeader looks for this block at the very end of the file, so nothing may be written after
  // it.
  if (bits == 8 && planes == 1) {
    RgbQuad table[256];
    if (src.space == kColorGrayscale)
      setGrayRamp(table, 256);
    else
      std::copy(v.table(), v.table() + 256, table);
    out->push_back(kVgaPaletteMarker);
    for (const RgbQuad& q : table) out->push_back(q.red), out->push_back(q.green), out->push_back(q.blue);
  }
  return true;
}

}  // namespace imagelib::codec
