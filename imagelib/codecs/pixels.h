// Pixel-level helpers shared by the codecs.
#pragma once
#include <cstdint>

#include "codec.h"

namespace imagelib::codec {

// Index of pixel x in a row of 1-, 2-, 4- or 8-bit pixels (MSB first).
inline uint32_t getIndex(const uint8_t* row, int32_t x, int bits) {
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default: return row[x];
  }
}

inline void setIndex(uint8_t* row, int32_t x, int bits, uint32_t v) {
  switch (bits) {
    case 1: {
      uint8_t mask = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = uint8_t(v & 1 ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = uint8_t((row[x >> 1] & ~(15 << shift)) | (v & 15) << shift);
      break;
    }
    default: row[x] = uint8_t(v);
  }
}

inline RgbQuad quad(uint8_t r, uint8_t g, uint8_t b) { return RgbQuad{b, g, r, 0}; }

// Bits per pixel an image of this colour space has in memory.
uint16_t spaceBits(ColorSpaceCode space);
bool isIndexedSpace(ColorSpaceCode space);  // MONO, INDEXED4, INDEXED, GRAYSCALE

// Copies count entries into the image's table; entries past count become
// black.
void setTable(const ImageView& view, const RgbQuad* entries, uint32_t count);
// An even ramp of `levels` grays from black to white in the first entries.
void setGrayRamp(RgbQuad* table, uint32_t levels);

// Row y (from the top) as R,G,B bytes, whatever the colour space.
// CIELAB is not converted (its bytes are copied).
void rowToRgb(const ImageView& view, ColorSpaceCode space, int32_t y, uint8_t* rgb);
// Row y as 8-bit gray levels (luminance, or the sample of gray images).
void rowToGray(const ImageView& view, ColorSpaceCode space, int32_t y, uint8_t* gray);

inline uint8_t luminance(uint8_t r, uint8_t g, uint8_t b) {
  return uint8_t((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

// True for the 256-entry table i = (i, i, i).
bool isGrayRamp(const RgbQuad* table, uint32_t entries);

// True when the first two entries are black and white in either order;
// *blackFirst says which.
bool isBlackWhite(const RgbQuad* table, bool* blackFirst);

// Fills the common fields of a file description.
void describe(ImageFileInfo* info, FileFormat format, int32_t width, int32_t height,
              int32_t fileBits, ColorSpaceCode space, bool compressed);

// What a header says about the picture, for the information and the image:
// every codec's header keeps width, height, space, table and tableEntries.
struct Picture {
  int32_t width, height;
  ColorSpaceCode space;
  const RgbQuad* table;
  uint32_t tableEntries;
};
template <class Header>
Picture pictureOf(const Header& h) {
  return {int32_t(h.width), int32_t(h.height), h.space, h.table, h.tableEntries};
}
// describe() plus the colour table.
void describe(ImageFileInfo* info, FileFormat format, const Picture& picture, int32_t fileBits,
              bool compressed);
// A new image of the picture's size and space carrying its table.
ImageHandle createImage(const Picture& picture);

// Rows of a codec's own formats: bytes of `count` samples of `bits`,
// rounded up, without overflow (false when absurdly large).
bool packedBytes(uint32_t count, uint32_t bits, uint32_t* out);

}  // namespace imagelib::codec
