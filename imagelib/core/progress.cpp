/*
 * Turns finished work into callback records through one shared record; send() sets the stop flag,
 * which step() and advanceTo() check before sending more.
 */
#include "progress.h"

namespace imagelib {

ProgressReporter::~ProgressReporter() {
  if (started_) end();
}

void ProgressReporter::send(int32_t phase) {
  if (!callback_) return;
  record_->phase = phase;
  record_->steps = steps_;
  if (callback_(record_) == 0) stopped_ = true;
}

bool ProgressReporter::start(int32_t steps) {
  steps_ = steps;
  lastPercent_ = -1;
  started_ = true;
  send(kProgressStart);
  return !stopped_;
}

bool ProgressReporter::step(int32_t count) {
  for (int32_t i = 0; i < count && !stopped_; ++i) send(kProgressStep);
  return !stopped_;
}

bool ProgressReporter::advanceTo(int32_t done) {
  if (stopped_) return false;
  const int32_t percent = int32_t(int64_t(done) * 100 / (steps_ ? steps_ : 1));
  // With 1000 steps, done counts 10 to 19 all give 1 percent, so just the first sends a record;
  // the last step goes out regardless.
  if (steps_ > 100 && done != steps_ && percent == lastPercent_) return true;
  lastPercent_ = percent;
  return step();
}

bool ProgressReporter::end() {
  started_ = false;
  send(kProgressEnd);
  return !stopped_;
}

}  // namespace imagelib
