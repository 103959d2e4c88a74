// ImgNormalize: automatic contrast stretch to the full range, ignoring
// outliers.  Over all colour channels together, the level below which 2% of
// the values lie becomes black and the level above which 1% lie becomes
// white; levels between are stretched linearly (rounded half up) and levels
// outside are clamped.  When clipping would leave no range the exact darkest
// and brightest values are used; an image of one single value is returned
// unchanged.  Palette formats stretch their colour table, weighted by pixel
// counts.
#include "../common/op_support.h"
#include "imagelib/ops.h"
#include "point_map.h"
#include "stretch.h"

namespace imagelib {
namespace {

ops::ValueSpan clippedSpan(const std::vector<uint64_t>& counts) {
  uint64_t total = 0;
  for (uint64_t c : counts) total += c;
  ops::ValueSpan span;
  uint64_t below = 0;
  for (uint32_t v = 0; v < counts.size(); ++v) {
    below += counts[v];
    if (below * 100 > total * 2) {
      span.first = v;
      break;
    }
  }
  uint64_t above = 0;
  for (uint32_t v = uint32_t(counts.size()); v-- > 0;) {
    above += counts[v];
    if (above * 100 > total) {
      span.last = v;
      break;
    }
  }
  return span.last > span.first ? span : ops::occupiedSpan(counts);
}

}  // namespace

ImageHandle ImgNormalize(ImageHandle image, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    return ops::mapByHistograms(image, callback, [](const ops::ChannelHistograms& hist, int32_t maxValue) {
      ops::ValueSpan span = clippedSpan(hist.combined());
      return ops::buildTables(maxValue, [&](ops::Channel, uint32_t v) {
        return span.first == span.last ? v : ops::stretchValue(v, span, 0, uint32_t(maxValue));
      });
    });
  });
}

}  // namespace imagelib
