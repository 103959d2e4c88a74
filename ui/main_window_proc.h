// The one window procedure of the main window and the program's four
// secondary window classes.  It turns window messages into continuations
// of the script: an event bound to a label moves the ScriptCursor there and
// runs the dispatch loop, which carries out the handler up to its next
// WAITINPUT and returns here.
#pragma once
#include <windows.h>

namespace qrn {

// 1 only while a secondary window is destroyed on request: WM_DESTROY then
// does not end the program.
extern LONG secondaryCloseGuard;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Copies the BackingBitmap into the main window with the current raster
// operation, draws the buttons over it and validates `window`.
void repaint(HWND window);

}  // namespace qrn
