/*
 * Keeps one pair of device contexts, one for the main window and one for the off-screen bitmap,
 * while drawing is in progress. Calls to beginDrawing and endDrawing nest through a use count, so
 * only the outermost pair creates and releases the contexts. On creation the pen, brush, font and
 * palette in use are selected into both and what they displaced is saved; before release it is put
 * back. In between, selectIntoBoth swaps a further object into the two together.
 */
#include "draw/draw_surfaces.h"

#include "draw/backing_bitmap.h"
#include "draw/drawing_state.h"
#include "shell/win32_app.h"

namespace qrn {

DrawSurfaces drawSurfaces = {};
HPALETTE displayPalette = nullptr;
HBITMAP backingDrawTarget = nullptr;

namespace {

// The window whose context is held, so it goes back to the window it came
// from even when the main window changes meanwhile.
HWND heldWindow = nullptr;

HGDIOBJ selectSaving(HDC dc, HGDIOBJ object) { return dc ? SelectObject(dc, object) : nullptr; }

void restore(HDC dc, HGDIOBJ saved) {
  if (dc && saved) SelectObject(dc, saved);
}

void realizePalette(HDC dc, HPALETTE palette, HPALETTE* saved) {
  if (!dc) return;
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  if (saved) *saved = previous;
  RealizePalette(dc);
}

void equip(HDC window, HDC backing) {
  SavedObjects& w = drawSurfaces.savedWindow;
  SavedObjects& b = drawSurfaces.savedBacking;
  w = {};
  b = {};
  // A backingDrawTarget that is set takes the place of the backing bitmap. It is read when the
  // contexts are equipped, so a change counts from the next outermost beginDrawing.
  b.bitmap = selectSaving(backing, backingDrawTarget ? backingDrawTarget : backingBitmap);
  if (drawingState.penInUse) {
    w.pen = selectSaving(window, drawingState.pen);
    b.pen = selectSaving(backing, drawingState.pen);
  }
  if (drawingState.brushInUse) {
    w.brush = selectSaving(window, drawingState.brush);
    b.brush = selectSaving(backing, drawingState.brush);
  }
  if (drawingState.fontInUse) {
    w.font = selectSaving(window, drawingState.font);
    b.font = selectSaving(backing, drawingState.font);
    for (HDC dc : {window, backing})
      if (dc) SetTextColor(dc, drawingState.textColour);
  }
  if (displayPalette) {
    realizePalette(window, displayPalette, &w.palette);
    realizePalette(backing, displayPalette, &b.palette);
  }
  for (HDC dc : {window, backing}) {
    if (!dc) continue;
    SetBkMode(dc, drawingState.backgroundMode);
    SetBkColor(dc, drawingState.backgroundColour);
  }
}

// The in-use flags are read again here, so they must not be cleared after equip, or the object
// would stay selected. For a flag set since then the saved object is null, which restore skips.
void unequip(HDC window, HDC backing) {
  const SavedObjects& w = drawSurfaces.savedWindow;
  const SavedObjects& b = drawSurfaces.savedBacking;
  restore(backing, b.bitmap);
  if (drawingState.penInUse) {
    restore(window, w.pen);
    restore(backing, b.pen);
  }
  if (drawingState.brushInUse) {
    restore(window, w.brush);
    restore(backing, b.brush);
  }
  if (drawingState.fontInUse) {
    restore(window, w.font);
    restore(backing, b.font);
  }
  if (displayPalette) {
    if (w.palette) realizePalette(window, w.palette, nullptr);
    if (b.palette) realizePalette(backing, b.palette, nullptr);
  }
}

}  // namespace

void beginDrawing() {
  if (drawSurfaces.useCount++ > 0) return;
  // Without a main window there is no window surface; GetDC(NULL) would
  // hand out the whole screen.
  heldWindow = mainWindow;
  HDC window = heldWindow ? GetDC(heldWindow) : nullptr;
  // Without a window this gets null, which gives a context compatible with the screen, so the
  // bitmap can still be drawn into.
  HDC backing = CreateCompatibleDC(window);
  drawSurfaces.windowDC = window;
  drawSurfaces.backingDC = backing;
  equip(window, backing);
}

void endDrawing() {
  // An unmatched call would take the count below zero and make the next
  // BeginDrawing skip creating the contexts.
  if (drawSurfaces.useCount <= 0) return;
  if (--drawSurfaces.useCount > 0) return;
  HDC window = drawSurfaces.windowDC;
  HDC backing = drawSurfaces.backingDC;
  // Must come before the contexts go, as it selects the saved objects back into them.
  unequip(window, backing);
  if (window) ReleaseDC(heldWindow, window);
  if (backing) DeleteDC(backing);
  drawSurfaces.windowDC = nullptr;
  drawSurfaces.backingDC = nullptr;
  drawSurfaces.savedWindow = {};
  drawSurfaces.savedBacking = {};
  heldWindow = nullptr;
}

// Works on both contexts or neither: on failure each holds its earlier object and the two outputs
// are untouched. Without a main window it fails, as there is no window context.
bool selectIntoBoth(HGDIOBJ object, HGDIOBJ* savedWindow, HGDIOBJ* savedBacking) {
  HDC window = drawSurfaces.windowDC;
  HDC backing = drawSurfaces.backingDC;
  if (!window || !backing) return false;
  HGDIOBJ previousWindow = SelectObject(window, object);
  if (!previousWindow || previousWindow == HGDI_ERROR) return false;
  HGDIOBJ previousBacking = SelectObject(backing, object);
  if (!previousBacking || previousBacking == HGDI_ERROR) {
    SelectObject(window, previousWindow);
    return false;
  }
  *savedWindow = previousWindow;
  *savedBacking = previousBacking;
  return true;
}

}  // namespace qrn
