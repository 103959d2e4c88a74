// ImgEqualize: histogram equalisation of each colour channel on its own
// (gray images: of the gray level).  With N values in the channel, c(v) the
// number of values <= v and c0 the count of the darkest occurring value, v
// becomes round(max * (c(v) - c0) / (N - c0)), rounded half up, so the
// darkest occurring value becomes 0 and the brightest max.  A channel of one
// single value is left unchanged.  Palette formats equalise their colour
// table, weighted by pixel counts.
#include "../common/op_support.h"
#include "imagelib/ops.h"
#include "point_map.h"

namespace imagelib {
namespace {

std::vector<uint16_t> equalizingTable(const std::vector<uint64_t>& counts, int32_t maxValue) {
  std::vector<uint16_t> table(counts.size());
  uint64_t total = 0, first = 0;
  for (uint64_t c : counts) {
    if (total == 0) first = c;
    total += c;
  }
  uint64_t cumulative = 0;
  for (size_t v = 0; v < counts.size(); ++v) {
    cumulative += counts[v];
    if (total == first) {
      table[v] = uint16_t(v);
      continue;
    }
    uint64_t above = cumulative > first ? cumulative - first : 0;
    uint64_t span = total - first;
    table[v] = uint16_t((above * uint64_t(maxValue) * 2 + span) / (2 * span));
  }
  return table;
}

}  // namespace

ImageHandle ImgEqualize(ImageHandle image, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    return ops::mapByHistograms(image, callback, [](const ops::ChannelHistograms& hist, int32_t maxValue) {
      ops::ChannelTables tables;
      tables.maxValue = maxValue;
      for (int c = 0; c < 4; ++c)
        tables.table[c] = hist.count[c].empty() ? std::vector<uint16_t>(size_t(maxValue) + 1)
                                                : equalizingTable(hist.count[c], maxValue);
      return tables;
    });
  });
}

}  // namespace imagelib
