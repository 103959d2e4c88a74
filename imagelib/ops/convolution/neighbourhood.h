// Rows of source samples around the output row being made, widened on
// every side by the filter radius with the edge pixels repeated outward
// ("clamp to edge"): every neighbourhood filter reads its inputs through
// this, so all of them treat the image borders the same way.
//
// Rows are converted on first use and kept in a ring of `capacity` rows, so
// a filter walking down a band of rows reads each source row once and its
// memory does not grow with the band.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "imagelib/image.h"

namespace imagelib::ops {

template <typename T>
class PaddedRows {
 public:
  PaddedRows(const ImageView& src, int32_t samples, bool deep, int32_t radius, int32_t capacity)
      : src_(src), deep_(deep), radius_(radius), samples_(samples), capacity_(capacity),
        stride_(size_t(src.width() + 2 * radius) * samples), data_(stride_ * size_t(capacity)),
        held_(size_t(capacity), INT32_MIN) {}

  // Padded row of source row y (clamped to the image); element 0 is
  // sample 0 of column -radius.  Valid until `capacity` other rows were
  // asked for.
  const T* row(int32_t y) {
    size_t slot = size_t(((y % capacity_) + capacity_) % capacity_);
    T* out = &data_[stride_ * slot];
    if (held_[slot] != y) {
      held_[slot] = y;
      int32_t source = std::clamp(y, 0, src_.height() - 1);
      if (deep_)
        widen(reinterpret_cast<const uint16_t*>(src_.row(source)), out);
      else
        widen(src_.row(source), out);
    }
    return out;
  }
  // The same row with element 0 at sample 0 of column 0.
  const T* centred(int32_t y) { return row(y) + size_t(radius_) * samples_; }

 private:
  template <typename S>
  void widen(const S* in, T* out) const {
    const int32_t width = src_.width();
    const size_t pixel = size_t(samples_);
    for (int32_t x = 0; x < radius_; ++x, out += pixel)
      for (size_t s = 0; s < pixel; ++s) out[s] = T(in[s]);
    const size_t inner = size_t(width) * pixel;
    for (size_t i = 0; i < inner; ++i) out[i] = T(in[i]);
    out += inner;
    const S* last = in + inner - pixel;
    for (int32_t x = 0; x < radius_; ++x, out += pixel)
      for (size_t s = 0; s < pixel; ++s) out[s] = T(last[s]);
  }
  const ImageView& src_;
  bool deep_;
  int32_t radius_, samples_, capacity_;
  size_t stride_;
  std::vector<T> data_;
  std::vector<int32_t> held_;
};

}  // namespace imagelib::ops
