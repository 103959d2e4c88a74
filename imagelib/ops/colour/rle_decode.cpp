/*
 * Expands a stream of byte pairs into palette indices stored from the top row down. A nonzero
 * count repeats its value, and a zero count turns the value into an escape that ends a line,
 * stops, jumps or introduces literal pixels. The loop and put share one cursor, x and bottomRow.
 */
#include "rle_decode.h"

namespace imagelib::ops {

bool decodeRunLength(const ImageView& view, std::vector<uint8_t>* indices) {
  const DibHeader& h = view.header();
  bool four = h.biCompression == kCompressRle4;
  if (!(four && h.biBitCount == 4) && !(h.biCompression == kCompressRle8 && h.biBitCount == 8)) return false;
  int32_t w = view.width(), rows = view.height();
  indices->assign(size_t(w) * rows, 0);
  const uint8_t* p = view.pixels();
  const uint8_t* end = p + h.biSizeImage;
  int32_t x = 0, bottomRow = 0;  // the stream starts at the bottom row
  auto put = [&](uint8_t index) {
    if (x < w && bottomRow < rows) (*indices)[size_t(rows - 1 - bottomRow) * w + x] = index;
    ++x;
  };
  while (end - p >= 2 && bottomRow < rows) {
    uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      // Four-bit runs alternate the two nibbles, high one first: count 3 with value 0x5A gives 5,
      // 10, 5.
      for (int i = 0; i < count; ++i) put(four ? uint8_t((i & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++bottomRow;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // delta
      if (end - p < 2) break;
      x += p[0];
      bottomRow += p[1];
      p += 2;
    } else {  // absolute run of `value` pixels, padded to a word
      int32_t bytes = four ? (value + 1) / 2 : value;
      if (end - p < bytes) break;
      for (int i = 0; i < value; ++i) put(four ? uint8_t((i & 1) ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
      // An odd byte count has one pad byte: five 4-bit pixels fill 3 bytes and p moves by 4.
      p += bytes + (bytes & 1);
    }
  }
  return true;
}

}  // namespace imagelib::ops
