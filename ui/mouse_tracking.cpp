/*
 * Shows the mouse position, and optionally the pixel colour, in the status bar and draws freehand
 * lines while the left button is held. Two script commands set the state, mouseReport and
 * drawMouseMode, which the window procedure consults at mouse events. A stroke needs startFreehand
 * at the press before continueFreehand at each move, because the two share the pen position.
 */
#include "ui/mouse_tracking.h"

#include <commctrl.h>

#include "draw/draw_surfaces.h"
#include "draw/drawing_commands.h"
#include "draw/drawing_state.h"
#include "interp/args.h"
#include "shell/win32_app.h"
#include "ui/window_state.h"

namespace qrn {

int32_t drawMouseMode = 0;
MouseReport mouseReport = {};

namespace {

// End of the last segment, in client pixels, and the start of the next one.
POINT freehandPen = {0, 0};

// All four edges count as inside. The corners must be given as left, top, right, bottom: if right
// is smaller than left, every point is outside.
bool outside(const RECT& area, int x, int y) {
  return x < area.left || x > area.right || y < area.top || y > area.bottom;
}

// Offset, multiplier and divisor applied in 64 bits, so no intermediate
// overflows, then truncated to the 32 bits the report shows.
int32_t scaled(int64_t value, int32_t divisor) { return int32_t(value / divisor); }

// Clears the handle after deleting it, so repeated calls do nothing.
void deleteClipRegion() {
  if (mouseReport.clipRegion) DeleteObject(mouseReport.clipRegion);
  mouseReport.clipRegion = nullptr;
}

enum ReportMode : int32_t { kReportDisable = 0, kReportPosition = 1, kReportColour = 2 };
constexpr KeywordEntry kReportModes[] = {
    {"DISABLE", kReportDisable}, {"NORGB", kReportPosition}, {"RGB", kReportColour}, {nullptr, 0}};
constexpr ArgElement kReportMouseArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate, kComma,
                                           kCoordinate, kComma, kCoordinate, kComma, kCoordinate,
                                           kComma, keywordArg(kReportModes), kClose, kEnd};

// slots: 0-1 corner 1, 2-3 corner 2, 4-5 offsets, 6-7 multipliers, 8-9 divisors, 10 mode
int reportMouseCommand() {
  // DISABLE stops the reports but leaves area, offsets and factors as they were; an enabling call
  // replaces them all.
  if (argInt(10) == kReportDisable) {
    mouseReport.reportPosition = mouseReport.reportColour = false;
    deleteClipRegion();
    return 1;
  }
  mouseReport.reportPosition = true;
  mouseReport.reportColour = argInt(10) == kReportColour;
  deleteClipRegion();
  mouseReport.area = {argInt(0), argInt(1), argInt(2), argInt(3)};
  mouseReport.clipRegion = CreateRectRgn(argInt(0), argInt(1), argInt(2), argInt(3));
  // SelectClipRgn copies the region, so this handle stays owned by mouseReport and is deleted
  // separately.
  if (mouseReport.clipRegion && drawSurfaces.windowDC) SelectClipRgn(drawSurfaces.windowDC, mouseReport.clipRegion);
  UpdateWindow(mainWindow);
  mouseReport.xOffset = argInt(4);
  mouseReport.yOffset = argInt(5);
  mouseReport.xMultiplier = argInt(6);
  mouseReport.yMultiplier = argInt(7);
  mouseReport.xDivisor = argInt(8);
  mouseReport.yDivisor = argInt(9);
  return 1;
}

constexpr ArgElement kSetDrawMouseArgs[] = {kOpen, keywordArg(kDrawModeKeywords), kClose, kEnd};

int setDrawMouseCommand() {
  drawMouseMode = argInt(0);
  // Both cursors come from LoadCursor and are shared, so they are not destroyed when the mode
  // changes.
  useCursor(drawMouseMode == kDrawDisable ? LoadCursorA(nullptr, IDC_ARROW) : LoadCursorA(appInstance, "DRAWMOUSE"));
  return 1;
}

constexpr CommandRow kRows[] = {
    {"REPORTMOUSE", CommandTable::kMain, kReportMouseArgs, reportMouseCommand, kNoFacts},
    {"SETDRAWMOUSE", CommandTable::kMain, kSetDrawMouseArgs, setDrawMouseCommand, kNoFacts},
};

}  // namespace

std::string mouseReportText(int x, int y, COLORREF colour) {
  if (outside(mouseReport.area, x, y)) return "";
  // A divisor below 1 becomes 1 for good.
  if (mouseReport.xDivisor < 1) mouseReport.xDivisor = 1;
  if (mouseReport.yDivisor < 1) mouseReport.yDivisor = 1;
  // The offset is added before the division. Offset 10, x 50, multiplier 2 and divisor 4 give (10
  // + 100) / 4 = 27, the fraction being cut towards zero. The divisors are at least 1 by now, so
  // division by zero cannot occur.
  int32_t reportedX = scaled(int64_t(mouseReport.xOffset) + int64_t(x) * mouseReport.xMultiplier, mouseReport.xDivisor);
  int32_t reportedY = scaled(int64_t(y) * mouseReport.yMultiplier + mouseReport.yOffset, mouseReport.yDivisor);
  std::string text = "XY:(" + std::to_string(reportedX) + "," + std::to_string(reportedY) + ")";
  // A COLORREF holds red in its lowest byte, so 0x0000FF adds " RGB:(255,0,0)".
  if (mouseReport.reportColour)
    text += " RGB:(" + std::to_string(GetRValue(colour)) + "," + std::to_string(GetGValue(colour)) + "," +
            std::to_string(GetBValue(colour)) + ")";
  return text;
}

void reportMouse(int x, int y) {
  HWND status = windowState.statusWindow;
  COLORREF colour = 0;
  // The pixel is read only when it will be shown; the drawing scope must last until GetPixel has
  // returned.
  if (mouseReport.reportColour && !outside(mouseReport.area, x, y)) {
    ScopedDrawing surfaces;
    colour = GetPixel(drawSurfaces.windowDC, x, y);
  }
  std::string text = mouseReportText(x, y, colour);
  // Sent even when the text is empty, which blanks the first status part once the mouse leaves the
  // area. SendMessage returns after the control has handled the text, so the local string lives
  // long enough.
  if (status) SendMessageA(status, SB_SETTEXTA, 0, LPARAM(text.c_str()));
}

void startFreehand(int x, int y) { freehandPen = {x, y}; }

void continueFreehand(int x, int y) {
  ScopedDrawing surfaces;
  // The mode selects window, backing picture or both, and an unselected target becomes null and is
  // skipped. Only lines in the backing picture survive a repaint.
  for (HDC dc : {drawModeHasWindow(drawMouseMode) ? drawSurfaces.windowDC : nullptr,
                 drawModeHasBacking(drawMouseMode) ? drawSurfaces.backingDC : nullptr}) {
    if (!dc) continue;
    // Each segment sets its own start, so it does not depend on the position other drawing left in
    // the context. LineTo omits the end pixel, which the next segment then draws.
    MoveToEx(dc, freehandPen.x, freehandPen.y, nullptr);
    LineTo(dc, x, y);
  }
  freehandPen = {x, y};
}

void resetMouseTracking() {
  deleteClipRegion();
  mouseReport = {};
  drawMouseMode = 0;
  freehandPen = {0, 0};
}

CommandSet mouseTrackingCommands() { return commandSet("mouse tracking", kRows); }

}  // namespace qrn
