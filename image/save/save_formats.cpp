/*
 * Maps a file name to a save format and makes the library calls which that format needs. A caller
 * first looks up the row with findSaveFormat, then hands it to applySaveFormat before writing.
 * Rows flagged for it need markSunRasterType once the file exists.
 */
#include "image/save/save_formats.h"

#include <cstdio>
#include <cstring>

namespace qrn {
namespace {

constexpr SaveFormatRow kSaveFormats[] = {
    {"bmp", SaveSetup::kBmp, imagelib::kFormatBmp, 0, false},
    {"jpg", SaveSetup::kJpeg, imagelib::kFormatJpeg, 0, false},
    {"os2", SaveSetup::kFormat, imagelib::kFormatOs2Bmp, 0, false},
    {"pcx", SaveSetup::kFormat, imagelib::kFormatPcx, 0, false},
    {"png", SaveSetup::kFormat, imagelib::kFormatPng, 0, false},
    {"ppm", SaveSetup::kFormat, imagelib::kFormatPnm, 0, false},
    {"psd", SaveSetup::kFormat, imagelib::kFormatPsd, 0, false},
    {"ras", SaveSetup::kFormat, imagelib::kFormatSunRaster, 0, true},
    {"rle", SaveSetup::kRunLength, imagelib::kFormatBmp, 1, false},
    {"tga", SaveSetup::kFormat, imagelib::kFormatTga, 0, false},
    {"tif", SaveSetup::kTiff, imagelib::kFormatTiff, 0, false},
};

constexpr int32_t kJpegQuality = 95;
constexpr long kSunRasterTypeByte = 23;

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

}  // namespace

const SaveFormatRow* findSaveFormat(const char* fileName) {
  size_t length = fileName ? std::strlen(fileName) : 0;
  if (length < 3) return nullptr;
  // The dot is not checked: "photo.JPG" gives "jpg" and matches, while "photo.jpeg" gives "peg"
  // and finds no row.
  const char* tail = fileName + length - 3;
  for (const SaveFormatRow& row : kSaveFormats) {
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && lowerAscii(tail[i]) == row.extension[i];
    if (same) return &row;
  }
  return nullptr;
}

bool applySaveFormat(const SaveFormatRow& row, imagelib::SaveDescriptor* desc, int32_t tiffCompression,
                     int32_t* jpegWorkWord) {
  // TIFF is selected by its own call, so it returns before ImgSaveSetFormat, which all other rows
  // need first.
  if (row.setup == SaveSetup::kTiff)
    return imagelib::ImgSaveSetTiff(desc, tiffCompression, 0, imagelib::kTiffLittleEndian, 0, 0, 0, 0, 0, 0) != 0;
  if (!imagelib::ImgSaveSetFormat(desc, row.format, row.variant)) return false;
  switch (row.setup) {
    case SaveSetup::kBmp: return imagelib::ImgSaveSetBmpOption(desc, 0, 0) != 0;
    case SaveSetup::kRunLength: return imagelib::ImgSaveSetBmpOption(desc, 1, 0) != 0;
    case SaveSetup::kJpeg: return imagelib::ImgSaveSetJpegQuality(desc, kJpegQuality, 0, 0, 0, jpegWorkWord, 0) != 0;
    default: return true;
  }
}

int32_t saveColorSpaceForDepth(int32_t bits, bool compressed) {
  switch (bits) {
    case 1: return imagelib::kColorMono;
    // Compression changes the code only for 4 and 8 bits; the other depths ignore the flag.
    case 4: return compressed ? imagelib::kColorRle4 : imagelib::kColorIndexed4;
    case 8: return compressed ? imagelib::kColorRle8 : imagelib::kColorIndexed;
    case 16: return imagelib::kColorRgb555;
    case 24: return imagelib::kColorRgb24;
    case 32: return imagelib::kColorCmyk;
    default: return imagelib::kColorNone;
  }
}

bool markSunRasterType(const char* fileName) {
  // Mode "r+b" opens the existing file without truncating it, so only the one byte changes.
  std::FILE* file = std::fopen(fileName, "r+b");
  if (!file) return false;
  bool ok = std::fseek(file, kSunRasterTypeByte, SEEK_SET) == 0 && std::fputc(1, file) == 1;
  // Closing comes first in the expression so that it happens even after a failed seek or write. It
  // also flushes the byte, so its result counts.
  return (std::fclose(file) == 0) && ok;
}

}  // namespace qrn
