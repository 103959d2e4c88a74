// The one window procedure of the main window and the program's four
// secondary window classes.
#pragma once
#include <windows.h>

namespace qrn {

// 1 only while a secondary window is destroyed on request: WM_DESTROY then
// does not end the program.
extern LONG secondaryCloseGuard;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qrn
