// Reproducible pseudo-random numbers for the noise operations: every row
// draws from its own generator seeded by the row number and a salt, so a
// result does not depend on how rows are spread over threads, and the same
// image with the same arguments always gives the same picture.
#pragma once
#include <cstdint>

namespace imagelib::ops {

class RowRandom {
 public:
  RowRandom(int32_t row, uint64_t salt) : state_(mix(uint64_t(uint32_t(row)) ^ (salt * 0x9E3779B97F4A7C15ull))) {}
  // Uniform in [-range, range].
  int32_t symmetric(int32_t range) {
    uint64_t span = uint64_t(2 * int64_t(range) + 1);
    return int32_t(int64_t((next() >> 11) % span) - range);
  }

 private:
  static uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t next() { return mix(state_ += 0x9E3779B97F4A7C15ull); }
  uint64_t state_;
};

}  // namespace imagelib::ops
