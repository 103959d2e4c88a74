// The machinery shared by the point operations: every colour value of the
// image goes through a look-up table chosen by its channel.  Interleaved
// formats map their samples (the fourth byte of RGB32 is left as it is),
// palette formats map their colour table and keep their pixels, packed
// 16-bit formats are expanded, mapped and packed again.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "../common/pixel_format.h"
#include "../../core/progress.h"

namespace imagelib::ops {

enum Channel { kRed = 0, kGreen = 1, kBlue = 2, kGray = 3 };

// One table per channel, maxValue + 1 entries each (256 or 65536).
struct ChannelTables {
  int32_t maxValue = 255;
  std::array<std::vector<uint16_t>, 4> table;
};

// Value counts per channel over the whole image (palette formats count each
// pixel's table colour; gray formats fill kGray only).
struct ChannelHistograms {
  int32_t maxValue = 255;
  std::array<std::vector<uint64_t>, 4> count;
  // The sum of the channels an image has (R+G+B, or gray).
  std::vector<uint64_t> combined() const;
};

using ValueMap = std::function<uint32_t(Channel channel, uint32_t value)>;
ChannelTables buildTables(int32_t maxValue, const ValueMap& map);

// Rows of work a point operation reports: one histogram pass (when asked)
// and one mapping pass over the pixels (none for palette formats).
int32_t pointSteps(ImageHandle image, bool withHistogram);

// 0 when the format cannot be gathered (run-length, CMYK, CIELAB).
bool gatherHistograms(ImageHandle image, ProgressReporter& progress, ChannelHistograms* out);

// The largest value of the image's samples (255 or 65535), 0 when the
// format has no point mapping.
int32_t pointMaxValue(ImageHandle image);

// A new image with every value mapped; 0 for run-length, CMYK and CIELAB.
ImageHandle applyTables(ImageHandle image, const ChannelTables& tables, ProgressReporter& progress);

// Same as applyTables with tables built from map.
ImageHandle applyPointMap(ImageHandle image, const ValueMap& map, ProgressReporter& progress);

// A point operation whose tables depend on the image's value counts: one
// counting pass, then one mapping pass, progress covering both.
using TablesFromHistograms = std::function<ChannelTables(const ChannelHistograms& counts, int32_t maxValue)>;
ImageHandle mapByHistograms(ImageHandle image, ProgressCallback callback, const TablesFromHistograms& makeTables);

}  // namespace imagelib::ops
