/*
 * Keeps the single drawing state with its starting values and deletes the script's GDI objects; a
 * reset must delete them before it overwrites the struct, since that drops their handles.
 */
#include "draw/drawing_state.h"

namespace qrn {

namespace {

DrawingState initialDrawingState() {
  DrawingState s = {};
  s.backgroundMode = OPAQUE;
  s.backgroundColour = kInitialBackgroundColour;
  s.rasterOperation = SRCCOPY;
  s.drawMode = kDrawBoth;
  return s;
}

}  // namespace

DrawingState drawingState = initialDrawingState();

HCURSOR currentCursor() { return drawingState.cursor ? drawingState.cursor : LoadCursorA(nullptr, IDC_ARROW); }

void useCursor(HCURSOR cursor) {
  drawingState.cursor = cursor;
  // Going through currentCursor turns a null cursor into the arrow; SetCursor with null would
  // remove the pointer from the screen.
  SetCursor(currentCursor());
  ShowCursor(TRUE);
}

void deleteDrawingObjects() {
  if (drawingState.pen) DeleteObject(drawingState.pen);
  if (drawingState.brush) DeleteObject(drawingState.brush);
  if (drawingState.font) DeleteObject(drawingState.font);
  drawingState.pen = nullptr;
  drawingState.brush = nullptr;
  drawingState.font = nullptr;
  drawingState.penInUse = drawingState.brushInUse = drawingState.fontInUse = false;
}

void resetDrawingState() {
  deleteDrawingObjects();
  drawingState = initialDrawingState();
}

}  // namespace qrn
