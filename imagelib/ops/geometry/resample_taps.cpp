/*
 * Turns the source and target size of one axis into fixed-point weights over runs of source
 * samples. A first pass computes raw weights for each output sample, folds those beyond the image
 * onto the edge and tracks the longest run. A second pass needs that length to lay out the flat
 * weight table, then normalises, rounds and corrects each set. Both sizes must be positive, as one
 * is a divisor and the other sets the clamp limits.
 */
#include "resample_taps.h"

#include <algorithm>
#include <cmath>

namespace imagelib::ops {
namespace {

// Is 1 at distance 0 and 0 at distances 1 and 2, so an output centred on a source sample
// reproduces it.
double keys(double t) {
  t = std::fabs(t);
  if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
  if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
  return 0.0;
}

// Raw weights of output sample i over source samples [lo, lo + n).
void rawWeights(int32_t i, double scale, ResampleFilter filter, int32_t* lo, std::vector<double>* w) {
  w->clear();
  double centre = (i + 0.5) * scale - 0.5;
  switch (filter) {
    case ResampleFilter::Nearest:
      *lo = int32_t(std::floor((i + 0.5) * scale));
      w->push_back(1.0);
      break;
    case ResampleFilter::Bilinear: {
      *lo = int32_t(std::floor(centre));
      double f = centre - *lo;
      w->push_back(1.0 - f);
      w->push_back(f);
      break;
    }
    case ResampleFilter::Bicubic: {
      int32_t base = int32_t(std::floor(centre));
      *lo = base - 1;
      for (int k = 0; k < 4; ++k) w->push_back(keys(centre - (base - 1 + k)));
      break;
    }
    case ResampleFilter::Area: {
      double a = i * scale, b = (i + 1) * scale;
      *lo = int32_t(std::floor(a));
      for (int32_t s = *lo; s < b; ++s) w->push_back(std::min<double>(s + 1, b) - std::max<double>(s, a));
      break;
    }
  }
}

}  // namespace

AxisTaps buildAxisTaps(int32_t source, int32_t target, ResampleFilter filter) {
  AxisTaps taps;
  double scale = double(source) / target;
  taps.first.resize(size_t(target));
  taps.count.resize(size_t(target));
  std::vector<std::vector<double>> folded(static_cast<size_t>(target));
  std::vector<double> raw;
  for (int32_t i = 0; i < target; ++i) {
    int32_t lo = 0;
    rawWeights(i, scale, filter, &lo, &raw);
    // Fold taps outside [0, source) onto the edge samples.
    int32_t first = std::clamp(lo, 0, source - 1);
    int32_t last = std::clamp(lo + int32_t(raw.size()) - 1, 0, source - 1);
    std::vector<double>& w = folded[size_t(i)];
    w.assign(size_t(last - first + 1), 0.0);
    // Enlarging 2 samples to 4 bilinearly, output 0 has its centre at -0.25 and raw weights 0.25
    // and 0.75 on samples -1 and 0; both land on sample 0, leaving one tap of 1.0.
    for (size_t k = 0; k < raw.size(); ++k) w[size_t(std::clamp(lo + int32_t(k), first, last) - first)] += raw[k];
    taps.first[size_t(i)] = first;
    taps.count[size_t(i)] = int32_t(w.size());
    taps.maxTaps = std::max(taps.maxTaps, int32_t(w.size()));
  }
  taps.weights.assign(size_t(target) * size_t(taps.maxTaps), 0);
  for (int32_t i = 0; i < target; ++i) {
    const std::vector<double>& w = folded[size_t(i)];
    double total = 0;
    for (double v : w) total += v;
    int32_t sum = 0, largest = 0;
    int16_t* out = &taps.weights[size_t(i) * taps.maxTaps];
    for (size_t k = 0; k < w.size(); ++k) {
      out[k] = int16_t(std::lround(w[k] / total * (1 << kTapBits)));
      sum += out[k];
      if (out[k] > out[largest]) largest = int32_t(k);
    }
    // Reducing 5 samples to 2 by area, output 0 rounds to 6554, 6554, 3277, which is 16385; the
    // first becomes 6553. Without this, flat areas could shift in level. The largest tap is
    // relatively the least disturbed.
    out[largest] = int16_t(out[largest] + (1 << kTapBits) - sum);  // exact unit sum
  }
  return taps;
}

}  // namespace imagelib::ops
