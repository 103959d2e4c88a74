/*
 * Holds the shared window and event state, zeroed or empty at start-up.
 */
#include "ui/window_state.h"

namespace qrn {

WindowState windowState = {};
DropState dropState = {};
ReceivedData receivedData = {};

void freeReceivedData() {
  receivedData.text.reset();
  receivedData.length = 0;
}

bool isBitmapWindow(HWND window) {
  // Bitmap slots start as null, so a null window would otherwise match one.
  if (!window) return false;
  for (HWND slot : windowState.bitmapWindows)
    if (slot == window) return true;
  return false;
}

}  // namespace qrn
