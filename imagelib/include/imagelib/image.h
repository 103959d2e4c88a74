// The image model shared by every part of the image library.
//
// An ImageHandle is a movable memory block (HGLOBAL on Windows, a host
// allocation natively) holding a packed device-independent bitmap:
//   40-byte DibHeader | colour table of 4-byte B,G,R,0 entries | pixel rows
// Rows are bottom-up (the first row stored is the bottom one) and each row is
// padded to a multiple of 4 bytes.  GDI can draw the standard formats directly.
//
// How each ColorSpaceCode is stored:
//   RGB24      24 bit, BI_RGB, B,G,R per pixel, no table
//   RGB32      32 bit, BI_RGB, B,G,R,0 per pixel, no table
//   RGB555     16 bit, BI_RGB (5-5-5), no table
//   RGB565     16 bit, BI_BITFIELDS, three 32-bit masks in place of the table
//   MONO       1 bit, BI_RGB, 2-entry table
//   INDEXED4   4 bit, BI_RGB, up to 16 entries
//   INDEXED    8 bit, BI_RGB, up to 256 entries (any palette)
//   GRAYSCALE  8 bit, BI_RGB, 256-entry table with entry i = (i,i,i)
//   RLE4/RLE8  BI_RLE4/BI_RLE8 compressed pixels, biSizeImage = data size
//   GRAY16     16 bit, compression kCompressGray16, one little-endian word per pixel
//   RGB48      48 bit, compression kCompressRgb48, R,G,B little-endian words
//   CMYK       32 bit, compression kCompressCmyk, C,M,Y,K bytes (0 = no ink)
//   CIELAB     24 bit, compression kCompressLab, L,a,b bytes (L 0..255 = 0..100,
//              a and b offset by 128)
// The private compression codes keep such images out of GDI by accident.
#pragma once
#include <cstddef>
#include <cstdint>

namespace imagelib {

using ImageHandle = void*;  // 0 means failure

enum ColorSpaceCode : int32_t {
  kColorNone = -1,
  kColorRgb24 = 0,
  kColorMono = 1,
  kColorIndexed = 2,
  kColorGrayscale = 5,
  kColorCmyk = 6,
  kColorCieLab = 9,
  kColorGray16 = 10,
  kColorRgb48 = 11,
  kColorRgb555 = 13,
  kColorRgb32 = 14,
  kColorRgb565 = 15,
  kColorIndexed4 = 16,
  kColorRle4 = 17,
  kColorRle8 = 18,
};

// Same layout as BITMAPINFOHEADER.
#pragma pack(push, 4)
struct DibHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(DibHeader) == 40, "DIB header must be 40 bytes");

struct RgbQuad {
  uint8_t blue, green, red, reserved;
};

constexpr uint32_t kCompressRgb = 0;       // BI_RGB
constexpr uint32_t kCompressRle8 = 1;      // BI_RLE8
constexpr uint32_t kCompressRle4 = 2;      // BI_RLE4
constexpr uint32_t kCompressBitfields = 3; // BI_BITFIELDS
constexpr uint32_t kCompressGray16 = 0x36314747;  // 'GG16'
constexpr uint32_t kCompressRgb48 = 0x38344752;   // 'RG48'
constexpr uint32_t kCompressCmyk = 0x4B594D43;    // 'CMYK'
constexpr uint32_t kCompressLab = 0x42414C43;     // 'CLAB'

// Largest width or height accepted anywhere; also keeps every size
// computation far from 32-bit overflow together with the byte-count check.
constexpr int32_t kMaxDimension = 1 << 20;
constexpr uint32_t kMaxImageBytes = 0x7FFFFFF0u;

// Progress of a long operation, reported on the calling thread:
// one start record carrying the step count, then steps, then one end record.
enum ProgressPhase : int32_t { kProgressStart = 0, kProgressStep = 1, kProgressEnd = 2 };
struct ProgressRecord {
  int32_t phase;
  int32_t steps;  // total step count, meaningful in the start record
};
// Returns non-zero to go on.  May be null: then nothing is reported.
using ProgressCallback = int32_t (*)(const ProgressRecord* record);

// Interpolation codes of the resampling and warping operations.
constexpr uint32_t kInterpolateNearest = 0x10000000;
constexpr uint32_t kInterpolateBilinear = 0x20000000;
constexpr uint32_t kInterpolateBicubic = 0x40000000;

// --- Movable memory blocks -------------------------------------------------
void* memAlloc(size_t bytes);            // zero-filled; 0 on failure
void* memLock(void* handle);             // pointer to the block's bytes
void memUnlock(void* handle);
void memFree(void* handle);
size_t memSize(void* handle);

// --- Packed DIB arithmetic (all overflow-checked; false/0 when too large) ---
bool dibRowBytes(int32_t width, uint16_t bits, uint32_t* out);
// Colour table entries a format carries (masks count as 3 for RGB565).
uint32_t dibTableEntries(const DibHeader& h);
// Total bytes of header + table + pixels, 0 if invalid or too large.
uint32_t dibTotalBytes(const DibHeader& h);

// A new zero-filled image of the colour space with a default table
// (gray ramp for GRAYSCALE, black/white for MONO, zeros for INDEXED).
// 0 for a bad size or a run-length code (those are made by codecs).
ImageHandle imageCreate(int32_t width, int32_t height, ColorSpaceCode space);
// A copy of the whole block.
ImageHandle imageDuplicate(ImageHandle image);
void imageFree(ImageHandle image);
ColorSpaceCode imageColorSpace(ImageHandle image);

// An image handle freed at scope end unless released.
class OwnedImage {
 public:
  explicit OwnedImage(ImageHandle image = nullptr) : image_(image) {}
  ~OwnedImage() { imageFree(image_); }
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;
  ImageHandle get() const { return image_; }
  ImageHandle release() {
    ImageHandle image = image_;
    image_ = nullptr;
    return image;
  }
  explicit operator bool() const { return image_ != nullptr; }

 private:
  ImageHandle image_;
};

// RAII view of a locked image: header, table and rows.
class ImageView {
 public:
  explicit ImageView(ImageHandle image);
  ~ImageView();
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;

  bool valid() const { return header_ != nullptr; }
  DibHeader& header() const { return *header_; }
  int32_t width() const { return header_->biWidth; }
  int32_t height() const { return header_->biHeight; }
  uint16_t bits() const { return header_->biBitCount; }
  uint32_t stride() const { return stride_; }
  RgbQuad* table() const;
  uint8_t* pixels() const { return pixels_; }
  // Row y counted from the top of the picture.
  uint8_t* row(int32_t y) const { return pixels_ + size_t(height() - 1 - y) * stride_; }

 private:
  ImageHandle handle_;
  DibHeader* header_ = nullptr;
  uint8_t* pixels_ = nullptr;
  uint32_t stride_ = 0;
};

}  // namespace imagelib
