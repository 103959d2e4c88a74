/*
 * Crops, scales and unpacks images by building a new image with the source's header and colour
 * table and then filling in its pixels. Cropping and scaling share a helper that allocates the
 * result, while run-length expansion builds its own header because the compression field must
 * change. Sources are only read; a successful call hands a new handle to the caller, and failure
 * gives null. Views supply row addresses, so the loops count rows from the top.
 */
#include "regions.h"

#include <algorithm>
#include <cstring>

#include "pixels.h"

namespace imagelib::codec {
namespace {

// An empty image of the same format and table as the model.
ImageHandle imageLike(const ImageView& model, int32_t width, int32_t height) {
  DibHeader h = model.header();
  h.biWidth = width;
  h.biHeight = height;
  uint32_t total = dibTotalBytes(h);
  if (total == 0) return nullptr;
  // The model's size no longer fits the new dimensions, so the pixel part is what remains of the
  // total after the header and 4-byte table entries.
  h.biSizeImage = total - sizeof(DibHeader) - dibTableEntries(h) * 4;
  ImageHandle image = memAlloc(total);
  if (!image) return nullptr;
  auto* bytes = static_cast<uint8_t*>(memLock(image));
  std::memcpy(bytes, &h, sizeof h);
  std::memcpy(bytes + sizeof h, model.table(), dibTableEntries(h) * 4);
  memUnlock(image);
  return image;
}

}  // namespace

void copyBlock(const ImageView& src, int32_t sx, int32_t sy, const ImageView& dst, int32_t dx,
               int32_t dy, int32_t w, int32_t h) {
  const int bits = src.bits();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* in = src.row(sy + y);
    uint8_t* out = dst.row(dy + y);
    if (bits >= 8) {
      const size_t bpp = bits / 8;
      std::memcpy(out + size_t(dx) * bpp, in + size_t(sx) * bpp, size_t(w) * bpp);
    } else {
      // Pixels under 8 bits share bytes, and sx and dx may sit at different bit positions, so they
      // are moved one by one.
      for (int32_t x = 0; x < w; ++x) setIndex(out, dx + x, bits, getIndex(in, sx + x, bits));
    }
  }
}

ImageHandle cropImage(ImageHandle image, const ImageRect& rect) {
  ImageView src(image);
  // Run-length rows have no fixed start, so a block cannot be addressed in them; expandRunLength
  // has to come first.
  if (!src.valid() || src.header().biCompression == kCompressRle4 ||
      src.header().biCompression == kCompressRle8)
    return nullptr;
  // Clips to the image: left -5 and right 20 on a 10-pixel-wide image become 0 and 10.
  int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  int32_t right = std::min(rect.right, src.width()), bottom = std::min(rect.bottom, src.height());
  if (left >= right || top >= bottom) return nullptr;
  ImageHandle out = imageLike(src, right - left, bottom - top);
  if (!out) return nullptr;
  ImageView dst(out);
  copyBlock(src, left, top, dst, 0, 0, right - left, bottom - top);
  return out;
}

ImageHandle scaleNearest(ImageHandle image, int32_t width, int32_t height) {
  ImageView src(image);
  if (!src.valid()) return nullptr;
  ImageHandle out = imageLike(src, width, height);
  if (!out) return nullptr;
  ImageView dst(out);
  const int bits = src.bits();
  const size_t bpp = bits / 8;
  for (int32_t y = 0; y < height; ++y) {
    // Rounds down: enlarging 2 rows to 4 reads rows 0, 0, 1, 1. The 64-bit product avoids
    // overflow.
    const uint8_t* in = src.row(int32_t(int64_t(y) * src.height() / height));
    uint8_t* row = dst.row(y);
    for (int32_t x = 0; x < width; ++x) {
      int32_t sx = int32_t(int64_t(x) * src.width() / width);
      if (bits >= 8)
        std::memcpy(row + x * bpp, in + sx * bpp, bpp);
      else
        setIndex(row, x, bits, getIndex(in, sx, bits));
    }
  }
  return out;
}

ImageHandle expandRunLength(ImageHandle image) {
  ImageView src(image);
  if (!src.valid()) return nullptr;
  const uint32_t compression = src.header().biCompression;
  if (compression != kCompressRle4 && compression != kCompressRle8) return imageDuplicate(image);
  DibHeader h = src.header();
  // Must be changed before the size is computed, so that the total describes unpacked rows.
  h.biCompression = kCompressRgb;
  uint32_t total = dibTotalBytes(h);
  if (total == 0) return nullptr;
  h.biSizeImage = total - sizeof(DibHeader) - dibTableEntries(h) * 4;
  OwnedImage out(memAlloc(total));
  if (!out.get()) return nullptr;
  {
    auto* bytes = static_cast<uint8_t*>(memLock(out.get()));
    std::memcpy(bytes, &h, sizeof h);
    std::memcpy(bytes + sizeof h, src.table(), dibTableEntries(h) * 4);
    memUnlock(out.get());
    ImageView dst(out.get());
    if (!decodeRle({src.pixels(), src.header().biSizeImage}, compression == kCompressRle4, dst))
      return nullptr;
  }
  return out.release();
}

}  // namespace imagelib::codec
