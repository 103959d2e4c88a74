// Rows of source samples around a band of output rows, widened on every
// side by the filter radius with the edge pixels repeated outward ("clamp
// to edge"): every neighbourhood filter reads its inputs through this, so
// all of them treat the image borders the same way.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "imagelib/image.h"

namespace imagelib::ops {

template <typename T>
class PaddedBand {
 public:
  // Loads source rows y0 - radius .. y1 - 1 + radius (clamped to the image).
  PaddedBand(const ImageView& src, int32_t samples, bool deep, int32_t radius, int32_t y0, int32_t y1)
      : radius_(radius), samples_(samples), first_(y0 - radius), stride_(size_t(src.width() + 2 * radius) * samples) {
    int32_t rows = y1 - y0 + 2 * radius;
    data_.resize(stride_ * size_t(rows));
    for (int32_t j = 0; j < rows; ++j) {
      int32_t y = std::clamp(first_ + j, 0, src.height() - 1);
      T* out = &data_[stride_ * size_t(j)];
      if (deep)
        widen(reinterpret_cast<const uint16_t*>(src.row(y)), src.width(), out);
      else
        widen(src.row(y), src.width(), out);
    }
  }
  // Padded row of source row y; element 0 is sample 0 of column -radius.
  const T* row(int32_t y) const { return &data_[stride_ * size_t(y - first_)]; }
  // Padded row of source row y; element 0 is sample 0 of column 0.
  const T* centred(int32_t y) const { return row(y) + size_t(radius_) * samples_; }

 private:
  template <typename S>
  void widen(const S* in, int32_t width, T* out) const {
    for (int32_t x = -radius_; x < width + radius_; ++x) {
      const S* p = in + size_t(std::clamp(x, 0, width - 1)) * samples_;
      for (int32_t s = 0; s < samples_; ++s) *out++ = T(p[s]);
    }
  }
  int32_t radius_, samples_, first_;
  size_t stride_;
  std::vector<T> data_;
};

}  // namespace imagelib::ops
