// What other programs and other copies of the program hand to the script:
// WM_COPYDATA text, a label named on the clipboard, dropped files.  Each
// resumes the script at a label when one is named or bound.
#pragma once
#include <windows.h>
#include <shellapi.h>

namespace qrn {

void receiveCopyData(const COPYDATASTRUCT* data);
void resumeFromClipboard(HWND window);
void receiveDroppedFiles(HDROP drop);

// Drag to drop: a left press while the drop-file server is armed.  True
// when the press was used (dropped, or a failure already reported).
bool dragToDrop(HWND mainWindow);

}  // namespace qrn
