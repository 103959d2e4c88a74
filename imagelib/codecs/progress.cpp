/*
 * Passes progress phases through one shared record to an optional callback, whose zero return sets
 * a flag that makes every later report return false without calling it.
 */
#include "codec.h"

namespace imagelib::codec {

bool Progress::report(int32_t phase, int32_t steps) {
  if (cancelled_) return false;
  if (!callback_) return true;
  record_->phase = phase;
  record_->steps = steps;
  if (callback_(record_) == 0) cancelled_ = true;
  return !cancelled_;
}

bool Progress::start(int32_t steps) {
  steps_ = steps;
  // No percentage equals -1, so the first step gets past the repeat check even at 0 percent.
  lastReported_ = -1;
  return report(kProgressStart, steps);
}

bool Progress::step(int32_t done) {
  // At most about a hundred callbacks per operation: callers step per row.
  if (steps_ > 100 && done != steps_ && int64_t(done) * 100 / steps_ == lastReported_)
    return !cancelled_;
  lastReported_ = int32_t(int64_t(done) * 100 / (steps_ ? steps_ : 1));
  return report(kProgressStep, steps_);
}

bool Progress::end() { return report(kProgressEnd, steps_); }

}  // namespace imagelib::codec
