// ImgTune: brightness and contrast per colour channel.  The record holds
// brightness for red, green and blue, then contrast for red, green and
// blue, each 0..100 with 50 meaning "unchanged", then three reserved words.
// With mid = (max + 1) / 2:
//   brightness b adds (b - 50) / 50 * max (so 0 is black, 100 white);
//   contrast c scales the distance from mid by c / (100 - c) (0 gives flat
//   mid gray, 50 leaves it, 100 is a hard threshold at mid).
// v becomes clamp(round((v - mid) * factor + mid + offset)).  Gray images
// use the mean of the three brightness and of the three contrast values.
// `mode` is accepted as callers pass it; a value outside 0..100 fails.
#include <algorithm>
#include <cmath>

#include "../common/op_support.h"
#include "imagelib/ops.h"
#include "point_map.h"

namespace imagelib {

ImageHandle ImgTune(ImageHandle image, const int32_t* record, uint32_t mode, ProgressCallback callback,
                    int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (!record) return nullptr;
    for (int i = 0; i < 6; ++i)
      if (record[i] < 0 || record[i] > 100) return nullptr;
    int32_t maxValue = ops::pointMaxValue(image);
    if (maxValue == 0) return nullptr;
    double brightness[4], contrast[4];
    for (int c = 0; c < 3; ++c) {
      brightness[c] = record[c];
      contrast[c] = record[3 + c];
    }
    brightness[3] = (brightness[0] + brightness[1] + brightness[2]) / 3.0;
    contrast[3] = (contrast[0] + contrast[1] + contrast[2]) / 3.0;
    double mid = (maxValue + 1) / 2.0;
    ProgressReporter progress(callback);
    progress.start(ops::pointSteps(image, false));
    return ops::applyPointMap(
        image,
        [&](ops::Channel c, uint32_t v) -> uint32_t {
          double offset = (brightness[c] - 50.0) / 50.0 * maxValue;
          double distance = double(v) - mid;
          double scaled;
          if (contrast[c] >= 100.0)
            scaled = distance > 0 ? 1e9 : (distance < 0 ? -1e9 : 0.0);
          else
            scaled = distance * contrast[c] / (100.0 - contrast[c]);
          double out = std::floor(scaled + mid + offset + 0.5);
          return uint32_t(std::min<double>(maxValue, std::max(0.0, out)));
        },
        progress);
  });
}

}  // namespace imagelib
