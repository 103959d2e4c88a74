// Statistics of a table of level counts, shared by histogram files,
// histogram windows and calibration.
#pragma once
#include <cstdint>

namespace qrn {

struct HistogramStatistics {
  double total;
  double mean;
  double deviation;     // sample standard deviation
  int32_t mostFrequent; // the lowest level with the largest count
  uint32_t mostFrequentCount;
};

// Over levels 0 .. levels - 1.  With fewer than two counted pixels the
// deviation is 0 (there is no spread to measure), and with none the mean
// is 0 as well.
HistogramStatistics histogramStatistics(const uint32_t* counts, int levels);

}  // namespace qrn
