// Prints the screen position of a point of a bitmap window in a running
// qrn.exe, for clicks from outside (xdotool) at exact client points.
//
//   bitmap_window_point "MAIN WINDOW TITLE" NUMBER TEXT X Y   client point (X, Y)
//   bitmap_window_point "MAIN WINDOW TITLE" NUMBER TEXT right  the horizontal bar's right arrow
//
// Waits up to 20 s for the window with that number to show TEXT as its
// title (the script sets it when it is ready for clicks); prints "x y" and
// exits 0, or exits 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND waitForBitmapWindow(const char* title, int number, const char* text) {
  for (int i = 0; i < 400; ++i) {
    HWND main = FindWindowA(nullptr, title);
    HWND child = main ? GetDlgItem(main, number) : nullptr;
    char shown[256] = "";
    if (child) GetWindowTextA(child, shown, sizeof shown);
    if (child && IsWindowVisible(child) && std::strcmp(shown, text) == 0) return child;
    Sleep(50);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  HWND window = waitForBitmapWindow(argv[1], std::atoi(argv[2]), argv[3]);
  if (!window) return 1;
  POINT point;
  if (argc == 5 && std::strcmp(argv[4], "right") == 0) {
    // The horizontal bar runs along the client area's bottom edge, its
    // right arrow ending at the client area's right edge.
    RECT client;
    GetClientRect(window, &client);
    point = {client.right - GetSystemMetrics(SM_CXHSCROLL) / 2, client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
    ClientToScreen(window, &point);
  } else if (argc == 6) {
    point = {std::atoi(argv[4]), std::atoi(argv[5])};
    ClientToScreen(window, &point);
  } else {
    return 2;
  }
  std::printf("%ld %ld\n", long(point.x), long(point.y));
  return 0;
}
