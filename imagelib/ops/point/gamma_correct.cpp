// ImgGammaCorrect: gamma correction per channel.  With max = 255 or 65535
// each value v becomes round(max * (v / max) ^ (1 / gamma)), so a gamma
// above 1 brightens the mid-tones, below 1 darkens them, and 1.0 leaves the
// image unchanged.  Gray images use the mean of the three gammas.  Palette
// formats correct their colour table.  A gamma that is not a positive finite
// number fails.  Results are in range by construction.
#include <cmath>

#include "../common/op_support.h"
#include "imagelib/ops.h"
#include "point_map.h"

namespace imagelib {

ImageHandle ImgGammaCorrect(ImageHandle image, float red, float green, float blue, uint32_t flags,
                            ProgressCallback callback, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    for (float g : {red, green, blue})
      if (!(g > 0.0f) || !std::isfinite(g)) return nullptr;
    int32_t maxValue = ops::pointMaxValue(image);
    if (maxValue == 0) return nullptr;
    const double gamma[4] = {red, green, blue, (double(red) + green + blue) / 3.0};
    ProgressReporter progress(callback);
    progress.start(ops::pointSteps(image, false));
    return ops::applyPointMap(
        image,
        [&](ops::Channel c, uint32_t v) {
          double scaled = std::pow(double(v) / maxValue, 1.0 / gamma[c]);
          return uint32_t(std::lround(scaled * maxValue));
        },
        progress);
  });
}

}  // namespace imagelib
