#include "ui/main_window_proc.h"

#include "draw/backing_bitmap.h"
#include "shell/shutdown.h"
#include "shell/win32_app.h"

namespace qrn {

LONG secondaryCloseGuard = 0;

namespace {

// The client area is a view of the BackingBitmap.
void onPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (window == mainWindow && backingBitmap) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, backingBitmap);
    const RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  EndPaint(window, &paint);
}

void onDestroy() {
  if (secondaryCloseGuard) return;
  shutdownRelease();
  PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      onPaint(window);
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace qrn
