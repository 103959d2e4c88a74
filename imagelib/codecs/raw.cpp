// Raw pixel dumps described by the caller: 1, 3 or 4 channels of 8 or 16
// bits, interleaved or one plane per channel, either byte order, rows
// padded to 16 or 32 bits, top-down or bottom-up, after a header to skip.
#include "codec.h"
#include "file_io.h"

namespace imagelib {
namespace {

struct RawLayout {
  uint32_t width, height, channels, sampleBytes;
  bool sequential, bigEndian, bottomUp;
  uint64_t rowBytes;    // one file row (of one plane when sequential)
  uint64_t planeBytes;  // rowBytes x height
  uint64_t header;
};

ColorSpaceCode spaceFor(int32_t channels, int32_t bits) {
  if (bits == 8) return channels == 1 ? kColorGrayscale : channels == 3 ? kColorRgb24 : kColorRgb32;
  return channels == 1 ? kColorGray16 : kColorRgb48;
}

bool makeLayout(int32_t width, int32_t height, int32_t channels, int32_t bits, uint32_t header,
                uint32_t options, RawLayout* l) {
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
  if ((channels != 1 && channels != 3 && channels != 4) || (bits != 8 && bits != 16)) return false;
  if (channels == 4 && bits == 16) return false;  // no 64-bit image kind to hold it
  l->width = uint32_t(width);
  l->height = uint32_t(height);
  l->channels = uint32_t(channels);
  l->sampleBytes = uint32_t(bits / 8);
  l->sequential = (options & kRawSequential) && !(options & kRawInterleaved);
  l->bigEndian = (options & kRawBigEndian) && !(options & kRawLittleEndian);
  l->bottomUp = (options & kRawBottomUp) != 0;
  l->rowBytes = uint64_t(l->width) * l->sampleBytes * (l->sequential ? 1 : l->channels);
  const uint64_t align = (options & kRawAlign32) ? 4 : (options & kRawAlign16) ? 2 : 1;
  l->rowBytes = (l->rowBytes + align - 1) / align * align;
  l->planeBytes = l->rowBytes * l->height;
  l->header = header;
  return true;
}

uint64_t fileBytesNeeded(const RawLayout& l) {
  return l.header + l.planeBytes * (l.sequential ? l.channels : 1);
}

uint32_t sampleAt(const uint8_t* file, const RawLayout& l, uint32_t y, uint32_t x, uint32_t c) {
  const uint32_t fileRow = l.bottomUp ? l.height - 1 - y : y;
  const uint64_t at = l.header + (l.sequential ? c * l.planeBytes + fileRow * l.rowBytes + uint64_t(x) * l.sampleBytes
                                               : fileRow * l.rowBytes + (uint64_t(x) * l.channels + c) * l.sampleBytes);
  const uint8_t* p = file + at;
  if (l.sampleBytes == 1) return p[0];
  return l.bigEndian ? uint32_t(p[0] << 8 | p[1]) : uint32_t(p[0] | p[1] << 8);
}

// Image byte order of channel c: B,G,R(,A) for 8-bit colour, R,G,B words
// for 48-bit.
uint32_t slotOf(const RawLayout& l, uint32_t c) {
  if (l.channels == 1 || l.sampleBytes == 2) return c;
  return c < 3 ? 2 - c : c;
}

}  // namespace

ImageHandle ImgReadRaw(const char* path, int32_t width, int32_t height, int32_t channels,
                       int32_t bitsPerChannel, uint32_t headerBytes, uint32_t options) {
  RawLayout l;
  if (!makeLayout(width, height, channels, bitsPerChannel, headerBytes, options, &l)) return nullptr;
  std::vector<uint8_t> file;
  if (!codec::readWholeFile(path, &file) || file.size() < fileBytesNeeded(l)) return nullptr;
  OwnedImage image(imageCreate(width, height, spaceFor(channels, bitsPerChannel)));
  ImageView view(image.get());
  if (!view.valid()) return nullptr;
  for (uint32_t y = 0; y < l.height; ++y) {
    uint8_t* row = view.row(int32_t(y));
    for (uint32_t x = 0; x < l.width; ++x)
      for (uint32_t c = 0; c < l.channels; ++c) {
        const uint32_t v = sampleAt(file.data(), l, y, x, c);
        uint8_t* out = row + (uint64_t(x) * l.channels + slotOf(l, c)) * l.sampleBytes;
        out[0] = uint8_t(v);
        if (l.sampleBytes == 2) out[1] = uint8_t(v >> 8);
      }
  }
  return image.release();
}

}  // namespace imagelib
