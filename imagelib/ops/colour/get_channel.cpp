// ImgGetChannel: one channel as a gray image of the same size (8-bit gray,
// or 16-bit gray from RGB48).  Channel numbers are those of
// channel_layout.h.  Palette and packed 16-bit images give the channel of
// each pixel's colour (expanded to 8 bits); a gray image gives a copy of
// itself for channels 0 to 2.  A channel the format lacks fails.  Exact.
#include <cstring>

#include "../common/op_support.h"
#include "channel_layout.h"
#include "imagelib/ops.h"

namespace imagelib {
namespace {

using namespace ops;

uint8_t colourChannel(RgbQuad q, int32_t channel) {
  return channel == 0 ? q.red : channel == 1 ? q.green : q.blue;
}

}  // namespace

ImageHandle ImgGetChannel(ImageHandle image, int32_t channel) {
  return guarded([&]() -> ImageHandle {
    ImageView src(image);
    Kind kind = pixelKind(src);
    if (kind == Kind::Unsupported || channel < 0 || channel > 3) return nullptr;
    int32_t w = src.width(), h = src.height();
    if (kind == Kind::Gray8 || kind == Kind::Gray16)
      return channel == 3 ? nullptr : imageDuplicate(image);
    bool deep = kind == Kind::Rgb48;
    OwnedImage result(imageCreate(w, h, deep ? kColorGray16 : kColorGrayscale));
    if (!result) return nullptr;
    ImageView dst(result.get());
    if (isPalette(kind) || isPacked16(kind)) {
      if (channel == 3) return nullptr;
      std::vector<uint8_t> bgr(size_t(w) * 3);
      uint32_t entries = dibTableEntries(src.header());
      for (int32_t y = 0; y < h; ++y) {
        uint8_t* out = dst.row(y);
        if (isPacked16(kind)) {
          unpack16(src.row(y), bgr.data(), w, kind);
          for (int32_t x = 0; x < w; ++x) out[x] = bgr[3 * x + 2 - channel];
          continue;
        }
        for (int32_t x = 0; x < w; ++x) {
          uint32_t index = paletteIndex(src.row(y), x, kind);
          out[x] = index < entries ? colourChannel(src.table()[index], channel) : 0;
        }
      }
      return result.release();
    }
    int32_t sample = channelSample(kind, channel);
    if (sample < 0) return nullptr;
    int32_t samples = sampleLayout(kind).samples;
    for (int32_t y = 0; y < h; ++y) {
      if (deep) {
        const auto* in = reinterpret_cast<const uint16_t*>(src.row(y));
        auto* out = reinterpret_cast<uint16_t*>(dst.row(y));
        for (int32_t x = 0; x < w; ++x) out[x] = in[x * samples + sample];
      } else {
        const uint8_t* in = src.row(y);
        uint8_t* out = dst.row(y);
        for (int32_t x = 0; x < w; ++x) out[x] = in[x * samples + sample];
      }
    }
    return result.release();
  });
}

}  // namespace imagelib
