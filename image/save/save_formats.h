// The file formats SAVEBITMAP writes, chosen by the last three characters
// of the file name (compared case-insensitively), and the descriptor calls
// that select each one.
#pragma once
#include <cstdint>

#include "imagelib/files.h"

namespace qrn {

enum class SaveSetup : uint8_t {
  kFormat,     // ImgSaveSetFormat only
  kBmp,        // then ImgSaveSetBmpOption (0, 0)
  kJpeg,       // then ImgSaveSetJpegQuality (95, ...)
  kRunLength,  // 8-bit images only; then ImgSaveSetBmpOption (1, 0)
  kTiff,       // ImgSaveSetTiff with the TIFF compression setting
};

struct SaveFormatRow {
  const char* extension;  // lower case, three characters
  SaveSetup setup;
  int32_t format;
  int32_t variant;
  // Sun Raster files: byte 23 of the written file is set to 1.
  bool marksSunRasterType;
};

// The row for the file name's last three characters, or null.
const SaveFormatRow* findSaveFormat(const char* fileName);

// Applies the row's calls to `desc`; false when the library refused one.
bool applySaveFormat(const SaveFormatRow& row, imagelib::SaveDescriptor* desc, int32_t tiffCompression,
                     int32_t* jpegWorkWord);

// The ColorSpaceCode written into a SaveDescriptor for an image of this
// depth (1, 4, 8, 16, 24, 32 bits; 4 and 8 with run-length compression
// as their own codes), or kColorNone to keep the library's choice.
int32_t saveColorSpaceForDepth(int32_t bits, bool compressed);

// Byte 23 of a Sun Raster file is the low byte of its type word; 1 marks
// the standard type.  False when the file cannot be patched.
bool markSunRasterType(const char* fileName);

}  // namespace qrn
