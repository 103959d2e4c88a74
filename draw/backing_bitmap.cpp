/*
 * Makes and frees the one global bitmap that holds the off-screen picture, and keeps its size
 * beside it.
 */
#include "draw/backing_bitmap.h"

namespace qrn {

HBITMAP backingBitmap = nullptr;
int backingWidth = 0;
int backingHeight = 0;

bool createBackingBitmap(int width, int height) {
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return false;
  HBITMAP bitmap = CreateCompatibleBitmap(display, width, height);
  if (bitmap) {
    HDC memory = CreateCompatibleDC(display);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The whole canvas, which may be larger than the screen when bound.
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    // The bitmap must be out of this context before it can be selected into another.
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  DeleteDC(display);
  if (!bitmap) return false;
  // Set only on success, so a failure leaves the earlier values.
  backingBitmap = bitmap;
  backingWidth = width;
  backingHeight = height;
  return true;
}

void deleteBackingBitmap() {
  if (!backingBitmap) return;
  DeleteObject(backingBitmap);
  backingBitmap = nullptr;
}

}  // namespace qrn
