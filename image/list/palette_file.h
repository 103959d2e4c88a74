// Reading the colour table of a palette file ("Quarn-PAL", the version
// line "0100", the count line "256", then 256 lines of red, green and blue
// separated by blanks or tabs; every line ends in CR LF).
#pragma once
#include <string>

#include "imagelib/image.h"

namespace qrn {

// Fills table[0..255] with (blue, green, red, 0) from the file's lines.
// False when the file cannot be read or does not begin with "Quarn-PAL"
// (compared case-insensitively); lines missing from a short file leave
// their entries black.
bool readPaletteFileTable(const char* path, imagelib::RgbQuad* table);
// The same over the file's bytes.
bool parsePaletteTable(const std::string& bytes, imagelib::RgbQuad* table);

}  // namespace qrn
