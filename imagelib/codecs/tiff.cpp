// TIFF through libtiff.  Read: strips of 1-16 bit gray, palette, RGB(A),
// CMYK and CIELAB in any compression libtiff has (NONE, PackBits, LZW,
// Deflate, CCITT, JPEG); anything else 8-bit through libtiff's RGBA reader.
// Write: NONE, PackBits, CCITT G3/G4 (1-bit), JPEG (8-bit), Deflate.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "codec.h"
#include "file_io.h"
#include "pixels.h"

namespace imagelib::codec {

// Runs at each openMemory, but the initialiser of the static does its work once, even with several
// threads. The handlers it clears are global to the process, so other users of libtiff in the
// program lose their messages as well.
void initLibraries() {
  // libtiff prints warnings and errors to stderr by default; failures come
  // back through return values anyway.
  static const bool once = [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return true;
  }();
  (void)once;
}

namespace {

// A memory "file" for libtiff: reading a buffer or writing a growing one.
struct MemoryFile {
  const uint8_t* data = nullptr;
  Output* out = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

MemoryFile* fileOf(thandle_t h) { return static_cast<MemoryFile*>(h); }

tmsize_t readProc(thandle_t h, void* buf, tmsize_t n) {
  MemoryFile* f = fileOf(h);
  // At or past the end the answer is 0 bytes, and the subtraction below cannot wrap.
  if (n < 0 || f->pos >= f->size) return 0;
  size_t count = std::min(size_t(n), f->size - f->pos);
  // While writing, the bytes come from out, so libtiff can read back what it has already written.
  // The pointer is fetched anew each time because a resize may move the buffer.
  std::memcpy(buf, (f->out ? f->out->data() : f->data) + f->pos, count);
  f->pos += count;
  return tmsize_t(count);
}

tmsize_t writeProc(thandle_t h, void* buf, tmsize_t n) {
  MemoryFile* f = fileOf(h);
  if (!f->out || n < 0) return 0;
  // Returning fewer bytes than asked makes libtiff report a write error, which stops a file from
  // growing past the limit.
  if (f->pos + size_t(n) > kMaxImageBytes) return 0;
  // Grows only when the write ends past the current end. Going back to patch an earlier offset
  // overwrites in place, and a gap left by a forward seek is filled with zeros.
  if (f->pos + size_t(n) > f->out->size()) f->out->resize(f->pos + size_t(n));
  std::memcpy(f->out->data() + f->pos, buf, size_t(n));
  f->pos += size_t(n);
  f->size = f->out->size();
  return n;
}

toff_t seekProc(thandle_t h, toff_t off, int whence) {
  MemoryFile* f = fileOf(h);
  uint64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
  // A negative offset arrives as a huge unsigned value and wraps to the right place: pos 100 with
  // off -20 gives 80. A target before the start becomes enormous and is refused by the limit.
  uint64_t target = base + off;
  if (target > kMaxImageBytes) return toff_t(-1);
  f->pos = size_t(target);
  return target;
}

// Nothing to close: the buffers belong to whoever made the MemoryFile.
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return fileOf(h)->size; }
// Returning 0 tells libtiff that mapping is not available, so it goes through readProc.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

struct TiffCloser {
  void operator()(TIFF* t) const {
    if (t) TIFFClose(t);
  }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openMemory(MemoryFile* file, const char* mode) {
  initLibraries();
  return TiffPtr(TIFFClientOpen("memory", mode, file, readProc, writeProc, seekProc, closeProc,
                                sizeProc, mapProc, unmapProc));
}

// How a directory's pixels are read.
enum class Route { Scanlines, Rgba };

// Filled by readShape. The defaults matter, because a tag that is absent and has no libtiff
// default leaves its field as it was.
struct TiffShape {
  uint32_t width = 0, height = 0;
  uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = 1;
  uint16_t inkSet = INKSET_CMYK;
  ColorSpaceCode space = kColorNone;
  Route route = Route::Scanlines;
  RgbQuad table[256] = {};
  uint32_t tableEntries = 0;
  int32_t xDpi = 0, yDpi = 0;
};

// Picks the image format that can take the scanlines nearly as they are; kColorNone sends the
// picture to the RGBA route. Separate planes always go there, since storeRow expects the samples
// of a pixel side by side.
ColorSpaceCode scanlineSpace(const TiffShape& s) {
  if (s.planar != PLANARCONFIG_CONTIG) return kColorNone;
  switch (s.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      switch (s.bits) {
        case 1: return kColorMono;
        // There is no 2-bit image format, so such pixels are widened to 4-bit indices in storeRow.
        case 2:
        case 4: return kColorIndexed4;
        case 8: return kColorGrayscale;
        case 16: return kColorGray16;
        default: return kColorNone;
      }
    case PHOTOMETRIC_PALETTE:
      return s.samples != 1 ? kColorNone
             : s.bits == 1  ? kColorMono
             : s.bits <= 4  ? kColorIndexed4
             : s.bits == 8  ? kColorIndexed
                            : kColorNone;
    case PHOTOMETRIC_RGB:
      if (s.samples < 3) return kColorNone;
      // A fourth sample is kept in kColorRgb32; any beyond it are skipped by storeRow.
      if (s.bits == 8) return s.samples == 3 ? kColorRgb24 : kColorRgb32;
      return s.bits == 16 ? kColorRgb48 : kColorNone;
    case PHOTOMETRIC_SEPARATED:
      return s.inkSet == INKSET_CMYK && s.samples == 4 && s.bits == 8 ? kColorCmyk : kColorNone;
    case PHOTOMETRIC_ICCLAB:
      return s.samples == 3 && s.bits == 8 ? kColorCieLab : kColorNone;
    default: return kColorNone;
  }
}

void readPalette(TIFF* tif, TiffShape* s) {
  uint16_t *r, *g, *b;
  const uint32_t entries = 1u << std::min<uint16_t>(s->bits, 8);
  // The three arrays belong to libtiff and are only read here. Without a colour map the table
  // stays zero and tableEntries stays 0.
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return;
  // Some writers store 8-bit values in the 16-bit map.
  bool eightBit = true;
  for (uint32_t i = 0; i < entries; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
  // Full 16-bit values keep their high byte, 0xFF00 giving 255; a map whose values are all below
  // 256 is taken unshifted, so 255 also gives 255.
  const int shift = eightBit ? 0 : 8;
  for (uint32_t i = 0; i < entries; ++i)
    s->table[i] = quad(uint8_t(r[i] >> shift), uint8_t(g[i] >> shift), uint8_t(b[i] >> shift));
  s->tableEntries = entries;
}

// Settles size, route, colour space, table and resolution before any pixel is read. infoTiff and
// decodeTiff both rely on it, so they agree on what a file holds.
bool readShape(TIFF* tif, TiffShape* s) {
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &s->width) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &s->height))
    return false;
  if (s->width == 0 || s->height == 0 || s->width > uint32_t(kMaxDimension) ||
      s->height > uint32_t(kMaxDimension))
    return false;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &s->bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &s->samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &s->planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &s->compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &s->inkSet);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &s->photometric)) return false;
  if (s->photometric == PHOTOMETRIC_YCBCR && s->compression == COMPRESSION_JPEG) {
    // libjpeg converts to RGB for us.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    s->photometric = PHOTOMETRIC_RGB;
  }
  // Tiled files cannot be read with TIFFReadScanline, so they take the other route whatever their
  // pixels are.
  s->space = TIFFIsTiled(tif) ? kColorNone : scanlineSpace(*s);
  if (s->space == kColorNone) {
    // libtiff expects room for 1024 characters here.
    char message[1024];
    if (!TIFFRGBAImageOK(tif, message)) return false;
    s->route = Route::Rgba;
    s->space = kColorRgb24;
  }
  if (s->space == kColorMono || s->space == kColorIndexed4) {
    if (s->photometric == PHOTOMETRIC_PALETTE) {
      readPalette(tif, s);
    } else {
      s->tableEntries = 1u << s->bits;
      setGrayRamp(s->table, s->tableEntries);
      // For min-is-white the table is turned round and the indices stay untouched. 8- and 16-bit
      // gray keeps a normal ramp instead, and storeRow inverts the samples.
      if (s->photometric == PHOTOMETRIC_MINISWHITE) std::reverse(s->table, s->table + s->tableEntries);
    }
  } else if (s->space == kColorIndexed) {
    readPalette(tif, s);
  } else if (s->space == kColorGrayscale) {
    s->tableEntries = 256;
    setGrayRamp(s->table, 256);
  }
  float xRes = 0, yRes = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRes) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRes)) {
    const float scale = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
    // The range test also rejects NaN and keeps the casts below within int32_t. Both values must
    // pass, or both stay 0. A file with 118.11 per centimetre gives 118.11 * 2.54 + 0.5, cut to
    // 300.
    if (xRes > 0 && xRes < 1e6f && yRes > 0 && yRes < 1e6f)
      s->xDpi = int32_t(xRes * scale + 0.5f), s->yDpi = int32_t(yRes * scale + 0.5f);
  }
  return true;
}

// Moves one decoded scanline into the image row.
void storeRow(const TiffShape& s, const uint8_t* in, uint8_t* out, uint32_t stride) {
  const uint32_t w = s.width;
  switch (s.space) {
    case kColorMono:
    case kColorIndexed:
      // stride is rounded up to 4 bytes and may exceed the packed line; the spare bytes
      // readScanlines adds to its buffer cover that. Ten 1-bit pixels take 2 bytes in the file and
      // 4 here.
      std::memcpy(out, in, stride);
      break;
    case kColorIndexed4:
      // Packed 4-bit indices match the image row and are copied whole, an odd last pixel taking a
      // full byte. Anything else is moved index by index, stepping over extra samples.
      if (s.bits == 4 && s.samples == 1) {
        std::memcpy(out, in, (w + 1) / 2);
      } else {
        for (uint32_t x = 0; x < w; ++x)
          setIndex(out, int32_t(x), 4, getIndex(in, int32_t(x * s.samples), s.bits));
      }
      break;
    case kColorGrayscale:
    case kColorGray16: {
      const uint32_t bytes = s.bits / 8;
      // Takes the first sample of each pixel, so alpha after the gray is dropped.
      for (uint32_t x = 0; x < w; ++x) std::memcpy(out + x * bytes, in + x * s.samples * bytes, bytes);
      // Flipping every byte also inverts 16-bit samples whatever their byte order: 0x1234 becomes
      // 0xEDCB, which is 65535 less the value.
      if (s.photometric == PHOTOMETRIC_MINISWHITE)
        for (uint32_t i = 0; i < w * bytes; ++i) out[i] = uint8_t(~out[i]);
      break;
    }
    case kColorRgb24:
    case kColorRgb32: {
      const uint32_t step = s.space == kColorRgb24 ? 3 : 4;
      for (uint32_t x = 0; x < w; ++x) {
        const uint8_t* p = in + x * s.samples;
        uint8_t* q = out + x * step;
        // The file stores red first, the image blue first.
        q[0] = p[2], q[1] = p[1], q[2] = p[0];
        if (step == 4) q[3] = p[3];
      }
      break;
    }
    case kColorRgb48:
      // 16-bit colour keeps the red, green, blue order of the file, unlike the 8-bit case above.
      for (uint32_t x = 0; x < w; ++x) std::memcpy(out + 6 * x, in + 2 * x * s.samples, 6);
      break;
    default:  // CMYK and CIELAB: samples as they are
      std::memcpy(out, in, size_t(w) * s.samples);
      break;
  }
}

bool readScanlines(TIFF* tif, const TiffShape& s, const ImageView& view, ProgressReporter& progress) {
  const tmsize_t lineBytes = TIFFScanlineSize(tif);
  uint32_t needed;
  // storeRow trusts the line to hold width * samples values of s.bits each, so a shorter scanline
  // is refused before the first row.
  if (lineBytes <= 0 || !packedBytes(s.width * uint32_t(s.samples), s.bits, &needed) ||
      uint64_t(lineBytes) < needed)
    return false;
  std::vector<uint8_t> line(size_t(lineBytes) + 8);
  for (uint32_t y = 0; y < s.height; ++y) {
    // Rows are asked for in order, which lets libtiff decode each compressed strip straight
    // through.
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return false;
    storeRow(s, line.data(), view.row(int32_t(y)), view.stride());
    if (!progress.advanceTo(int32_t(y + 1))) return false;
  }
  return true;
}

bool readRgba(TIFF* tif, const TiffShape& s, const ImageView& view) {
  std::vector<uint32_t> raster;
  // Each raster pixel takes 4 bytes, so dividing the limit by 4 bounds the allocation.
  if (uint64_t(s.width) * s.height > kMaxImageBytes / 4) return false;
  raster.resize(size_t(s.width) * s.height);
  // Asking for the top-left orientation makes raster row 0 the top row. The final 0 tells libtiff
  // not to stop at the first decoding error.
  if (!TIFFReadRGBAImageOriented(tif, s.width, s.height, raster.data(), ORIENTATION_TOPLEFT, 0))
    return false;
  // Alpha is left behind, and the bytes are laid down blue, green, red.
  for (uint32_t y = 0; y < s.height; ++y) {
    uint8_t* out = view.row(int32_t(y));
    const uint32_t* in = raster.data() + size_t(y) * s.width;
    for (uint32_t x = 0; x < s.width; ++x)
      out[3 * x] = uint8_t(TIFFGetB(in[x])), out[3 * x + 1] = uint8_t(TIFFGetG(in[x])),
               out[3 * x + 2] = uint8_t(TIFFGetR(in[x]));
  }
  return true;
}

}  // namespace

bool sniffTiff(Bytes b) {
  // The byte order mark decides how the number 42 is stored, so the two halves must match.
  // BigTIFF, which has 43 there, is not recognised.
  return b.size >= 4 && ((b.data[0] == 'I' && b.data[1] == 'I' && b.data[2] == 42 && b.data[3] == 0) ||
                         (b.data[0] == 'M' && b.data[1] == 'M' && b.data[2] == 0 && b.data[3] == 42));
}

bool infoTiff(Bytes bytes, ImageFileInfo* info) {
  MemoryFile file{bytes.data, nullptr, bytes.size, 0};
  // The m in the mode switches off memory mapping, in line with mapProc.
  TiffPtr tif = openMemory(&file, "rm");
  TiffShape s;
  if (!tif || !readShape(tif.get(), &s)) return false;
  // Extra samples that loading drops do not count.
  int32_t bits = s.bits * s.samples;
  // An 8-bit RGB file with five samples sums to 40 bits but is loaded as kColorRgb32, so the
  // smaller figure is reported.
  if (s.route == Route::Scanlines && s.bits >= 8 && spaceBits(s.space) < bits) bits = spaceBits(s.space);
  describe(info, kFormatTiff, pictureOf(s), bits, s.compression != COMPRESSION_NONE);
  info->xDpi = s.xDpi, info->yDpi = s.yDpi;
  return true;
}

ImageHandle decodeTiff(Bytes bytes, ProgressReporter& progress, int32_t) {
  MemoryFile file{bytes.data, nullptr, bytes.size, 0};
  TiffPtr tif = openMemory(&file, "rm");
  TiffShape s;
  if (!tif || !readShape(tif.get(), &s)) return nullptr;
  OwnedImage image(createImage(pictureOf(s)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  if (s.xDpi > 0) {
    // Dots per inch to pixels per metre: 300 * 10000 / 254 = 11811. The product needs 64 bits, as
    // readShape lets through values above two million.
    view.header().biXPelsPerMeter = int32_t(int64_t(s.xDpi) * 10000 / 254);
    view.header().biYPelsPerMeter = int32_t(int64_t(s.yDpi) * 10000 / 254);
  }
  if (!progress.start(int32_t(s.height))) return nullptr;
  const bool ok = s.route == Route::Scanlines ? readScanlines(tif.get(), s, view, progress)
                                              : readRgba(tif.get(), s, view);
  if (!ok || !progress.end()) return nullptr;
  return image.release();
}

// --- Writing -----------------------------------------------------------------
namespace {

// What encodeTiff puts in the file; setTags and fileRow must work from the same layout, or the
// tags would not describe the rows.
struct TiffLayout {
  uint16_t photometric;
  uint16_t bits;
  uint16_t samples;
  bool viaRgb;  // rows converted with rowToRgb
};

// Chooses the layout from the colour space, then checks that the compression can hold it. On false
// the contents of *l are not to be used.
bool layoutFor(const EncodeSource& src, int32_t compression, TiffLayout* l) {
  bool blackFirst = false;
  switch (src.space) {
    // A two-colour image counts as plain bilevel only if its table is black and white, and the
    // order of the two picks the photometric value, so the bits need no change. Other colours need
    // a palette.
    case kColorMono:
      *l = {!isBlackWhite(src.view.table(), &blackFirst) ? uint16_t(PHOTOMETRIC_PALETTE)
            : blackFirst                                 ? uint16_t(PHOTOMETRIC_MINISBLACK)
                                                         : uint16_t(PHOTOMETRIC_MINISWHITE),
            1, 1, false};
      break;
    case kColorIndexed4: *l = {PHOTOMETRIC_PALETTE, 4, 1, false}; break;
    case kColorIndexed: *l = {PHOTOMETRIC_PALETTE, 8, 1, false}; break;
    case kColorGrayscale: *l = {PHOTOMETRIC_MINISBLACK, 8, 1, false}; break;
    case kColorGray16: *l = {PHOTOMETRIC_MINISBLACK, 16, 1, false}; break;
    case kColorRgb24:
    case kColorRgb32:
    case kColorRgb555:
    case kColorRgb565: *l = {PHOTOMETRIC_RGB, 8, 3, true}; break;
    case kColorRgb48: *l = {PHOTOMETRIC_RGB, 16, 3, false}; break;
    case kColorCmyk: *l = {PHOTOMETRIC_SEPARATED, 8, 4, false}; break;
    case kColorCieLab: *l = {PHOTOMETRIC_ICCLAB, 8, 3, false}; break;
    default: return false;
  }
  switch (compression) {
    case kTiffFax3:
    // CCITT coding holds black and white only, so a 1-bit image with a coloured table is refused.
    case kTiffFax4: return l->bits == 1 && l->photometric != PHOTOMETRIC_PALETTE;
    case kTiffJpeg:
      // JPEG holds 8-bit gray and colour; palettes go in as colour.
      if (l->photometric == PHOTOMETRIC_PALETTE) *l = {PHOTOMETRIC_RGB, 8, 3, true};
      // Refuses 1-bit and 16-bit samples as well as CIELAB.
      return l->bits == 8 && (l->photometric == PHOTOMETRIC_MINISBLACK || l->photometric == PHOTOMETRIC_RGB ||
                              l->photometric == PHOTOMETRIC_SEPARATED);
    default: return true;
  }
}

uint16_t libtiffCompression(int32_t compression) {
  switch (compression) {
    case kTiffPackBits: return COMPRESSION_PACKBITS;
    case kTiffFax3: return COMPRESSION_CCITTFAX3;
    case kTiffFax4: return COMPRESSION_CCITTFAX4;
    case kTiffJpeg: return COMPRESSION_JPEG;
    case kTiffDeflate: return COMPRESSION_ADOBE_DEFLATE;
    default: return COMPRESSION_NONE;
  }
}

// Order counts: the compression must be set before the JPEG quality, a tag that exists only once
// that codec is chosen, and the bit depth before the colour map, whose length libtiff takes from
// it.
void setTags(TIFF* tif, const EncodeSource& src, const TiffLayout& l, int32_t compression, int quality) {
  const ImageView& v = src.view;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(v.width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(v.height()));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, libtiffCompression(compression));
  if (compression == kTiffJpeg) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, quality);
  if (l.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
  if (v.header().biXPelsPerMeter > 0 && v.header().biYPelsPerMeter > 0) {
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // The reverse of the step in decodeTiff: 11811 * 0.0254 is about 300.
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(v.header().biXPelsPerMeter * 0.0254));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(v.header().biYPelsPerMeter * 0.0254));
  }
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    uint16_t map[3][256] = {};
    const uint32_t entries = 1u << l.bits;
    for (uint32_t i = 0; i < entries; ++i) {
      // Times 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 0x12 becomes
      // 0x1212.
      map[0][i] = uint16_t(v.table()[i].red * 257);
      map[1][i] = uint16_t(v.table()[i].green * 257);
      map[2][i] = uint16_t(v.table()[i].blue * 257);
    }
    // libtiff copies the three arrays, so map may go out of scope.
    TIFFSetField(tif, TIFFTAG_COLORMAP, map[0], map[1], map[2]);
  }
  // Comes last because the default strip size is worked out from the width, depth, samples and
  // compression set above.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
}

// One image row in the file's sample layout.
const uint8_t* fileRow(const EncodeSource& src, const TiffLayout& l, int32_t y, uint8_t* line) {
  if (!l.viaRgb) return src.view.row(y);
  rowToRgb(src.view, src.space, y, line);
  return line;
}

}  // namespace

// Carries compression and byte order of an existing file over to a later save. If the file cannot
// be opened the options stay as they are; whether the compression suits the new image is decided
// by layoutFor.
void tiffOptionsLike(Bytes bytes, SaveOptions* options) {
  MemoryFile file{bytes.data, nullptr, bytes.size, 0};
  TiffPtr tif = openMemory(&file, "rm");
  if (!tif) return;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
  switch (compression) {
    case COMPRESSION_PACKBITS: options->tiffCompression = kTiffPackBits; break;
    case COMPRESSION_CCITTFAX3: options->tiffCompression = kTiffFax3; break;
    case COMPRESSION_CCITTFAX4: options->tiffCompression = kTiffFax4; break;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: options->tiffCompression = kTiffJpeg; break;
    // The writer offers no LZW, so these files are saved again with Deflate, which is lossless
    // too.
    case COMPRESSION_LZW:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: options->tiffCompression = kTiffDeflate; break;
    default: options->tiffCompression = kTiffNone; break;
  }
  options->tiffLittleEndian = !TIFFIsBigEndian(tif.get());
}

bool encodeTiff(const EncodeSource& src, const SaveOptions& options, Output* out) {
  TiffLayout layout;
  if (!layoutFor(src, options.tiffCompression, &layout)) return false;
  MemoryFile file{nullptr, out, 0, 0};
  TiffPtr tif = openMemory(&file, options.tiffLittleEndian ? "wl" : "wb");
  if (!tif) return false;
  setTags(tif.get(), src, layout, options.tiffCompression, options.jpegQuality);
  // Room for one row from rowToRgb, which needs 3 bytes a pixel; rows that need no conversion
  // bypass it.
  std::vector<uint8_t> line(size_t(src.view.width()) * 4 + 8);
  for (int32_t y = 0; y < src.view.height(); ++y) {
    if (TIFFWriteScanline(tif.get(), const_cast<uint8_t*>(fileRow(src, layout, y, line.data())),
                          uint32_t(y), 0) < 0)
      return false;
    if (options.progress && !options.progress->advanceTo(y + 1)) return false;
  }
  if (!TIFFWriteDirectory(tif.get())) return false;
  // Closing may still write through writeProc, so it has to happen before out is looked at and
  // while file is alive.
  tif.reset();
  return !out->empty();
}

}  // namespace imagelib::codec
