// The drawing state a script sets: the objects and colours every drawing
// command uses, the raster operation and draw mode that choose the surfaces
// (surface_rules.h), and the cursor.  One process-wide instance; it outlives
// the drawing contexts, which BeginDrawing re-creates and re-equips from it.
// The coordinate mode lives with the argument readers (interp/args.h:
// coordinateMode), which convert every P_COORDINATE by it.
#pragma once
#include <windows.h>

#include <cstdint>

namespace qrn {

// SETDRAWMODE: which surfaces the mode-following commands draw on.
enum DrawMode : int32_t { kDrawDisable = 0, kDrawForeground = 1, kDrawBackground = 2, kDrawBoth = 3 };

inline bool drawModeHasWindow(int32_t mode) { return mode == kDrawForeground || mode == kDrawBoth; }
inline bool drawModeHasBacking(int32_t mode) { return mode == kDrawBackground || mode == kDrawBoth; }

// SETROPCODE's FOREGND: no raster operation of Windows; it only keeps
// drawing off the BackingBitmap.
constexpr DWORD kRopForegroundOnly = 0xFF000000u;

constexpr COLORREF kInitialBackgroundColour = RGB(192, 192, 192);

struct DrawingState {
  HPEN pen;              // USEPEN; selected into both contexts while penInUse
  bool penInUse;
  HBRUSH brush;          // USEBRUSH, USEBRUSHPATTERN
  bool brushInUse;
  HFONT font;            // USEFONT, USEFONTEXT; also given to BUTTON windows
  bool fontInUse;
  COLORREF textColour;   // applied to both contexts whenever the font is selected
  int32_t escapement;    // tenths of a degree, for fonts created afterwards
  int32_t backgroundMode;     // SetBkMode value, passed unchanged (2 OPAQUE)
  COLORREF backgroundColour;  // SetBkColor
  DWORD rasterOperation;      // SRCCOPY keeps the BackingBitmap in step
  int32_t drawMode;           // DrawMode
  HCURSOR cursor;             // USECURSOR, SETDRAWMOUSE; null means the arrow
};

extern DrawingState drawingState;

// A P_RGB argument as a COLORREF.
inline COLORREF colourFromRgb(int32_t red, int32_t green, int32_t blue) {
  return COLORREF(red) + 256u * COLORREF(green) + 65536u * COLORREF(blue);
}

// The cursor the program shows over its windows.
HCURSOR currentCursor();
// Makes `cursor` current, sets it and shows it.
void useCursor(HCURSOR cursor);

// Deletes the pen, brush and font the script created (shutdown).  The
// drawing contexts must not be held.
void deleteDrawingObjects();
// Back to the initial state, deleting the objects first (tests).
void resetDrawingState();

}  // namespace qrn
