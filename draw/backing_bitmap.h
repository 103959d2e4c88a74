// The off-screen copy of the main window's client area.  All drawing goes
// into it, and the window is repainted from it.
#pragma once
#include <windows.h>

namespace qrn {

extern HBITMAP backingBitmap;
extern int backingWidth;
extern int backingHeight;

// Creates it compatible with the display and fills it white; false when
// there is not enough memory for it.
bool createBackingBitmap(int width, int height);
void deleteBackingBitmap();

}  // namespace qrn
