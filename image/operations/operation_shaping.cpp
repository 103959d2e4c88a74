#include "image/operations/operation_shaping.h"

namespace qrn {

int32_t shapeKernelSize(int32_t size) { return size < 100 ? size : size % 99; }

int32_t shapeNoiseAmount(int32_t amount) { return amount <= 99 ? amount : amount % 99; }

int32_t shapeEmbossDepth(int32_t depth) {
  int32_t d = depth <= 7 ? depth : depth % 7;
  return d & 0xFF;
}

int32_t shapeRotation(int32_t degrees) {
  // C++ remainder keeps the sign of the dividend, as the rule wants.
  return (degrees > -360 && degrees < 360) ? degrees : degrees % 360;
}

int32_t shapeTuneComponent(int32_t value) { return value > 100 ? value % 100 : value; }

}  // namespace qrn
