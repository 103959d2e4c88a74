// Keeps one Wine GUI process alive for the length of a test run, so that
// Wine's desktop process starts once instead of once per test.  It owns a
// message-only window and sleeps in its message loop until it is ended
// (WM_QUIT, or the wineserver being stopped).
//
//   winekeeper.exe [ready-file]
//
// Creates ready-file once its window exists, that is once Wine's desktop
// process runs, so the caller knows when tests may start.
#include <windows.h>

namespace {

LRESULT CALLBACK keeperWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = keeperWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "QRNWINEKEEPER";
  if (!RegisterClassA(&windowClass)) return 1;
  if (!CreateWindowA("QRNWINEKEEPER", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr)) return 1;

  if (*commandLine) {
    HANDLE ready = CreateFileA(commandLine, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
  }

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
