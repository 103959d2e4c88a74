// Progress reporting of one operation: a start record with the step count
// when constructed, step records as work finishes, and one end record when
// destroyed.  Only the calling thread may use it.
#pragma once
#include <cstdint>

#include "imagelib/image.h"

namespace imagelib::ops {

class Progress {
 public:
  Progress(ProgressCallback callback, int32_t steps);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Reports `count` finished steps; false once the callback asked to stop.
  bool step(int32_t count = 1);
  bool stopped() const { return stopped_; }

 private:
  bool send(int32_t phase, int32_t steps);
  ProgressCallback callback_;
  bool stopped_ = false;
};

}  // namespace imagelib::ops
