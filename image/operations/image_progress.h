// Progress of image operations: the library reports start, steps and end on
// the calling thread; while the automatic progress bar is enabled the
// records reach the display the platform installed (the bar at the bottom
// of the main window in qrn.exe; nothing natively).
#pragma once
#include <cstdint>

#include "image/list/image_list.h"
#include "imagelib/image.h"

namespace qrn {

// AUTOPROGRESSBAR: 1 (the default) shows the bar, 0 hides it.
extern int32_t autoProgressEnabled;

// ProgressDisplay is the image list's: the load progress uses the same kind.
void setImageProgressDisplay(ProgressDisplay display);

// Handed to every operation that reports progress; always returns 1 so an
// operation is never cancelled by its display.
int32_t imageProgressCallback(const imagelib::ProgressRecord* record);

}  // namespace qrn
