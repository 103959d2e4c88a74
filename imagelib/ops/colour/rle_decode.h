// Expanding BI_RLE8 and BI_RLE4 pixel data into one palette index per
// pixel.  Runs that would pass the end of a row or of the picture are cut
// off, a truncated stream leaves the remaining pixels at index 0, so a
// damaged image decodes as far as it goes and never writes out of bounds.
#pragma once
#include <cstdint>
#include <vector>

#include "imagelib/image.h"

namespace imagelib::ops {

// Indices row by row from the top, width * height entries; false when the
// image is not run-length coded.
bool decodeRunLength(const ImageView& view, std::vector<uint8_t>* indices);

}  // namespace imagelib::ops
