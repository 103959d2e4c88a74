// Bitmap windows: up to four scrollable, zoomable child windows of class
// "QRNBITMAPWINDOW" that each show one image of the ImageList, and the
// bindings of clicks in them to labels.
#pragma once
#include <windows.h>

#include <cstdint>

namespace qrn {

constexpr int32_t kFirstBitmapWindowNumber = 4001;
constexpr int kBitmapWindowCount = 4;
constexpr size_t kBitmapWindowNameSize = 256;

struct BitmapWindowSlot {
  int32_t number;  // 4001 + slot index, 0 when free
  HWND window;     // 0 when free
  char name[kBitmapWindowNameSize];
  float zoom;  // 1.0 when free
  SCROLLINFO vertical;
  SCROLLINFO horizontal;
};

struct BitmapWindowTable {
  BitmapWindowSlot slots[kBitmapWindowCount];
  // The number the next window gets; above 4004 when no slot is free.
  int32_t nextNumber;
};

extern BitmapWindowTable bitmapWindowTable;

// Scrolls (codes 0-5 of WM_HSCROLL / WM_VSCROLL in the low word, the thumb
// position in the high word) and repaints one bitmap window; SB_ENDSCROLL
// only repaints.  horizontal: 1 for the horizontal bar, 0 for the vertical.
void bitmapWindowPaint(int code, HWND window, int horizontal);

// A press of the left (0) or right (1) button at client point (x, y) of a
// bitmap window: true when that button's binding names the window, with its
// variables set to the image point and the cursor on its label; false with
// the cursor unchanged otherwise.
bool bitmapWindowClick(HWND window, int button, int x, int y);

// Destroys every bitmap window and clears the table and the bindings
// (shutdown and tests).
void closeAllBitmapWindows();

}  // namespace qrn
