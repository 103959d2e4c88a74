// The figures of GDI drawn with the current pen and brush.
#include "draw/shapes/shape_commands.h"

#include "draw/drawing_state.h"
#include "draw/shapes/figure_drawing.h"
#include "shell/display_metrics.h"

namespace qrn {

namespace {

// A kCoordinate fills two argument slots and punctuation none, so these two corners land in slots
// 0-3, where argRect(0) finds them.
constexpr ArgElement kTwoCornerArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kClose, kEnd};
constexpr ArgElement kThreePointArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate,
                                          kComma, kCoordinate, kClose, kEnd};
constexpr ArgElement kFourPointArgs[] = {kOpen,  kCoordinate, kComma,      kCoordinate, kComma,
                                         kCoordinate, kComma, kCoordinate, kClose,      kEnd};
constexpr ArgElement kNoArgs[] = {kEnd};

// --- DRAWPOINT ------------------------------------------------------------
enum Marker : int32_t { kCross = 0, kPlus = 1, kCircle = 2, kDiamond = 3, kBox = 4, kDot = 5 };
// The matched word reaches the command as its number in one slot, so "BOX" arrives as 4. The null
// entry ends the table.
constexpr KeywordEntry kMarkers[] = {{"CROSS", kCross}, {"PLUS", kPlus}, {"CIRCLE", kCircle}, {"DIAMOND", kDiamond},
                                     {"BOX", kBox},     {"DOT", kDot},   {nullptr, 0}};
constexpr ArgElement kPointArgs[] = {kOpen, kCoordinate, kComma, keywordArg(kMarkers), kClose, kEnd};

// The colour of the pen the context draws with: the script's pen, or the
// context's own black pen before USEPEN.
COLORREF currentPenColour(HDC dc) {
  LOGPEN pen = {};
  // GetObjectA returns 0 when it cannot describe the pen; the marker is then drawn in black
  // instead of failing.
  if (!GetObjectA(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen)) return RGB(0, 0, 0);
  return pen.lopnColor;
}

void drawMarker(HDC dc, int x, int y, int32_t marker) {
  // The centre pixel is set before the figure, so the interior that Ellipse or Rectangle fills
  // with a solid brush can cover it.
  SetPixelV(dc, x, y, currentPenColour(dc));
  switch (marker) {
    case kCross:
      // A GDI line leaves out its end pixel, so the end lies one step past the arm: at x = 100 the
      // arm covers 95 to 105.
      drawSegment(dc, x - 5, y - 5, x + 6, y + 6);
      drawSegment(dc, x + 5, y - 5, x - 6, y + 6);
      break;
    case kPlus:
      drawSegment(dc, x, y - 5, x, y + 6);
      drawSegment(dc, x - 5, y, x + 6, y);
      break;
    // Ellipse and Rectangle leave out the right and bottom edges of their box; +6 against -5 keeps
    // the figure 11 pixels wide and centred on the point.
    case kCircle: Ellipse(dc, x - 5, y - 5, x + 6, y + 6); break;
    case kDiamond:
      // Each side starts where the one before it ended, so the end pixel a side leaves out is
      // drawn by the next, and the last side closes on the first one's start.
      drawSegment(dc, x, y - 5, x - 5, y);
      drawSegment(dc, x - 5, y, x, y + 5);
      drawSegment(dc, x, y + 5, x + 5, y);
      drawSegment(dc, x + 5, y, x, y - 5);
      break;
    case kBox: Rectangle(dc, x - 5, y - 5, x + 6, y + 6); break;
    // The excluded edges make this box 2 by 2 pixels: for x = 100 it spans 99 and 100.
    case kDot: Rectangle(dc, x - 1, y - 1, x + 1, y + 1); break;
  }
}

int drawPointCommand() {  // slots: 0-1 point, 2 marker
  POINT p = argPoint(0);
  int32_t marker = argInt(2);
  // A marker is never worth stopping the script for.
  drawBySurfaceRule(SurfaceRule::kRuleA, [&](HDC dc) {
    drawMarker(dc, p.x, p.y, marker);
    // True whatever GDI answered, so a failure on the first surface does not keep the marker off
    // the second.
    return true;
  });
  return 1;
}

// --- Lines and flood fills ----------------------------------------------
int drawLineCommand() {  // slots: 0-1 from, 2-3 to
  // The RECT only carries two end points: left and top are the start, right and bottom the end.
  RECT r = argRect(0);
  return drawOrReportNoMemory(SurfaceRule::kRuleB,
                              [&](HDC dc) { return drawSegment(dc, r.left, r.top, r.right, r.bottom); });
}

// kRgb fills three slots, 2-4, which puts the fill type of kFloodExtArgs in slot 5.
constexpr ArgElement kFloodArgs[] = {kOpen, kCoordinate, kComma, kRgb, kClose, kEnd};
constexpr KeywordEntry kFloodTypes[] = {{"BORDER", FLOODFILLBORDER}, {"SURFACE", FLOODFILLSURFACE}, {nullptr, 0}};
constexpr ArgElement kFloodExtArgs[] = {kOpen, kCoordinate, kComma, kRgb, kComma, keywordArg(kFloodTypes), kClose,
                                        kEnd};

// A fill that finds nothing to fill is no error.
int floodFill(UINT type) {  // slots: 0-1 start, 2-4 colour
  POINT p = argPoint(0);
  COLORREF colour = colourFromRgb(argInt(2), argInt(3), argInt(4));
  drawBySurfaceRule(SurfaceRule::kRuleA, [&](HDC dc) {
    // The colour is not what gets painted. It is the edge to stop at for FLOODFILLBORDER and the
    // area to replace for FLOODFILLSURFACE; the current brush does the painting.
    ExtFloodFill(dc, p.x, p.y, colour, type);
    return true;
  });
  return 1;
}

int drawFloodCommand() { return floodFill(FLOODFILLBORDER); }
int drawFloodExtCommand() { return floodFill(UINT(argInt(5))); }

// --- Closed and open figures ----------------------------------------------
using ArcFigure = BOOL(WINAPI*)(HDC, int, int, int, int, int, int, int, int);

// The GDI function is a template argument, so each instance is a plain function that fits in kRows
// without a wrapper per figure.
template <ArcFigure figure>
int arcFigureCommand() {  // slots: 0-3 bounding corners, 4-5 radial start, 6-7 radial end
  return drawOrReportNoMemory(SurfaceRule::kRuleA, [](HDC dc) {
    return figure(dc, argInt(0), argInt(1), argInt(2), argInt(3), argInt(4), argInt(5), argInt(6), argInt(7)) != 0;
  });
}

using BoxFigure = BOOL(WINAPI*)(HDC, int, int, int, int);

// Works only for figures set by their box alone; RoundRect needs two more arguments and has its
// own command.
template <BoxFigure figure>
int boxFigureCommand() {  // slots: 0-3 corners
  RECT r = argRect(0);
  return drawOrReportNoMemory(SurfaceRule::kRuleA,
                              [&](HDC dc) { return figure(dc, r.left, r.top, r.right, r.bottom) != 0; });
}

int drawRoundRectangleCommand() {  // slots: 0-3 corners, 4-5 ellipse size
  RECT r = argRect(0);
  POINT ellipse = argPoint(4);
  return drawOrReportNoMemory(SurfaceRule::kRuleA, [&](HDC dc) {
    return RoundRect(dc, r.left, r.top, r.right, r.bottom, ellipse.x, ellipse.y) != 0;
  });
}

// --- DRAWBACKGROUND ---------------------------------------------------------
int drawBackgroundCommand() {
  // Created outside the lambda, so one brush serves both surfaces and each ScopedSelection has
  // left scope before the brush is destroyed; GDI does not delete an object that is still
  // selected.
  OwnedGdiObject brush(CreateSolidBrush(drawingState.backgroundColour));
  if (!brush) {
    recordErrorMessage(kMessageNotEnoughMemory);
    return 0;
  }
  // PATCOPY does not use the script's raster operation, so the backing surface is filled even when
  // that operation is not SRCCOPY.
  return drawOrReportNoMemory(SurfaceRule::kRuleBAnyRaster, [&](HDC dc) {
    ScopedSelection selected(dc, brush.get());
    // The area is the size of the display, measured from the origin, so it does not depend on the
    // window's size. A failed selection counts as a failed drawing.
    return selected.ok() && PatBlt(dc, 0, 0, displayMetrics.horzRes, displayMetrics.vertRes, PATCOPY);
  });
}

// The descriptor in a row decides which slots are filled, and the function reads them by number.
// The compiler does not check that the two agree, so change them together.
constexpr CommandRow kRows[] = {
    {"DRAWPOINT", CommandTable::kMain, kPointArgs, drawPointCommand, kNoFacts},
    {"DRAWLINE", CommandTable::kMain, kTwoCornerArgs, drawLineCommand, kNoFacts},
    {"DRAWFLOOD", CommandTable::kMain, kFloodArgs, drawFloodCommand, kNoFacts},
    {"DRAWFLOODEXT", CommandTable::kMain, kFloodExtArgs, drawFloodExtCommand, kNoFacts},
    {"DRAWCHORD", CommandTable::kMain, kFourPointArgs, arcFigureCommand<Chord>, kNoFacts},
    {"DRAWPIE", CommandTable::kMain, kFourPointArgs, arcFigureCommand<Pie>, kNoFacts},
    {"DRAWARC", CommandTable::kMain, kFourPointArgs, arcFigureCommand<Arc>, kNoFacts},
    {"DRAWELLIPSE", CommandTable::kMain, kTwoCornerArgs, boxFigureCommand<Ellipse>, kNoFacts},
    {"DRAWRECTANGLE", CommandTable::kMain, kTwoCornerArgs, boxFigureCommand<Rectangle>, kNoFacts},
    {"DRAWROUNDRECTANGLE", CommandTable::kMain, kThreePointArgs, drawRoundRectangleCommand, kNoFacts},
    {"DRAWBACKGROUND", CommandTable::kMain, kNoArgs, drawBackgroundCommand, kNoFacts},
};

}  // namespace

CommandSet shapeCommands() { return commandSet("shapes", kRows); }

}  // namespace qrn
