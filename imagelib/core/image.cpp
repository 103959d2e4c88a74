/*
 * Creates, copies, classifies and opens images held as one memory block: a DIB header, then a
 * colour table or masks, then the pixels. The dib functions work out the layout from a header
 * alone, and both imageCreate and ImageView use them, so writer and reader agree on where the
 * pixels start. An ImageView locks the block and checks its header before giving access; callers
 * test valid() first. The colour space is not stored but worked out from compression code, bit
 * count and table.
 */
#include <cstring>

#include "imagelib/image.h"

namespace imagelib {

bool dibRowBytes(int32_t width, uint16_t bits, uint32_t* out) {
  if (width <= 0 || width > kMaxDimension || bits == 0 || bits > 64) return false;
  uint64_t rowBits = uint64_t(width) * bits;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, 32
  // bytes.
  uint64_t bytes = ((rowBits + 31) / 32) * 4;
  if (bytes > kMaxImageBytes) return false;
  *out = uint32_t(bytes);
  return true;
}

uint32_t dibTableEntries(const DibHeader& h) {
  // The three colour masks sit where a table would be and are the same size as three entries.
  if (h.biCompression == kCompressBitfields) return 3;
  if (h.biBitCount > 8) return 0;
  uint32_t full = 1u << h.biBitCount;
  // For 4 bits, a biClrUsed of 10 gives 10 entries, while 0 or 300 gives the full 16.
  return (h.biClrUsed == 0 || h.biClrUsed > full) ? full : h.biClrUsed;
}

// Returns 0 for a header that cannot be used, so callers must test for it. Heights of zero or
// below are refused.
uint32_t dibTotalBytes(const DibHeader& h) {
  if (h.biSize != sizeof(DibHeader) || h.biHeight <= 0 || h.biHeight > kMaxDimension) return 0;
  uint32_t stride;
  if (!dibRowBytes(h.biWidth, h.biBitCount, &stride)) return 0;
  // Run-length rows vary in length, so only biSizeImage tells their size; other formats are
  // computed and biSizeImage is ignored.
  uint64_t pixelBytes = (h.biCompression == kCompressRle4 || h.biCompression == kCompressRle8)
                            ? uint64_t(h.biSizeImage)
                            : uint64_t(stride) * uint64_t(h.biHeight);
  uint64_t total = sizeof(DibHeader) + uint64_t(dibTableEntries(h)) * 4 + pixelBytes;
  return total > kMaxImageBytes ? 0 : uint32_t(total);
}

namespace {

struct Format {
  ColorSpaceCode space;
  uint16_t bits;
  uint32_t compression;
};

// Formats with equal bit counts are told apart by compression code, as with the three 16-bit ones.
// Run-length spaces are not listed, so imageCreate returns null for them.
constexpr Format kFormats[] = {
    {kColorRgb24, 24, kCompressRgb},    {kColorRgb32, 32, kCompressRgb},
    {kColorRgb555, 16, kCompressRgb},   {kColorRgb565, 16, kCompressBitfields},
    {kColorMono, 1, kCompressRgb},      {kColorIndexed4, 4, kCompressRgb},
    {kColorIndexed, 8, kCompressRgb},   {kColorGrayscale, 8, kCompressRgb},
    {kColorGray16, 16, kCompressGray16}, {kColorRgb48, 48, kCompressRgb48},
    {kColorCmyk, 32, kCompressCmyk},    {kColorCieLab, 24, kCompressLab},
};

const Format* findFormat(ColorSpaceCode space) {
  for (const Format& f : kFormats)
    if (f.space == space) return &f;
  return nullptr;
}

bool isGrayRamp(const RgbQuad* table, uint32_t entries) {
  if (entries != 256) return false;
  for (uint32_t i = 0; i < 256; ++i)
    if (table[i].red != i || table[i].green != i || table[i].blue != i) return false;
  return true;
}

}  // namespace

ImageHandle imageCreate(int32_t width, int32_t height, ColorSpaceCode space) {
  const Format* format = findFormat(space);
  if (!format || height <= 0 || height > kMaxDimension) return nullptr;
  DibHeader h{};
  h.biSize = sizeof(DibHeader);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = format->bits;
  h.biCompression = format->compression;
  // Also checks the width, through dibRowBytes.
  uint32_t total = dibTotalBytes(h);
  if (total == 0) return nullptr;
  h.biSizeImage = total - sizeof(DibHeader) - dibTableEntries(h) * 4;
  ImageHandle image = memAlloc(total);
  if (!image) return nullptr;
  // The view checks the header, so the header goes in first.
  *static_cast<DibHeader*>(memLock(image)) = h;
  memUnlock(image);
  {
    // The inner block ends the view, and with it the lock, before the handle is returned.
    ImageView view(image);
    RgbQuad* table = view.table();
    if (space == kColorGrayscale)
      for (int i = 0; i < 256; ++i) table[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    if (space == kColorMono) table[1] = {255, 255, 255, 0};
    if (space == kColorRgb565) {
      auto* masks = reinterpret_cast<uint32_t*>(table);
      masks[0] = 0xF800;
      masks[1] = 0x07E0;
      masks[2] = 0x001F;
    }
  }
  return image;
}

// Copies the block byte for byte without looking at the header.
ImageHandle imageDuplicate(ImageHandle image) {
  size_t bytes = memSize(image);
  if (bytes == 0) return nullptr;
  ImageHandle copy = memAlloc(bytes);
  if (!copy) return nullptr;
  std::memcpy(memLock(copy), memLock(image), bytes);
  memUnlock(image);
  memUnlock(copy);
  return copy;
}

void imageFree(ImageHandle image) { memFree(image); }

ColorSpaceCode imageColorSpace(ImageHandle image) {
  ImageView view(image);
  if (!view.valid()) return kColorNone;
  const DibHeader& h = view.header();
  // Comes before the bit count, since a 16-bit image is kColorRgb555 only once 5-6-5 and 16-bit
  // gray are ruled out.
  switch (h.biCompression) {
    case kCompressRle4: return kColorRle4;
    case kCompressRle8: return kColorRle8;
    case kCompressBitfields: return h.biBitCount == 16 ? kColorRgb565 : kColorRgb32;
    case kCompressGray16: return kColorGray16;
    case kCompressRgb48: return kColorRgb48;
    case kCompressCmyk: return kColorCmyk;
    case kCompressLab: return kColorCieLab;
    default: break;
  }
  switch (h.biBitCount) {
    case 1: return kColorMono;
    case 4: return kColorIndexed4;
    // An indexed image whose table happens to be the full gray ramp therefore reports
    // kColorGrayscale.
    case 8: return isGrayRamp(view.table(), dibTableEntries(h)) ? kColorGrayscale : kColorIndexed;
    case 16: return kColorRgb555;
    case 24: return kColorRgb24;
    case 32: return kColorRgb32;
    default: return kColorNone;
  }
}

ImageView::ImageView(ImageHandle image) : handle_(image) {
  auto* bytes = static_cast<uint8_t*>(memLock(image));
  if (!bytes) return;
  auto* h = reinterpret_cast<DibHeader*>(bytes);
  uint32_t total = dibTotalBytes(*h);
  // The block may be larger than the header asks for, but not smaller. On failure the lock is
  // given back here and header_ is not set, so the destructor does not unlock again.
  if (total == 0 || total > memSize(image) || !dibRowBytes(h->biWidth, h->biBitCount, &stride_)) {
    memUnlock(image);
    return;
  }
  header_ = h;
  pixels_ = bytes + sizeof(DibHeader) + dibTableEntries(*h) * 4;
}

ImageView::~ImageView() {
  if (header_) memUnlock(handle_);
}

RgbQuad* ImageView::table() const {
  // In formats without a table, such as kColorRgb24, this is the address of the first pixel byte.
  return reinterpret_cast<RgbQuad*>(reinterpret_cast<uint8_t*>(header_) + sizeof(DibHeader));
}

}  // namespace imagelib
