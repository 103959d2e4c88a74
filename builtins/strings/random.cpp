/*
 * Advances a 32-bit state modulo 2^32 and returns its bits 16 to 30, through one generator shared
 * by nextRandom's callers.
 */
#include "builtins/strings/random.h"

#include <ctime>

namespace qrn {

int32_t RandomGenerator::next() {
  state_ = state_ * 214013u + 2531011u;
  return int32_t((state_ >> 16) & 0x7FFFu);
}

int32_t nextRandom() {
  static RandomGenerator generator(static_cast<uint32_t>(std::time(nullptr)));
  return generator.next();
}

}  // namespace qrn
