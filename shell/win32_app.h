// Process-wide values of the Win32 program that every part reads.
#pragma once
#include <windows.h>

#include <string>

namespace qrn {

extern HINSTANCE appInstance;
extern HWND mainWindow;
// The path the script is read from (the exe itself when bound).
extern std::string scriptPath;

// RunMessage: posted to the main window, it runs the script from the cursor.
constexpr UINT kRunMessage = WM_USER + 50;

}  // namespace qrn
