// The automatic progress bars of qrn.exe: one for image operations, one for
// bitmap loading, each a progress control along the bottom of the main
// window (or of the image preview dialog while it is open).
#pragma once
#include <windows.h>

namespace qrn {

// Set by the image preview dialog while it is open; the next bar goes
// there, and the end of an operation clears it.
extern HWND imageDialogWindow;

// Connects both bars to the progress callbacks.
void installProgressBars();

// The bar of image operations, when one is showing (tests look at it).
HWND imageProgressBar();

}  // namespace qrn
