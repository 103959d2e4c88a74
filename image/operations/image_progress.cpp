/*
 * Passes progress records to the installed display while the bar is enabled, drops them otherwise,
 * and lets the operation continue either way.
 */
#include "image/operations/image_progress.h"

namespace qrn {

int32_t autoProgressEnabled = 1;

namespace {
ProgressDisplay imageDisplay = nullptr;
}

void setImageProgressDisplay(ProgressDisplay display) { imageDisplay = display; }

int32_t imageProgressCallback(const imagelib::ProgressRecord* record) {
  if (autoProgressEnabled && imageDisplay && record) imageDisplay(record);
  return 1;
}

}  // namespace qrn
