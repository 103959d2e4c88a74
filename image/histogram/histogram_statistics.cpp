/*
 * Makes two passes over the counts, because the squared distances can be summed only once the mean
 * is known.
 */
#include "image/histogram/histogram_statistics.h"

#include <cmath>

namespace qrn {

HistogramStatistics histogramStatistics(const uint32_t* counts, int levels) {
  HistogramStatistics s = {0, 0, 0, 0, 0};
  double weighted = 0;
  for (int i = 0; i < levels; ++i) {
    s.total += counts[i];
    weighted += double(i) * counts[i];
    if (counts[i] > s.mostFrequentCount) {
      s.mostFrequentCount = counts[i];
      s.mostFrequent = i;
    }
  }
  if (s.total <= 0) return s;
  s.mean = weighted / s.total;
  if (s.total < 2) return s;
  double squares = 0;
  for (int i = 0; i < levels; ++i) squares += counts[i] * (i - s.mean) * (i - s.mean);
  // Counts of 2 at levels 0 and 1 give mean 0.5, squares 1 and deviation sqrt(1/3), about 0.577.
  s.deviation = std::sqrt(squares / (s.total - 1));
  return s;
}

}  // namespace qrn
