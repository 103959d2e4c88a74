// PNG through libpng: every bit depth and colour type, interlaced or not.
// libpng reports errors by longjmp to the setjmp in each entry function, so
// those functions create no C++ objects after their setjmp.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

// The read position in the file data, kept at or below bytes.size. libpng holds a pointer to it,
// so it must outlive the read structure's use.
struct MemoryReader {
  Bytes bytes;
  size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Comparing with what is left avoids the overflow that pos + n could have. png_error does not
  // return: it ends in fail, which jumps to the active setjmp.
  if (n > r->bytes.size - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->bytes.data + r->pos, n);
  r->pos += n;
}

void writeToOutput(png_structp png, png_bytep data, size_t n) {
  putBytes(static_cast<Output*>(png_get_io_ptr(png)), data, n);
}
// Output goes to a memory buffer, so there is nothing to flush, but passing no function would make
// libpng use its own.
void flushNothing(png_structp) {}

// libpng requires that an error handler never returns. The jump lands in whichever guarded
// function called setjmp last, which must still be running.
[[noreturn]] void fail(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Owns the libpng read or write structures.
struct PngHandles {
  // Lives in the caller of the guarded functions, so a longjmp never skips its destructor. writing
  // must be set to match the create call, because the two kinds of structure are freed by
  // different functions.
  png_structp png = nullptr;
  png_infop info = nullptr;
  bool writing = false;
  ~PngHandles() {
    if (writing)
      png_destroy_write_struct(&png, &info);
    else
      png_destroy_read_struct(&png, &info, nullptr);
  }
};

// Plain data that readShape fills through a pointer and that pictureOf turns into a Picture.
struct PngShape {
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  ColorSpaceCode space = kColorNone;
  RgbQuad table[256] = {};
  uint32_t tableEntries = 0;
  int32_t xDpi = 0, yDpi = 0;
};

// Depth 2 shares kColorIndexed4 with depth 4, and the pixels are widened after reading. Alpha
// survives in 8-bit RGBA alone; gray with alpha and 16-bit RGBA map to spaces without it.
ColorSpaceCode spaceFor(int colorType, int bitDepth) {
  switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      return bitDepth == 1 ? kColorMono : bitDepth <= 4 ? kColorIndexed4 : kColorIndexed;
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return bitDepth == 1 ? kColorMono : bitDepth <= 4 ? kColorIndexed4
             : bitDepth == 8 ? kColorGrayscale : kColorGray16;
    case PNG_COLOR_TYPE_RGB: return bitDepth == 8 ? kColorRgb24 : kColorRgb48;
    case PNG_COLOR_TYPE_RGB_ALPHA: return bitDepth == 8 ? kColorRgb32 : kColorRgb48;
    default: return kColorNone;
  }
}

// Reads the header and palette; the shape's table is what the image gets.
void readShape(png_structp png, png_infop info, PngShape* s) {
  // May longjmp on bad data, so this function is called with a setjmp in force.
  png_read_info(png, info);
  png_uint_32 w, h;
  png_get_IHDR(png, info, &w, &h, &s->bitDepth, &s->colorType, &s->interlace, nullptr, nullptr);
  s->width = w, s->height = h;
  s->space = spaceFor(s->colorType, s->bitDepth);
  if (s->colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count)) {
      // A palette may have fewer colours than the depth allows; setTable fills the remaining
      // entries with black.
      s->tableEntries = uint32_t(count > 256 ? 256 : count);
      for (uint32_t i = 0; i < s->tableEntries; ++i)
        s->table[i] = quad(palette[i].red, palette[i].green, palette[i].blue);
    }
  } else if (s->bitDepth <= 8 && (s->colorType & PNG_COLOR_MASK_COLOR) == 0) {
    // Gray files have no palette of their own, so an even ramp is made: depth 2 gives the four
    // levels 0, 85, 170 and 255.
    s->tableEntries = 1u << s->bitDepth;
    setGrayRamp(s->table, s->tableEntries);
  }
  png_uint_32 xRes, yRes;
  int unit;
  // Converts pixels per metre to dots per inch: 3780 * 254 / 10000 = 96. The ull suffix makes the
  // product 64-bit, as a large value would overflow 32 bits. Other units leave the resolution at
  // zero.
  if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER)
    s->xDpi = int32_t(xRes * 254ull / 10000), s->yDpi = int32_t(yRes * 254ull / 10000);
}

// On failure the caller's PngHandles frees whatever was created. The settings must be in place
// before png_read_info, which already reads chunks.
bool startRead(PngHandles* h, MemoryReader* reader) {
  h->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
  if (!h->png) return false;
  h->info = png_create_info_struct(h->png);
  if (!h->info) return false;
  png_set_read_fn(h->png, reader, readFromMemory);
  // Refuse absurd sizes before any allocation, and skip the ancillary
  // chunks an image does not need (text, profiles) without reading them.
  png_set_user_limits(h->png, kMaxDimension, kMaxDimension);
  // Caps at 1 MiB the memory libpng may take for one chunk.
  png_set_chunk_malloc_max(h->png, 1 << 20);
  // Each name takes five bytes, four letters and a zero. The literal adds one more zero, so the
  // size is 36 and 36 / 5 gives the count of 7.
  static const png_byte kIgnored[] = "iCCP\0iTXt\0sPLT\0tEXt\0zTXt\0eXIf\0tIME\0";
  png_set_keep_unknown_chunks(h->png, PNG_HANDLE_CHUNK_NEVER, kIgnored, int(sizeof kIgnored / 5));
  return true;
}

// The jump target dies when this function returns, so readPixelsGuarded has to set its own.
bool readInfoGuarded(PngHandles* h, PngShape* shape) {
  if (setjmp(png_jmpbuf(h->png))) return false;
  readShape(h->png, h->info, shape);
  return shape->space != kColorNone;
}

void setTransforms(png_structp png, const PngShape& s) {
  // The image has no room for these alpha samples; infoPng uses the same condition, so the two
  // must change together.
  if (s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA || (s.colorType == PNG_COLOR_TYPE_RGB_ALPHA && s.bitDepth == 16))
    png_set_strip_alpha(png);
  if (s.bitDepth == 16) png_set_swap(png);  // little-endian samples
  // 8-bit colour pixels are B, G, R in memory, while 16-bit ones stay R, G, B.
  if (s.space == kColorRgb24 || s.space == kColorRgb32) png_set_bgr(png);
  if (s.bitDepth == 2) png_set_packing(png);  // one byte per pixel, repacked below
}

// Fills the image's rows; 2-bit files are read a byte per pixel into
// `wide` and packed into 4-bit rows.
bool readPixelsGuarded(PngHandles* h, const PngShape& s, const ImageView& view,
                       std::vector<uint8_t>* wide, std::vector<png_bytep>* rows,
                       ProgressReporter* progress) {
  // The vectors belong to decodePng, as a jump out of this function would skip the destructors of
  // objects made here. After a jump nothing is read but the return value.
  if (setjmp(png_jmpbuf(h->png))) return false;
  setTransforms(h->png, s);
  const int passes = png_set_interlace_handling(h->png);
  // Must follow the transforms, because the row size asked for next has to include their effect.
  png_read_update_info(h->png, h->info);
  const size_t rowBytes = png_get_rowbytes(h->png, h->info);
  const bool repack = s.bitDepth == 2;
  // One byte per pixel would not fit the 4-bit image rows, so these files go through wide. All
  // other rows are written straight into the image, hence the stride test.
  if (repack)
    wide->resize(size_t(s.width) * s.height);
  else if (rowBytes > view.stride())
    return false;
  for (uint32_t y = 0; y < s.height; ++y)
    (*rows)[y] = repack ? wide->data() + size_t(y) * s.width : view.row(int32_t(y));
  if (!progress->start(int32_t(s.height))) return false;
  // In an interlaced file the pixels of a row arrive over several passes, so the image is read as
  // a whole and progress does not advance row by row.
  if (passes > 1) {
    png_read_image(h->png, rows->data());
  } else {
    for (uint32_t y = 0; y < s.height; ++y) {
      png_read_row(h->png, (*rows)[y], nullptr);
      if (!progress->advanceTo(int32_t(y + 1))) return false;
    }
  }
  if (repack)
    for (uint32_t y = 0; y < s.height; ++y)
      for (uint32_t x = 0; x < s.width; ++x) setIndex(view.row(int32_t(y)), int32_t(x), 4, (*rows)[y][x]);
  return progress->end();
}

}  // namespace

bool sniffPng(Bytes b) { return b.size >= 8 && png_sig_cmp(b.data, 0, 8) == 0; }

bool infoPng(Bytes bytes, ImageFileInfo* info) {
  MemoryReader reader{bytes, 0};
  PngHandles h;
  PngShape s;
  if (!startRead(&h, &reader) || !readInfoGuarded(&h, &s)) return false;
  // An alpha channel that loading drops does not count.
  const bool dropsAlpha = s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                          (s.colorType == PNG_COLOR_TYPE_RGB_ALPHA && s.bitDepth == 16);
  // Without dropped alpha this is the file's own depth: a 2-bit palette gives 2 and 8-bit RGBA
  // gives 4 * 8 = 32.
  const int32_t bits = dropsAlpha ? spaceBits(s.space) : png_get_channels(h.png, h.info) * s.bitDepth;
  describe(info, kFormatPng, pictureOf(s), bits, true);
  info->xDpi = s.xDpi, info->yDpi = s.yDpi;
  return true;
}

ImageHandle decodePng(Bytes bytes, ProgressReporter& progress, int32_t) {
  MemoryReader reader{bytes, 0};
  PngHandles h;
  PngShape s;
  if (!startRead(&h, &reader) || !readInfoGuarded(&h, &s)) return nullptr;
  OwnedImage image(createImage(pictureOf(s)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  // wide stays empty unless the file has 2-bit pixels; rows gets one pointer per image row.
  std::vector<uint8_t> wide;
  std::vector<png_bytep> rows(s.height);
  if (!readPixelsGuarded(&h, s, view, &wide, &rows, &progress)) return nullptr;
  return image.release();
}

// --- Writing -----------------------------------------------------------------
namespace {

struct PngTarget {
  int colorType;
  int bitDepth;
  bool viaRgb;  // rows converted with rowToRgb
};

// Picks the PNG form that needs the least conversion, and returns false for spaces without one.
// kColorRgb32 is saved as plain RGB, so its fourth byte is lost.
bool targetFor(ColorSpaceCode space, PngTarget* t) {
  switch (space) {
    case kColorMono: *t = {PNG_COLOR_TYPE_PALETTE, 1, false}; return true;
    case kColorIndexed4: *t = {PNG_COLOR_TYPE_PALETTE, 4, false}; return true;
    case kColorIndexed: *t = {PNG_COLOR_TYPE_PALETTE, 8, false}; return true;
    case kColorGrayscale: *t = {PNG_COLOR_TYPE_GRAY, 8, false}; return true;
    case kColorGray16: *t = {PNG_COLOR_TYPE_GRAY, 16, false}; return true;
    case kColorRgb24:
    case kColorRgb32: *t = {PNG_COLOR_TYPE_RGB, 8, false}; return true;
    case kColorRgb555:
    case kColorRgb565: *t = {PNG_COLOR_TYPE_RGB, 8, true}; return true;
    case kColorRgb48: *t = {PNG_COLOR_TYPE_RGB, 16, false}; return true;
    default: return false;
  }
}

bool writeGuarded(PngHandles* h, const EncodeSource& src, const PngTarget& t, Output* out,
                  std::vector<uint8_t>* rgb, ProgressReporter* progress) {
  if (setjmp(png_jmpbuf(h->png))) return false;
  const ImageView& v = src.view;
  png_set_write_fn(h->png, out, writeToOutput, flushNothing);
  png_set_IHDR(h->png, h->info, png_uint_32(v.width()), png_uint_32(v.height()), t.bitDepth,
               t.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (t.colorType == PNG_COLOR_TYPE_PALETTE) {
    // A plain array needs no destructor, so a jump may leave it behind.
    png_color palette[256];
    const int entries = 1 << t.bitDepth;
    for (int i = 0; i < entries; ++i)
      palette[i] = {v.table()[i].red, v.table()[i].green, v.table()[i].blue};
    png_set_PLTE(h->png, h->info, palette, entries);
  }
  // A resolution is written when both values are positive; otherwise the chunk is left out.
  if (v.header().biXPelsPerMeter > 0 && v.header().biYPelsPerMeter > 0)
    png_set_pHYs(h->png, h->info, png_uint_32(v.header().biXPelsPerMeter),
                 png_uint_32(v.header().biYPelsPerMeter), PNG_RESOLUTION_METER);
  png_write_info(h->png, h->info);
  // The transforms act on the rows written below: samples become big-endian, B, G, R becomes R, G,
  // B, and the fourth byte of 32-bit pixels is dropped.
  if (t.bitDepth == 16) png_set_swap(h->png);
  if (src.space == kColorRgb24 || src.space == kColorRgb32) png_set_bgr(h->png);
  if (src.space == kColorRgb32) png_set_filler(h->png, 0, PNG_FILLER_AFTER);
  for (int32_t y = 0; y < v.height(); ++y) {
    if (t.viaRgb) {
      rowToRgb(v, src.space, y, rgb->data());
      png_write_row(h->png, rgb->data());
    } else {
      png_write_row(h->png, v.row(y));
    }
    // Stopping here leaves an incomplete file in out, so the caller must discard it on false.
    if (progress && !progress->advanceTo(y + 1)) return false;
  }
  png_write_end(h->png, h->info);
  return true;
}

}  // namespace

bool encodePng(const EncodeSource& src, const SaveOptions& options, Output* out) {
  PngTarget target;
  if (!targetFor(src.space, &target)) return false;
  PngHandles h;
  // Set before the create call, so that every return from here on frees a write structure.
  h.writing = true;
  h.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
  if (!h.png) return false;
  h.info = png_create_info_struct(h.png);
  if (!h.info) return false;
  // Allocated outside writeGuarded for the sake of longjmp, and filled when the target goes
  // through rowToRgb.
  std::vector<uint8_t> rgb(size_t(src.view.width()) * 3);
  return writeGuarded(&h, src, target, out, &rgb, options.progress);
}

}  // namespace imagelib::codec
