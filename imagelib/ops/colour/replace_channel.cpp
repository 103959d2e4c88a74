// ImgReplaceChannel: a copy of the image with one channel (channel_layout.h)
// taken from a channel image of the same size.  8-bit channels take the
// bytes of any 8-bit image (the pixel values, not their palette colours);
// RGB48 takes a 16-bit gray image, or an 8-bit one scaled by 257.  RGB555
// and RGB565 are expanded, replaced and packed again (rounded to nearest).
// Gray and palette images, a channel the format lacks or a size mismatch
// fail.
#include <cstring>

#include "../common/op_support.h"
#include "channel_layout.h"
#include "imagelib/ops.h"

namespace imagelib {

ImageHandle ImgReplaceChannel(ImageHandle image, ImageHandle channelImage, int32_t channel) {
  return ops::guarded([&]() -> ImageHandle {
    ImageView part(channelImage);
    ops::Kind partKind = ops::pixelKind(part);
    bool part8 = part.valid() && part.bits() == 8 && part.header().biCompression == kCompressRgb;
    bool part16 = partKind == ops::Kind::Gray16;
    if (!part8 && !part16) return nullptr;
    return ops::runOnSamples(image, [&](const ImageView& src, ops::Kind kind) -> ImageHandle {
      int32_t sample = ops::channelSample(kind, channel);
      if (sample < 0 || src.width() != part.width() || src.height() != part.height()) return nullptr;
      bool deep = kind == ops::Kind::Rgb48;
      if (!deep && !part8) return nullptr;
      OwnedImage result(ops::createLike(src, src.width(), src.height()));
      if (!result) return nullptr;
      ImageView dst(result.get());
      int32_t samples = ops::sampleLayout(kind).samples;
      for (int32_t y = 0; y < src.height(); ++y) {
        std::memcpy(dst.row(y), src.row(y), src.stride());
        const uint8_t* in8 = part.row(y);
        const auto* in16 = reinterpret_cast<const uint16_t*>(part.row(y));
        if (deep) {
          auto* out = reinterpret_cast<uint16_t*>(dst.row(y));
          for (int32_t x = 0; x < src.width(); ++x)
            out[x * samples + sample] = part16 ? in16[x] : uint16_t(in8[x] * 257);
        } else {
          uint8_t* out = dst.row(y);
          for (int32_t x = 0; x < src.width(); ++x) out[x * samples + sample] = in8[x];
        }
      }
      return result.release();
    });
  });
}

}  // namespace imagelib
