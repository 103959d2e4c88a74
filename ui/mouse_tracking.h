// REPORTMOUSE and SETDRAWMOUSE: the mouse position report in the status
// window and freehand drawing with the left button.
//
// Both act while the script waits, when the dispatch loop has given the
// drawing contexts back; each use takes them for its own duration
// (ScopedDrawing), so the colour probe and the freehand lines always draw on
// valid contexts with the current pen.  The freehand pen position is kept
// here from one event to the next, because a context fetched anew starts at
// (0, 0).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "interp/commands.h"

namespace qrn {

// SETDRAWMOUSE: 0 off, 1 window, 2 BackingBitmap, 3 both.
extern int32_t drawMouseMode;

struct MouseReport {
  bool reportPosition;
  bool reportColour;
  RECT area;
  int32_t xOffset, yOffset;
  int32_t xMultiplier, yMultiplier;
  int32_t xDivisor, yDivisor;
  HRGN clipRegion;
};

extern MouseReport mouseReport;

// The status-bar text for a move to (x, y); empty outside the area.
// `colour` is only read when the colour is reported.
std::string mouseReportText(int x, int y, COLORREF colour);
// Sends the report for (x, y) to the status window, if there is one.
void reportMouse(int x, int y);

// A left press while draw-mouse mode is on: the next line starts here.
void startFreehand(int x, int y);
// A move with only the left button down: a line to (x, y) on the surfaces
// the mode selects.
void continueFreehand(int x, int y);

CommandSet mouseTrackingCommands();

// Off, with the clipping region deleted (shutdown and tests).
void resetMouseTracking();

}  // namespace qrn
