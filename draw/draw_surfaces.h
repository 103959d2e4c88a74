// The two drawing surfaces: the main window (WindowDC) and the
// BackingBitmap (BackingDC), from which the window is repainted.
//
// The dispatch loop takes them when it is entered and gives them back when
// it returns, so every command runs with both contexts valid; the repaint
// and the event-time drawing of the window procedure take them around their
// own use.  The calls nest and count: only the outermost BeginDrawing
// creates the contexts and only the matching EndDrawing releases them.
// Settings that live in a context alone (mapping mode, origins, extents,
// character spacing, clipping) are therefore lost whenever the script waits.
#pragma once
#include <windows.h>

#include <cstdint>

namespace qrn {

// Objects a context held before the drawing state put its own in.
struct SavedObjects {
  HGDIOBJ bitmap;  // BackingDC only
  HGDIOBJ pen;
  HGDIOBJ brush;
  HGDIOBJ font;
  HPALETTE palette;
};

struct DrawSurfaces {
  HDC windowDC;     // GetDC of the main window
  HDC backingDC;    // memory context holding the BackingBitmap
  int32_t useCount;
  SavedObjects savedWindow;
  SavedObjects savedBacking;
};

extern DrawSurfaces drawSurfaces;

// The palette of the current bitmap while one is to be realised (set by
// the image list), or null.
extern HPALETTE displayPalette;

// The bitmap the BackingDC holds instead of the BackingBitmap while an
// image is the drawing target (SETDRAWBITMAP), or null.
extern HBITMAP backingDrawTarget;

void beginDrawing();
void endDrawing();

// Holds the surfaces for a scope: event-time drawing outside the loop.
class ScopedDrawing {
 public:
  ScopedDrawing() { beginDrawing(); }
  ~ScopedDrawing() { endDrawing(); }
  ScopedDrawing(const ScopedDrawing&) = delete;
  ScopedDrawing& operator=(const ScopedDrawing&) = delete;
};

// Selects `object` into both contexts, saving what each held in
// *savedWindow and *savedBacking.  On a failure nothing stays selected and
// false is returned.
bool selectIntoBoth(HGDIOBJ object, HGDIOBJ* savedWindow, HGDIOBJ* savedBacking);

}  // namespace qrn
