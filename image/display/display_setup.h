// The Win32 side of the image list: GDI logical palettes for its images,
// the wait cursor, the display palette of the current image, the pattern
// bitmaps of USEBRUSHPATTERN, and the bitmap windows' hooks in the window
// procedure.
#pragma once

namespace qrn {

// Plugs the image display into the image list and the window procedure.
// Called once when the Win32 command sets are installed, before any image
// is loaded.
void installImageDisplay();

}  // namespace qrn
