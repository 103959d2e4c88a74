// File side of the image library: reading and writing image files, raw
// pixel import, file rectangles, colour counting, histograms, start/stop.
//
// Every function reports failure through its result (0 / null handle) and
// never throws, exits or aborts, whatever the input file holds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "imagelib/image.h"

namespace imagelib {

// File format codes of ImgSaveSetFormat and ImageFileInfo::format.
enum FileFormat : int32_t {
  kFormatUnknown = -1,
  kFormatBmp = 0,
  kFormatOs2Bmp = 3,
  kFormatPnm = 4,
  kFormatTga = 5,
  kFormatPsd = 7,
  kFormatPcx = 8,
  kFormatTiff = 10,
  kFormatSunRaster = 11,
  kFormatPng = 12,
  kFormatJpeg = 13,
};

// What a file holds, without loading its pixels.  The colour table is the
// one the loaded image will carry (1-, 4- and 8-bit images), else zeros.
struct ImageFileInfo {
  int32_t width;         // 0
  int32_t height;        // 4
  int32_t format;        // 8: FileFormat
  int32_t bitsPerPixel;  // 12: as stored (samples x bits), less an alpha channel loading drops
  int32_t colorSpace;    // 16: ColorSpaceCode of the image ImgLoadFile makes
  int32_t compressed;    // 20: non-zero when the pixel data is compressed
  int32_t xDpi;          // 24: 0 when the file does not say
  int32_t yDpi;          // 28
  int32_t tableEntries;  // 32: entries of the colour table in use
  RgbQuad table[256];    // 36
};
static_assert(offsetof(ImageFileInfo, bitsPerPixel) == 12, "layout");
static_assert(offsetof(ImageFileInfo, colorSpace) == 16, "layout");
static_assert(offsetof(ImageFileInfo, table) == 36, "layout");

// A rectangle in pixels, x from the left and y from the top; right and
// bottom lie just outside it.
struct ImageRect {
  int32_t left, top, right, bottom;
};

// --- Lifecycle ---------------------------------------------------------------
// version is the caller's interface version (280); the other words are 0.
int32_t ImgStartup(int32_t version, int32_t reserved1, int32_t reserved2);
void ImgShutdown();

// --- Reading -----------------------------------------------------------------
// Loads a whole file.  With reportProgress non-zero and a callback, the
// callback sees a start record (steps = rows), steps, and an end record; it
// returning 0 cancels the load (result 0).  progressBuffer, when given, is
// where the library keeps that record (at least sizeof(ProgressRecord)).
ImageHandle ImgLoadFile(const char* path, ProgressCallback callback, int32_t reportProgress,
                        void* progressBuffer);
// Loads a file reduced to fit maxWidth x maxHeight (never enlarged).  With
// keepAspect non-zero the proportions are kept, else the box is filled.
ImageHandle ImgLoadPreview(const char* path, int32_t maxWidth, int32_t maxHeight,
                           int32_t keepAspect);
// Fill *info (including the colour table); non-zero on success.
int32_t ImgReadFileInfo(const char* path, ImageFileInfo* info);
// Same, for size and depth only (the table is left zero).
int32_t ImgQueryFileInfo(const char* path, ImageFileInfo* info);
// The part of the file's image inside rect (clipped to the image).
ImageHandle ImgReadFileRect(const char* path, const ImageRect* rect, int32_t reserved);
// Writes image into rect of an existing file, keeping the file's format,
// its compression (BMP RLE8; TIFF, with LZW written as Deflate) and the
// rest of its pixels.  The image must have the file's pixel format; the
// part copied is the top-left of image that fits rect.
int32_t ImgWriteFileRect(const char* path, const ImageRect* rect, ImageHandle image,
                         int32_t reserved);

// Raw pixel dumps: option flags of ImgReadRaw.
constexpr uint32_t kRawInterleaved = 0x80000000u;
constexpr uint32_t kRawSequential = 0x10000000u;
constexpr uint32_t kRawLittleEndian = 0x01000000u;
constexpr uint32_t kRawBigEndian = 0x02000000u;
constexpr uint32_t kRawAlign16 = 0x40000000u;
constexpr uint32_t kRawAlign32 = 0x20000000u;
constexpr uint32_t kRawBottomUp = 0x04000000u;
// channels 1, 3 or 4; bitsPerChannel 8 or 16.  Without an order flag the
// channels are interleaved; without a byte-order flag 16-bit samples are
// little-endian.  Result: GRAYSCALE, GRAY16, RGB24, RGB48 or RGB32 (the
// fourth channel kept in each pixel's fourth byte); 4 x 16 bits is refused.
ImageHandle ImgReadRaw(const char* path, int32_t width, int32_t height, int32_t channels,
                       int32_t bitsPerChannel, uint32_t headerBytes, uint32_t options);

// --- Saving ------------------------------------------------------------------
// Source kinds of ImgSaveInit.
constexpr int32_t kSaveSourceImage = 0;
constexpr int32_t kSaveSourceBitmap = 8;  // a GDI bitmap (Win32 only)

// TIFF compressions of ImgSaveSetTiff.
enum TiffCompression : int32_t {
  kTiffNone = 0,
  kTiffPackBits = 2,
  kTiffFax3 = 4,
  kTiffFax4 = 5,
  kTiffJpeg = 8,
  kTiffDeflate = 9,
};
// ImgSaveSetTiff's byte-order word: 4 writes little-endian ("II") files,
// anything else big-endian ("MM").
constexpr int32_t kTiffLittleEndian = 4;

// Filled by ImgSaveInit and the ImgSaveSet* calls; 68 bytes on Win32, where
// callers write `header` (word 5) and `colorSpace` (word 11) themselves.
struct SaveDescriptor {
  int32_t size;                // 0
  int32_t format;              // 1: FileFormat
  int32_t variant;             // 2: format variant (BMP: 1 = RLE)
  int32_t sourceKind;          // 3
  void* source;                // 4: ImageHandle or GDI bitmap
  const DibHeader* header;     // 5: the caller's locked header (informative)
  int32_t bmpRle;              // 6: 1 = run-length encode 8-bit BMP
  int32_t jpegQuality;         // 7: 1..100
  int32_t tiffCompression;     // 8: TiffCompression
  int32_t tiffByteOrder;       // 9
  ProgressCallback progress;   // 10
  int32_t colorSpace;          // 11: ColorSpaceCode; GRAYSCALE saves 8-bit as gray
  int32_t* jpegBytesWritten;   // 12: receives the JPEG file's size when given
  ImageHandle ownedImage;      // 13: image made from a GDI bitmap, freed on release
  int32_t reserved[3];         // 14-16
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(SaveDescriptor) == 68, "layout");
static_assert(offsetof(SaveDescriptor, header) == 20, "layout");
static_assert(offsetof(SaveDescriptor, colorSpace) == 44, "layout");
#endif

int32_t ImgSaveInit(SaveDescriptor* desc, int32_t reserved1, void* source, int32_t reserved2,
                    int32_t sourceKind);
int32_t ImgSaveSetFormat(SaveDescriptor* desc, int32_t format, int32_t variant);
int32_t ImgSaveSetBmpOption(SaveDescriptor* desc, int32_t rle, int32_t reserved);
int32_t ImgSaveSetJpegQuality(SaveDescriptor* desc, int32_t quality, int32_t reserved1,
                              int32_t reserved2, int32_t reserved3, int32_t* bytesWritten,
                              int32_t reserved4);
int32_t ImgSaveSetTiff(SaveDescriptor* desc, int32_t compression, int32_t reserved1,
                       int32_t byteOrder, int32_t r2, int32_t r3, int32_t r4, int32_t r5,
                       int32_t r6, int32_t r7);
int32_t ImgSaveSetProgress(SaveDescriptor* desc, ProgressCallback callback, int32_t reserved);
// Writes the file; non-zero on success.  A failed write leaves no file.
int32_t ImgSaveWrite(const char* path, SaveDescriptor* desc);
void ImgSaveRelease(SaveDescriptor* desc);

// --- Analysis ----------------------------------------------------------------
// Distinct colours of the image (for 1-8 bit images, of the pixels' colours),
// -1 on failure.
int32_t ImgCountColors(ImageHandle image);

// Counts of an image's pixels by level.  Every table has 256 entries.  The
// red, green and blue tables count the colours (palette colours for indexed
// images, the high byte of 16-bit samples); gray counts luminance
// (0.299 R + 0.587 G + 0.114 B), or the sample itself for gray images;
// index counts palette indexes of 1-8 bit images (zeros otherwise).
struct HistogramRecord {
  uint32_t* red;
  uint32_t* green;
  uint32_t* blue;
  uint32_t* index;
  uint32_t* gray;
  int32_t colorSpace;  // the code given; for -1 the kind of the pixels (run-length images decoded)
  void* block;         // pass to ImgFreeHistogram
};
int32_t ImgComputeHistogram(ImageHandle image, int32_t colorSpace, HistogramRecord* record,
                            int32_t reserved);
void ImgFreeHistogram(void* block);

}  // namespace imagelib
