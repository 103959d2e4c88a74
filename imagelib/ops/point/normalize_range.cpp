// ImgNormalizeRange: linear contrast stretch onto a chosen range.  The
// darkest and brightest colour values of the image (over all its colour
// channels together, so hues keep their balance) are mapped to `low` and
// `high`, values between them linearly, rounded to nearest.  low and high
// are 8-bit levels, 0 <= low <= high <= 255, scaled by 257 for 16-bit
// images; anything else fails.  An image of one single value becomes `low`.
// Palette formats stretch their colour table, weighted by pixel counts.

#include "../common/op_support.h"
#include "imagelib/ops.h"
#include "point_map.h"
#include "stretch.h"

namespace imagelib {

ImageHandle ImgNormalizeRange(ImageHandle image, int32_t low, int32_t high, uint32_t flags,
                              ProgressCallback callback, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (low < 0 || high > 255 || low > high) return nullptr;
    return ops::mapByHistograms(image, callback, [=](const ops::ChannelHistograms& hist, int32_t maxValue) {
      ops::ValueSpan span = ops::occupiedSpan(hist.combined());
      int32_t scale = maxValue / 255;
      return ops::buildTables(maxValue, [&](ops::Channel, uint32_t v) {
        return ops::stretchValue(v, span, uint32_t(low * scale), uint32_t(high * scale));
      });
    });
  });
}

}  // namespace imagelib
