// Progress of one load, save or operation, reported through a
// ProgressCallback on the calling thread: one start record with the step
// count, step records as work finishes, and one end record.  Every record
// carries the step count given to start().  Once the callback answers 0 the
// reporter is stopped: no more step records go out and the methods return
// false, but the end record still does, so a caller's progress display
// always sees its operation end.  A reporter that was started and not ended
// sends the end record when destroyed.
#pragma once
#include <cstdint>

#include "imagelib/image.h"

namespace imagelib {

class ProgressReporter {
 public:
  // Reports nothing.
  ProgressReporter() = default;
  // `record`, when given, is the caller's record the callback receives;
  // it holds the last record sent afterwards.
  explicit ProgressReporter(ProgressCallback callback, ProgressRecord* record = nullptr)
      : callback_(callback), record_(record ? record : &own_) {}
  ~ProgressReporter();
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  bool start(int32_t steps);
  // One step record for each of `count` finished steps.
  bool step(int32_t count = 1);
  // `done` of the steps are finished: for loops that report every row,
  // at most about a hundred step records over the whole run.
  bool advanceTo(int32_t done);
  bool end();
  bool stopped() const { return stopped_; }

 private:
  void send(int32_t phase);
  ProgressCallback callback_ = nullptr;
  ProgressRecord own_{};
  ProgressRecord* record_ = &own_;
  int32_t steps_ = 0;
  int32_t lastPercent_ = -1;
  bool started_ = false;
  bool stopped_ = false;
};

}  // namespace imagelib
