/*
 * Sends progress records to an optional callback and remembers a zero reply as a request to stop,
 * which ends further step records.
 */
#include "progress.h"

namespace imagelib::ops {

Progress::Progress(ProgressCallback callback, int32_t steps) : callback_(callback) {
  send(kProgressStart, steps);
}

// The end record goes out even after a stop, because send does not test stopped_ before calling.
Progress::~Progress() { send(kProgressEnd, 0); }

bool Progress::send(int32_t phase, int32_t steps) {
  if (!callback_) return true;
  ProgressRecord record{phase, steps};
  if (callback_(&record) == 0) stopped_ = true;
  return !stopped_;
}

bool Progress::step(int32_t count) {
  for (int32_t i = 0; i < count && !stopped_; ++i) send(kProgressStep, 0);
  return !stopped_;
}

}  // namespace imagelib::ops
