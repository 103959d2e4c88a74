// The generator behind RANDOM: a linear congruential generator whose 15-bit
// outputs run over 0..32767, each value equally often over its period.
#pragma once
#include <cstdint>

namespace qrn {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed) : state_(seed) {}
  int32_t next();

 private:
  uint32_t state_;
};

// The run's generator: seeded from the time of day on its first use and
// never again.
int32_t nextRandom();

}  // namespace qrn
