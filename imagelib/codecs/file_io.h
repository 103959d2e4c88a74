// Whole-file reading and writing, and the one save routine behind
// ImgSaveWrite and ImgWriteFileRect.
#pragma once
#include <vector>

#include "codec.h"

namespace imagelib::codec {

// false when the file cannot be opened or read, or exceeds kMaxImageBytes.
bool readWholeFile(const char* path, std::vector<uint8_t>* data);
// Writes the bytes; on any failure removes the partial file.
bool writeWholeFile(const char* path, const Output& data);

// Encodes image in format and writes it.  askedSpace GRAYSCALE saves an
// 8-bit image as gray levels whatever its table says.
bool saveImage(const char* path, ImageHandle image, FileFormat format, const SaveOptions& options,
               ColorSpaceCode askedSpace);

// Quietens the codec libraries' warning output (idempotent).
void initLibraries();

}  // namespace imagelib::codec
