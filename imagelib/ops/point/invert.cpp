// ImgInvert: the negative of the image.  Every colour value v becomes
// max - v (max = 255 or 65535); palette formats invert their colour table
// and keep their pixels; the fourth byte of RGB32 is kept.  CMYK inverts all
// four inks.  CIELAB mirrors lightness (L -> 255 - L) and negates a and b
// about their offset (a -> 256 - a, so a = 0 stays 0; the one value -128
// becomes +127).  Exact: no rounding.
#include "../common/op_support.h"
#include "../common/parallel.h"
#include "imagelib/ops.h"
#include "point_map.h"

namespace imagelib {
namespace {

using namespace ops;

ImageHandle invertInkOrLab(ImageHandle image, ProgressReporter& progress) {
  ImageView src(image);
  Kind kind = pixelKind(src);
  OwnedImage result(createLike(src, src.width(), src.height()));
  if (!result) return nullptr;
  ImageView dst(result.get());
  int32_t samples = sampleLayout(kind).samples;
  auto body = [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint8_t* in = src.row(y);
      uint8_t* out = dst.row(y);
      for (int32_t i = 0; i < src.width() * samples; ++i) {
        bool opponent = kind == Kind::Lab && i % 3 != 0;
        out[i] = opponent ? uint8_t(in[i] == 0 ? 255 : 256 - in[i]) : uint8_t(255 - in[i]);
      }
    }
  };
  if (!forEachRowBand(src.height(), src.width() * samples, progress, body)) return nullptr;
  return result.release();
}

}  // namespace

ImageHandle ImgInvert(ImageHandle image, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    ImageView view(image);
    Kind kind = pixelKind(view);
    if (kind == Kind::Unsupported) return nullptr;
    if (kind == Kind::Cmyk || kind == Kind::Lab) {
      ProgressReporter progress(callback);
      progress.start(view.height());
      return invertInkOrLab(image, progress);
    }
    ProgressReporter progress(callback);
    progress.start(pointSteps(image, false));
    int32_t maxValue = pointMaxValue(image);
    return applyPointMap(
        image, [maxValue](Channel, uint32_t v) { return uint32_t(maxValue) - v; }, progress);
  });
}

}  // namespace imagelib
