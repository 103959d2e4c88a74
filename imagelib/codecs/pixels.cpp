/*
 * Converts between the colour layouts of images in memory and the plain forms the codecs work
 * with, and carries header facts into file descriptions and new images. On loading, a codec's
 * header becomes a Picture, which describe copies into an ImageFileInfo and createImage turns into
 * an image with its table. On saving, rowToRgb and rowToGray read one row through an ImageView
 * into a buffer the caller has sized. Nothing is kept between calls, so the functions depend only
 * on their arguments and on the image behind the view.
 */
#include "pixels.h"

#include <cstring>

namespace imagelib::codec {

// Zero stands for a space without a known pixel size; encodePnm relies on it to refuse such
// images.
uint16_t spaceBits(ColorSpaceCode space) {
  switch (space) {
    case kColorMono: return 1;
    case kColorIndexed4:
    case kColorRle4: return 4;
    case kColorIndexed:
    case kColorGrayscale:
    case kColorRle8: return 8;
    case kColorRgb555:
    case kColorRgb565:
    case kColorGray16: return 16;
    case kColorRgb24:
    case kColorCieLab: return 24;
    case kColorRgb32:
    case kColorCmyk: return 32;
    case kColorRgb48: return 48;
    default: return 0;
  }
}

bool isIndexedSpace(ColorSpaceCode space) {
  return space == kColorMono || space == kColorIndexed4 || space == kColorIndexed ||
         space == kColorGrayscale;
}

// The image header decides how many entries are written, so a longer source list is cut and a
// shorter one is never read past count.
void setTable(const ImageView& view, const RgbQuad* entries, uint32_t count) {
  uint32_t size = dibTableEntries(view.header());
  RgbQuad* table = view.table();
  for (uint32_t i = 0; i < size; ++i) table[i] = i < count ? entries[i] : RgbQuad{0, 0, 0, 0};
  for (uint32_t i = 0; i < size; ++i) table[i].reserved = 0;
}

void setGrayRamp(RgbQuad* table, uint32_t levels) {
  for (uint32_t i = 0; i < levels; ++i) {
    // Spreads the levels over 0 to 255: four levels give 0, 85, 170, 255, and 256 levels give i
    // itself, which isGrayRamp accepts. A single level would divide by zero, hence the test.
    uint8_t v = uint8_t(levels > 1 ? i * 255 / (levels - 1) : 0);
    table[i] = quad(v, v, v);
  }
}

// rgb must have room for 3 * width bytes. The space is passed apart from the view because the two
// 16-bit layouts differ in nothing but how their bits are split.
void rowToRgb(const ImageView& view, ColorSpaceCode space, int32_t y, uint8_t* rgb) {
  const uint8_t* row = view.row(y);
  const RgbQuad* table = view.table();
  const int32_t w = view.width();
  switch (space) {
    case kColorMono:
    case kColorIndexed4:
    case kColorIndexed:
    case kColorGrayscale:
      for (int32_t x = 0; x < w; ++x) {
        const RgbQuad& q = table[getIndex(row, x, view.bits())];
        rgb[3 * x] = q.red, rgb[3 * x + 1] = q.green, rgb[3 * x + 2] = q.blue;
      }
      break;
    case kColorRgb555:
    case kColorRgb565:
      for (int32_t x = 0; x < w; ++x) {
        uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
        uint32_t r, g, b;
        if (space == kColorRgb555) {
          r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
          // Repeating the top bits at the bottom stretches a sample to the full range: 31 becomes
          // 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A plain shift would leave white at 248.
          g = (g << 3) | (g >> 2);
        } else {
          r = v >> 11, g = (v >> 5) & 63, b = v & 31;
          // Green has six bits here, so the shifts differ: 63 becomes 252 | 3 = 255.
          g = (g << 2) | (g >> 4);
        }
        rgb[3 * x] = uint8_t((r << 3) | (r >> 2));
        rgb[3 * x + 1] = uint8_t(g);
        rgb[3 * x + 2] = uint8_t((b << 3) | (b >> 2));
      }
      break;
    case kColorRgb24:
    case kColorRgb32: {
      const int step = space == kColorRgb24 ? 3 : 4;
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = row + step * x;
        rgb[3 * x] = p[2], rgb[3 * x + 1] = p[1], rgb[3 * x + 2] = p[0];
      }
      break;
    }
    case kColorGray16:
      // Samples are little-endian, so the second byte is the high one: 0x1234 becomes 0x12.
      for (int32_t x = 0; x < w; ++x) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = row[2 * x + 1];
      break;
    case kColorRgb48:
      for (int32_t x = 0; x < 3 * w; ++x) rgb[x] = row[2 * x + 1];
      break;
    case kColorCmyk:
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = row + 4 * x;
        // Ink darkens, so each colour is the product of what its ink and black let through: ink 55
        // with black 155 gives 200 * 100 / 255 = 78.
        for (int c = 0; c < 3; ++c) rgb[3 * x + c] = uint8_t((255 - p[c]) * (255 - p[3]) / 255);
      }
      break;
    default:  // CIELAB and anything unknown: bytes as they are
      std::memcpy(rgb, row, size_t(w) * 3);
      break;
  }
}

// Gray spaces are copied directly without looking at the colour table; the others go through
// rowToRgb and are weighted by luminance.
void rowToGray(const ImageView& view, ColorSpaceCode space, int32_t y, uint8_t* gray) {
  const int32_t w = view.width();
  const uint8_t* row = view.row(y);
  if (space == kColorGrayscale) {
    std::memcpy(gray, row, size_t(w));
    return;
  }
  if (space == kColorGray16) {
    for (int32_t x = 0; x < w; ++x) gray[x] = row[2 * x + 1];
    return;
  }
  std::vector<uint8_t> rgb(size_t(w) * 3);
  rowToRgb(view, space, y, rgb.data());
  for (int32_t x = 0; x < w; ++x) gray[x] = luminance(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
}

bool isGrayRamp(const RgbQuad* t, uint32_t entries) {
  if (entries != 256) return false;
  for (uint32_t i = 0; i < 256; ++i)
    if (t[i].red != i || t[i].green != i || t[i].blue != i) return false;
  return true;
}

// blackFirst is written even when the result is false. The reserved byte is not compared.
bool isBlackWhite(const RgbQuad* t, bool* blackFirst) {
  auto is = [](const RgbQuad& q, uint8_t v) { return q.red == v && q.green == v && q.blue == v; };
  *blackFirst = is(t[0], 0) && is(t[1], 255);
  return *blackFirst || (is(t[0], 255) && is(t[1], 0));
}

void describe(ImageFileInfo* info, FileFormat format, int32_t width, int32_t height,
              int32_t fileBits, ColorSpaceCode space, bool compressed) {
  // Wipes the whole record, so fields such as the resolution must be set after this call.
  std::memset(info, 0, sizeof *info);
  info->width = width;
  info->height = height;
  info->format = format;
  info->bitsPerPixel = fileBits;
  info->colorSpace = space;
  info->compressed = compressed ? 1 : 0;
}

void describe(ImageFileInfo* info, FileFormat format, const Picture& p, int32_t fileBits,
              bool compressed) {
  describe(info, format, p.width, p.height, fileBits, p.space, compressed);
  // tableEntries must not exceed what info->table can hold; the copy does not check it.
  info->tableEntries = int32_t(p.tableEntries);
  std::memcpy(info->table, p.table, p.tableEntries * sizeof(RgbQuad));
}

ImageHandle createImage(const Picture& p) {
  // Gray files get a plain indexed image: the table is theirs.
  ImageHandle image = imageCreate(p.width, p.height, p.space == kColorGrayscale ? kColorIndexed : p.space);
  ImageView view(image);
  // A failed creation skips the table and the handle is returned as it is, so callers test their
  // view with valid().
  if (view.valid() && p.tableEntries) setTable(view, p.table, p.tableEntries);
  return image;
}

bool packedBytes(uint32_t count, uint32_t bits, uint32_t* out) {
  // The product is formed in 64 bits, so it cannot overflow before the limit is tested. Three
  // 4-bit samples give (12 + 7) / 8 = 2 bytes.
  uint64_t bytes = (uint64_t(count) * bits + 7) / 8;
  if (bytes > kMaxImageBytes) return false;
  *out = uint32_t(bytes);
  return true;
}

}  // namespace imagelib::codec
