// JPEG through libjpeg-turbo: gray, colour and Adobe CMYK; previews decode
// at a reduced scale.  libjpeg's errors longjmp back to the setjmp in each
// entry function, which creates no C++ objects after it.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "codec.h"
#include "pixels.h"

namespace imagelib::codec {
namespace {

// pub must stay the first member: libjpeg knows only the jpeg_error_mgr pointer, and failJpeg
// casts that back to the whole ErrorManager to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg requires that error_exit not return. The jump is valid only while the function that last
// called setjmp is still running, so each guarded function sets it anew.
[[noreturn]] void failJpeg(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void silence(j_common_ptr) {}
// Corrupt-data warnings are errors here: a damaged file is refused.
void warningIsError(j_common_ptr cinfo, int level) {
  // libjpeg passes -1 for corrupt-data warnings and 0 or more for trace messages, which are
  // ignored.
  if (level < 0) failJpeg(cinfo);
}

void installErrors(ErrorManager* err) {
  jpeg_std_error(&err->pub);
  err->pub.error_exit = failJpeg;
  err->pub.output_message = silence;
  err->pub.emit_message = warningIsError;
}

// Lives in the unguarded caller, so its destructor runs normally after a longjmp has ended a
// guarded helper. cinfo.err points into the object itself, so it must not be copied or moved.
struct Decompressor {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Decompressor() {
    std::memset(&cinfo, 0, sizeof cinfo);
    installErrors(&err);
    cinfo.err = &err.pub;
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};

// Maps the colour space stored in the file to the image's. YCCK counts as CMYK because libjpeg
// converts it while decoding; an unexpected component count gives kColorNone, which refuses the
// file.
ColorSpaceCode spaceFor(const jpeg_decompress_struct& c) {
  switch (c.jpeg_color_space) {
    case JCS_GRAYSCALE: return c.num_components == 1 ? kColorGrayscale : kColorNone;
    case JCS_CMYK:
    case JCS_YCCK: return c.num_components == 4 ? kColorCmyk : kColorNone;
    default: return c.num_components == 3 ? kColorRgb24 : kColorNone;
  }
}

// setjmp precedes the first libjpeg call because creating the decompressor can already fail.
// jpeg_mem_src keeps a pointer to the bytes, so they must outlive the decoding.
bool readHeaderGuarded(Decompressor* d, Bytes bytes) {
  if (setjmp(d->err.jump)) return false;
  jpeg_create_decompress(&d->cinfo);
  jpeg_mem_src(&d->cinfo, bytes.data, static_cast<unsigned long>(bytes.size));
  jpeg_read_header(&d->cinfo, TRUE);
  return d->cinfo.image_width > 0 && d->cinfo.image_height > 0 &&
         d->cinfo.image_width <= uint32_t(kMaxDimension) &&
         d->cinfo.image_height <= uint32_t(kMaxDimension) && spaceFor(d->cinfo) != kColorNone;
}

// The largest 1/2^k scale that keeps the larger side at least maxSide.
unsigned previewDenominator(const jpeg_decompress_struct& c, int32_t maxSide) {
  if (maxSide <= 0) return 1;
  const uint32_t side = c.image_width > c.image_height ? c.image_width : c.image_height;
  // For a 4000x3000 file and maxSide 600 the larger side would go 2000, 1000, 500; the last is too
  // small, so the result is 4.
  unsigned denom = 1;
  while (denom < 8 && side / (denom * 2) >= uint32_t(maxSide)) denom *= 2;
  return denom;
}

// Output colour and scale must be set before jpeg_start_decompress, which fixes output_width and
// output_height from them.
bool startGuarded(Decompressor* d, ColorSpaceCode space, int32_t maxSide) {
  if (setjmp(d->err.jump)) return false;
  jpeg_decompress_struct& c = d->cinfo;
  c.out_color_space = space == kColorRgb24 ? JCS_EXT_BGR : space == kColorCmyk ? JCS_CMYK : JCS_GRAYSCALE;
  c.scale_num = 1;
  c.scale_denom = previewDenominator(c, maxSide);
  jpeg_start_decompress(&c);
  return true;
}

bool readRowsGuarded(Decompressor* d, const ImageView& view, bool invert, ProgressReporter* progress) {
  if (setjmp(d->err.jump)) return false;
  jpeg_decompress_struct& c = d->cinfo;
  if (!progress->start(view.height())) return false;
  while (c.output_scanline < c.output_height) {
    // Taken before the read, which advances output_scanline; y + 1 is then the number of rows
    // done.
    const int32_t y = int32_t(c.output_scanline);
    JSAMPROW row = view.row(y);
    if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
    if (invert)
      for (uint32_t i = 0; i < view.stride(); ++i) row[i] = uint8_t(255 - row[i]);
    if (!progress->advanceTo(y + 1)) return false;
  }
  jpeg_finish_decompress(&c);
  return progress->end();
}

}  // namespace

// The start-of-image marker FF D8, then the FF that begins the next marker.
bool sniffJpeg(Bytes b) { return b.size >= 3 && b.data[0] == 0xFF && b.data[1] == 0xD8 && b.data[2] == 0xFF; }

bool infoJpeg(Bytes bytes, ImageFileInfo* info) {
  Decompressor d;
  if (!readHeaderGuarded(&d, bytes)) return false;
  const ColorSpaceCode space = spaceFor(d.cinfo);
  describe(info, kFormatJpeg, int32_t(d.cinfo.image_width), int32_t(d.cinfo.image_height),
           8 * d.cinfo.num_components, space, true);
  // Density unit 1 means dots per inch.
  if (d.cinfo.saw_JFIF_marker && d.cinfo.density_unit == 1)
    info->xDpi = d.cinfo.X_density, info->yDpi = d.cinfo.Y_density;
  if (space == kColorGrayscale) {
    info->tableEntries = 256;
    setGrayRamp(info->table, 256);
  }
  return true;
}

ImageHandle decodeJpeg(Bytes bytes, ProgressReporter& progress, int32_t maxSide) {
  Decompressor d;
  if (!readHeaderGuarded(&d, bytes)) return nullptr;
  const ColorSpaceCode space = spaceFor(d.cinfo);
  if (!startGuarded(&d, space, maxSide)) return nullptr;
  // Sized from the output dimensions, not the image ones, since a preview may have been scaled
  // down by startGuarded.
  OwnedImage image(imageCreate(int32_t(d.cinfo.output_width), int32_t(d.cinfo.output_height), space));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  // Adobe writes CMYK inverted (0 = full ink).
  const bool invert = space == kColorCmyk && d.cinfo.saw_Adobe_marker;
  if (!readRowsGuarded(&d, view, invert, &progress)) return nullptr;
  return image.release();
}

// --- Writing -----------------------------------------------------------------
namespace {

// jpeg_mem_dest allocates buffer with malloc, hence the free. Both buffer and size sit here rather
// than in compressGuarded so that they survive a longjmp and can be read after it returns.
struct Compressor {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  Compressor() {
    std::memset(&cinfo, 0, sizeof cinfo);
    installErrors(&err);
    cinfo.err = &err.pub;
  }
  ~Compressor() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
};

// line is scratch space for one converted row, allocated by the caller so that a longjmp does not
// skip a vector's destructor.
bool compressGuarded(Compressor* z, const EncodeSource& src, int quality, std::vector<uint8_t>* line,
                     ProgressReporter* progress) {
  if (setjmp(z->err.jump)) return false;
  jpeg_compress_struct& c = z->cinfo;
  const ImageView& v = src.view;
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &z->buffer, &z->size);
  c.image_width = JDIMENSION(v.width());
  c.image_height = JDIMENSION(v.height());
  const bool gray = src.space == kColorGrayscale || src.space == kColorGray16;
  const bool cmyk = src.space == kColorCmyk;
  c.input_components = gray ? 1 : cmyk ? 4 : 3;
  c.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : src.space == kColorRgb24 ? JCS_EXT_BGR : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; quality, sampling and density
  // follow because this call resets them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  // At high quality keep full colour resolution: 4:2:0 would cost more
  // than the quality setting saves.
  if (quality >= 90)
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  if (v.header().biXPelsPerMeter > 0) {
    c.density_unit = 1;
    // Pixels per metre to dots per inch: 2835 * 254 / 10000 gives 72.
    c.X_density = UINT16(v.header().biXPelsPerMeter * 254 / 10000);
    c.Y_density = UINT16(v.header().biYPelsPerMeter * 254 / 10000);
  }
  jpeg_start_compress(&c, TRUE);
  for (int32_t y = 0; y < v.height(); ++y) {
    JSAMPROW row = line->data();
    // These two layouts already match what libjpeg was told to expect, so the image row is passed
    // without a copy.
    if (src.space == kColorRgb24 || src.space == kColorGrayscale) {
      row = v.row(y);
    } else if (gray) {
      rowToGray(v, src.space, y, row);
    } else if (cmyk) {
      // Stored inverted, in the Adobe manner; libjpeg adds the Adobe marker for CMYK, and
      // decodeJpeg inverts back when it sees it.
      for (uint32_t i = 0; i < uint32_t(v.width()) * 4; ++i) row[i] = uint8_t(255 - v.row(y)[i]);
    } else {
      rowToRgb(v, src.space, y, row);
    }
    jpeg_write_scanlines(&c, &row, 1);
    if (progress && !progress->advanceTo(y + 1)) return false;
  }
  // Writes out the remaining data and sets the final buffer and size, which encodeJpeg reads
  // afterwards.
  jpeg_finish_compress(&c);
  return true;
}

}  // namespace

bool encodeJpeg(const EncodeSource& src, const SaveOptions& options, Output* out) {
  if (src.space == kColorCieLab || src.space == kColorNone) return false;
  Compressor z;
  // Four bytes per pixel fits the widest row, CMYK; gray and RGB rows use less.
  std::vector<uint8_t> line(size_t(src.view.width()) * 4);
  if (!compressGuarded(&z, src, options.jpegQuality, &line, options.progress)) return false;
  // Copied because z frees its buffer on return. On failure neither out nor the byte count is
  // touched.
  out->assign(z.buffer, z.buffer + z.size);
  if (options.jpegBytesWritten) *options.jpegBytesWritten = int32_t(z.size);
  return true;
}

}  // namespace imagelib::codec
