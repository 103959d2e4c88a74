// Figures composed of several primitives, and the commands that read or
// restore the window rather than draw into it.
#include <cmath>

#include "draw/composite/composite_commands.h"
#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "draw/shapes/figure_drawing.h"
#include "interp/variables.h"
#include "shell/display_metrics.h"
#include "shell/win32_app.h"

namespace qrn {

namespace {

// Each coordinate fills two argument slots, so the two corners take slots 0 to 3, as argRect(0)
// reads them. Three commands share this list.
constexpr ArgElement kTwoCornerArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kClose, kEnd};

// --- DRAWGRID -------------------------------------------------------------
enum GridFrame : int32_t { kNoFrame = 0, kSingleFrame = 1, kDoubleFrame = 2, kFrameStyle3 = 3 };
constexpr KeywordEntry kGridFrames[] = {
    {"NONE", kNoFrame}, {"STYLE_1", kSingleFrame}, {"STYLE_2", kDoubleFrame}, {"STYLE_3", kFrameStyle3}, {nullptr, 0}};
// Slots follow the order here: a coordinate takes two, a number or keyword one, an RGB colour
// three, punctuation none. That gives slots 0 to 9, and moving an element shifts the numbers
// drawGridCommand uses.
constexpr ArgElement kGridArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kComma, kNumber, kComma, kNumber,
                                    kComma, kRgb, kComma, keywordArg(kGridFrames), kClose, kEnd};

// Lines from `from` on by `spacing` until past `to`, at most |from - to| + 1
// of them, so a zero or backward spacing ends too.
template <class DrawLine>
void drawGridLines(int32_t from, int32_t to, int32_t spacing, DrawLine&& drawLine) {
  // Worked out in 64 bits, since the difference of two 32-bit coordinates may not fit in 32. From
  // 10 to 50 by 20 the cap is 41, but the loop ends after the lines at 10, 30 and 50, as 70 is
  // past 50. With spacing 0 the cap ends it.
  int64_t limit = std::llabs(int64_t(from) - to) + 1;
  int64_t at = from;
  for (int64_t drawn = 0; drawn < limit; ++drawn) {
    drawLine(int32_t(at));
    at += spacing;
    if (at > to) break;
  }
}

struct Grid {
  RECT corners;
  int32_t columnSpacing, rowSpacing;
  COLORREF colour;
  int32_t frame;
};

bool drawGrid(HDC dc, const Grid& g) {
  OwnedGdiObject pen(CreatePen(PS_SOLID, 1, g.colour));
  if (!pen) return false;
  ScopedSelection selected(dc, pen.get());
  if (!selected.ok()) return false;
  const RECT& c = g.corners;
  // Rectangle fills its inside with the current brush, so the frames come first; drawn later they
  // would paint over the lines. Style 2 draws both: for corners (10, 10) and (110, 60) the second
  // frame runs from (12, 12) to (108, 58).
  if (g.frame == kSingleFrame || g.frame == kDoubleFrame) Rectangle(dc, c.left, c.top, c.right, c.bottom);
  if (g.frame == kDoubleFrame) Rectangle(dc, c.left + 2, c.top + 2, c.right - 2, c.bottom - 2);
  drawGridLines(c.top, c.bottom, g.rowSpacing, [&](int32_t y) { drawSegment(dc, c.left, y, c.right, y); });
  drawGridLines(c.left, c.right, g.columnSpacing, [&](int32_t x) { drawSegment(dc, x, c.top, x, c.bottom); });
  return true;
}

int drawGridCommand() {  // slots: 0-3 corners, 4 column spacing, 5 row spacing, 6-8 colour, 9 frame
  Grid grid = {argRect(0), argInt(4), argInt(5), colourFromRgb(argInt(6), argInt(7), argInt(8)), argInt(9)};
  // An area without width or height is nothing to draw and not an error: the command returns 1
  // without asking for a surface.
  if (grid.corners.left == grid.corners.right || grid.corners.top == grid.corners.bottom) return 1;
  return drawOrReportNoMemory(SurfaceRule::kRuleA, [&](HDC dc) { return drawGrid(dc, grid); });
}

// --- DRAWSHADERECTANGLE -----------------------------------------------------
enum ShadeDirection : int32_t { kTopToBottom = 0, kBottomToTop = 1 };
constexpr KeywordEntry kShadeDirections[] = {{"TOPBOTTOM", kTopToBottom}, {"BOTTOMTOP", kBottomToTop}, {nullptr, 0}};
constexpr ArgElement kShadeArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kComma, kRgb, kComma, kRgb,
                                     kComma, keywordArg(kShadeDirections), kClose, kEnd};

struct Shade {
  int32_t left, right;
  int32_t startRow, endRow;
  float start[3];  // red, green, blue of the first row
  float step[3];   // added per row
};

Shade shadeFromArgs() {  // slots: 0-3 corners, 4-6 colour 1, 7-9 colour 2, 10 direction
  RECT c = argRect(0);
  Shade s = {c.left, c.right, c.top, c.bottom, {}, {}};
  int64_t span = int64_t(c.bottom) - c.top;
  float rows = float(std::llabs(span));
  if (argInt(10) == kBottomToTop) {
    s.startRow = c.bottom;
    s.endRow = c.top;
    rows = float(span);
  }
  for (int i = 0; i < 3; ++i) {
    s.start[i] = float(argInt(4 + i));
    s.step[i] = (float(argInt(7 + i)) - s.start[i]) / rows;
  }
  return s;
}

// Clamps so that a value out of range stops at the end of the scale; RGB keeps only the low byte
// and would wrap it round. The fraction is cut off: 127.5 gives 127, and 300 gives 255.
int shadeComponent(float value) {
  if (value > 255.0f) return 255;
  if (value < 1.0f) return 0;
  return int(value);
}

bool drawShade(HDC dc, const Shade& s) {
  int32_t direction = s.startRow < s.endRow ? 1 : -1;
  int64_t rows = std::llabs(int64_t(s.startRow) - s.endRow + 1);
  // The context's own pen is noted before the loop so that it can go back at the end, even if no
  // row pen could be made.
  HGDIOBJ original = GetCurrentObject(dc, OBJ_PEN);
  HPEN previousRowPen = nullptr;
  for (int64_t j = 0; j < rows; ++j) {
    // The colour comes from the row number rather than from adding the step to the last colour, so
    // rounding errors do not pile up.
    float fj = float(j);
    COLORREF colour = RGB(shadeComponent(s.start[0] + fj * s.step[0]), shadeComponent(s.start[1] + fj * s.step[1]),
                          shadeComponent(s.start[2] + fj * s.step[2]));
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    // Without a pen the shade stops here; the rows already drawn stay, and the clean-up below
    // still runs.
    if (!pen) break;
    SelectObject(dc, pen);
    // The last row's pen is deleted only now, when the new one has replaced it in the context,
    // because a pen still selected should not be deleted. So at most two row pens exist at a time.
    if (previousRowPen) DeleteObject(previousRowPen);
    previousRowPen = pen;
    int32_t row = int32_t(s.startRow + j * direction);
    drawSegment(dc, s.left, row, s.right, row);
  }
  SelectObject(dc, original);
  if (previousRowPen) DeleteObject(previousRowPen);
  return true;
}

int drawShadeRectangleCommand() {
  RECT c = argRect(0);
  if (c.left == c.right || c.top == c.bottom) return 1;
  Shade shade = shadeFromArgs();
  return drawOrReportNoMemory(SurfaceRule::kRuleA, [&](HDC dc) { return drawShade(dc, shade); });
}

// --- GRADIENTFILLRECT -------------------------------------------------------
constexpr KeywordEntry kGradientModes[] = {{"VERT", GRADIENT_FILL_RECT_V}, {"HORZ", GRADIENT_FILL_RECT_H}, {nullptr, 0}};
constexpr ArgElement kGradientArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kComma, keywordArg(kGradientModes),
                                        kComma, kRgb, kComma, kRgb, kClose, kEnd};

// Owns one reference to a loaded library and gives it back on leaving the scope, whichever return
// is taken. Copying is off, since a copy would free the same reference twice.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* name) : module_(LoadLibraryA(name)) {}
  ~LoadedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// Reads x and y from two slots and a colour from three. A TRIVERTEX colour has 16 bits, with the 0
// to 255 value in the upper byte, so 255 becomes 65280 and 128 becomes 32768.
TRIVERTEX gradientVertex(int slot, int colourSlot) {
  TRIVERTEX v = {};
  v.x = argInt(slot);
  v.y = argInt(slot + 1);
  v.Red = COLOR16(argInt(colourSlot) << 8);
  v.Green = COLOR16(argInt(colourSlot + 1) << 8);
  v.Blue = COLOR16(argInt(colourSlot + 2) << 8);
  v.Alpha = 0;
  return v;
}

// GradientFill is looked up when needed: systems without msimg32 simply
// draw no gradient.
int gradientFillRectCommand() {  // slots: 0-3 corners, 4 mode, 5-7 colour 1, 8-10 colour 2
  using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
  // Must stay in scope until the drawing is done, since the function pointer leads into this
  // library.
  LoadedLibrary library("msimg32.dll");
  if (!library.get()) return 1;
  auto gradientFill = reinterpret_cast<GradientFillFunction>(
      reinterpret_cast<void*>(GetProcAddress(library.get(), "GradientFill")));
  if (!gradientFill) return 1;
  TRIVERTEX vertices[2] = {gradientVertex(0, 5), gradientVertex(2, 8)};
  GRADIENT_RECT rect = {0, 1};
  ULONG mode = ULONG(argInt(4));
  // The lambda reports success whatever GradientFill returns, so a failed gradient gives no error,
  // just as a missing library does.
  drawBySurfaceRule(SurfaceRule::kRuleC, [&](HDC dc) {
    gradientFill(dc, vertices, 2, &rect, 1, mode);
    return true;
  });
  return 1;
}

// --- DRAWCAPTION and DRAWFRAMECONTROL ---------------------------------------
constexpr KeywordEntry kCaptionIcons[] = {{"ICON", 1}, {"NOICON", 0}, {nullptr, 0}};
constexpr KeywordEntry kCaptionColours[] = {{"COLOR", 1}, {"SMALLCAP", 0}, {nullptr, 0}};
constexpr KeywordEntry kCaptionButtons[] = {{"NOINBUTTON", 0}, {"INBUTTON", DC_INBUTTON}, {nullptr, 0}};
constexpr ArgElement kCaptionArgs[] = {kOpen,  kString, kComma, kCoordinate, kComma, kCoordinate,
                                       kComma, keywordArg(kCaptionIcons), kComma, keywordArg(kCaptionColours),
                                       kComma, keywordArg(kCaptionButtons), kComma, kNumVariable, kClose, kEnd};

// The top-level window with exactly that title, or the main window for "".
HWND windowTitled(const char* title) { return *title ? FindWindowA(nullptr, title) : mainWindow; }

int drawCaptionCommand() {  // slots: 0-1 title, 2-5 rectangle, 6 icon, 7 colour, 8 button, 9 done
  NumericVariable* done = argNumVar(9);
  done->value = 0;
  HWND window = windowTitled(argText(0));
  if (!window) return 1;
  // COLOR chooses DC_ACTIVE and SMALLCAP chooses DC_SMALLCAP, never both, while the button keyword
  // already holds its flag. ICON, COLOR and INBUTTON thus give DC_TEXT, DC_ICON, DC_ACTIVE and
  // DC_INBUTTON.
  UINT flags = DC_TEXT | (argInt(6) ? DC_ICON : 0) | (argInt(7) ? DC_ACTIVE : DC_SMALLCAP) | UINT(argInt(8));
  RECT box = argRect(2);
  drawBySurfaceRule(SurfaceRule::kRuleA, [&](HDC dc) {
    PreservedContext preserved(dc);
    DrawCaption(window, dc, &box, flags);
    return true;
  });
  done->value = 1;
  return 1;
}

// Each number packs two DrawFrameControl arguments: the control type in the upper 16 bits and the
// picture within that type in the lower 16. SCROLLDOWN is 196609 = 3 * 65536 + 1, so type 3
// (DFC_SCROLL) and state 1 (DFCS_SCROLLDOWN).
constexpr KeywordEntry kFrameControls[] = {
    {"CAPTIONCLOSE", 65536},       {"CAPTIONMIN", 65537},        {"CAPTIONMAX", 65538},
    {"CAPTIONRESTORE", 65539},     {"CAPTIONHELP", 65540},       {"MENUARROW", 131072},
    {"MENUCHECK", 131073},         {"MENUBULLET", 131074},       {"MENUARROWRIGHT", 131076},
    {"SCROLLUP", 196608},          {"SCROLLDOWN", 196609},       {"SCROLLLEFT", 196610},
    {"SCROLLRIGHT", 196611},       {"SCROLLCOMBOBOX", 196613},   {"SCROLLSIZEGRIP", 196616},
    {"SCROLLSIZEGRIPRIGHT", 196624}, {"BUTTONCHECK", 262144},    {"BUTTONRADIOIMAGE", 262145},
    {"BUTTONRADIOMASK", 262146},   {"BUTTONRADIO", 262148},      {"BUTTON3STATE", 262152},
    {"BUTTONPUSH", 262160},        {nullptr, 0}};
constexpr KeywordEntry kFrameStates[] = {{"INACTIVE", DFCS_INACTIVE}, {"PUSHED", DFCS_PUSHED},
                                         {"CHECKED", DFCS_CHECKED},   {"ADJUSTRECT", DFCS_ADJUSTRECT},
                                         {"FLAT", DFCS_FLAT},         {"MONO", DFCS_MONO},
                                         {nullptr, 0}};
constexpr ArgElement kFrameControlArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate, kComma,
                                            keywordArg(kFrameControls), kComma, keywordArg(kFrameStates),
                                            kComma, kNumVariable, kClose, kEnd};

int drawFrameControlCommand() {  // slots: 0-3 rectangle, 4 control, 5 state, 6 done
  NumericVariable* done = argNumVar(6);
  done->value = 0;
  uint32_t control = uint32_t(argInt(4));
  UINT type = control >> 16;
  // The lower half picks the picture and the state keyword adds how it looks: BUTTONPUSH with
  // PUSHED gives 0x10 | 0x200 = 0x210.
  UINT state = (control & 0xFFFFu) | UINT(argInt(5));
  RECT box = argRect(0);
  // Each context gets the rectangle as given: ADJUSTRECT changes the copy.
  bool drawn = drawBySurfaceRule(SurfaceRule::kRuleA, [&](HDC dc) {
    RECT r = box;
    PreservedContext preserved(dc);
    return DrawFrameControl(dc, &r, type, state) != 0;
  });
  done->value = drawn ? 1 : 0;
  return 1;
}

// --- Inverted, focus and edge rectangles, triangles ---------------------------
int invertRectangleCommand() {
  // InvertRect flips the pixels, so running the command twice with the same corners restores the
  // picture.
  RECT box = argRect(0);
  return drawOrReportNoMemory(SurfaceRule::kRuleA, [&](HDC dc) { return InvertRect(dc, &box) != 0; });
}

int drawFocusRectangleCommand() {
  // DrawFocusRect draws by XOR: the same rectangle a second time takes the first one away.
  RECT box = argRect(0);
  return drawOrReportNoMemory(SurfaceRule::kRuleB, [&](HDC dc) { return DrawFocusRect(dc, &box) != 0; });
}

constexpr ArgElement kTriangleArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kComma, kCoordinate, kClose, kEnd};

int drawTriangleCommand() {  // slots: 0-5 the three corners
  POINT corners[3] = {argPoint(0), argPoint(2), argPoint(4)};
  return drawOrReportNoMemory(SurfaceRule::kRuleB, [&](HDC dc) { return Polygon(dc, corners, 3) != 0; });
}

constexpr KeywordEntry kEdges[] = {
    {"BUMPEDGE", EDGE_BUMP}, {"ETCHEDEDGE", EDGE_ETCHED}, {"RAISEDEDGE", EDGE_RAISED}, {"SUNKENEDGE", EDGE_SUNKEN},
    {nullptr, 0}};
constexpr KeywordEntry kEdgeFlags[] = {{"ADJUST", BF_ADJUST},
                                       {"BOTTOM", BF_BOTTOM},
                                       {"BOTTOMLEFT", BF_BOTTOMLEFT},
                                       {"BOTTOMRIGHT", BF_BOTTOMRIGHT},
                                       {"DIAGONAL", BF_DIAGONAL},
                                       {"DIAG_ENDBTMLEFT", BF_DIAGONAL_ENDBOTTOMLEFT},
                                       {"DIAG_ENDBTMRIGHT", BF_DIAGONAL_ENDBOTTOMRIGHT},
                                       {"DIAG_ENDTOPLEFT", BF_DIAGONAL_ENDTOPLEFT},
                                       {"DIAG_ENDTOPRIGHT", BF_DIAGONAL_ENDTOPRIGHT},
                                       {nullptr, 0}};
constexpr KeywordEntry kEdgeSides[] = {{"LEFT", BF_LEFT},       {"RECT", BF_RECT},         {"RIGHT", BF_RIGHT},
                                       {"TOP", BF_TOP},         {"TOPLEFT", BF_TOPLEFT},   {"TOPRIGHT", BF_TOPRIGHT},
                                       {nullptr, 0}};
constexpr ArgElement kEdgeArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate, kComma, keywordArg(kEdges),
                                    kComma, keywordArg(kEdgeFlags), kComma, keywordArg(kEdgeSides), kClose, kEnd};

int drawEdgeRectangleCommand() {  // slots: 0-3 rectangle, 4 edge, 5 and 6 flags
  RECT box = argRect(0);
  UINT edge = UINT(argInt(4));
  // Both keyword lists hold BF_ bits, which combine: BOTTOM (8) with LEFT (1) gives 9, the same as
  // BF_BOTTOMLEFT.
  UINT flags = UINT(argInt(5)) | UINT(argInt(6));
  return drawOrReportNoMemory(SurfaceRule::kRuleB, [&](HDC dc) {
    // DrawEdge shrinks the rectangle it is given under BF_ADJUST, so each run works on a copy and
    // starts from the same corners.
    RECT r = box;
    return DrawEdge(dc, &r, edge, flags) != 0;
  });
}

// --- GETPIXEL -------------------------------------------------------------
constexpr ArgElement kGetPixelArgs[] = {kOpen,  kCoordinate, kComma, kNumVariable, kComma, kNumVariable,
                                        kComma, kNumVariable, kComma, kNumVariable, kClose, kEnd};

// Reads the window itself and not the backing bitmap. The window context exists only between
// beginDrawing and endDrawing; without it, or for a point outside the clipping area, GetPixel
// gives CLR_INVALID, ok stays 0 and the colour variables keep their values.
int getPixelCommand() {  // slots: 0-1 point, 2-4 red, green, blue, 5 ok
  NumericVariable* ok = argNumVar(5);
  ok->value = 0;
  COLORREF colour = GetPixel(drawSurfaces.windowDC, argInt(0), argInt(1));
  if (colour == CLR_INVALID) return 1;
  argNumVar(2)->value = GetRValue(colour);
  argNumVar(3)->value = GetGValue(colour);
  argNumVar(4)->value = GetBValue(colour);
  ok->value = 1;
  return 1;
}

// --- DRAWANIMATEDRECTS ------------------------------------------------------
// IDANI_ values; the mingw headers lack the closing one.
constexpr KeywordEntry kAnimations[] = {{"OPEN", 1}, {"CLOSE", 2}, {"CAPTION", 3}, {nullptr, 0}};
constexpr ArgElement kAnimatedRectsArgs[] = {kOpen,  kString,     kComma, kCoordinate, kComma, kCoordinate,
                                             kComma, kCoordinate, kComma, kCoordinate, kComma,
                                             keywordArg(kAnimations), kComma, kNumVariable, kClose, kEnd};

// This bypasses the surface rules: the animation plays on the screen and leaves nothing in the
// backing bitmap. The result variable becomes 1 only if the window was found and the call
// succeeded.
int drawAnimatedRectsCommand() {  // slots: 0-1 title, 2-5 from, 6-9 to, 10 animation, 11 done
  NumericVariable* done = argNumVar(11);
  done->value = 0;
  HWND window = windowTitled(argText(0));
  if (!window) return 1;
  RECT from = argRect(2);
  RECT to = argRect(6);
  if (DrawAnimatedRects(window, argInt(10), &from, &to)) done->value = 1;
  return 1;
}

// --- DRAWBACKGROUNDREGION ---------------------------------------------------
int drawBackgroundRegionCommand() {  // slots: 0-3 corners
  // Copies from the backing bitmap to the same place in the window, so it wipes out what was drawn
  // there in the window alone. It needs both contexts, and so has to run between beginDrawing and
  // endDrawing.
  RECT r = argRect(0);
  int32_t width = displayMetrics.horzRes;
  int32_t height = displayMetrics.vertRes;
  if (r.left > width || r.top > height) return 1;
  if (r.right > width) r.right = width - 1;
  if (r.bottom > height) r.bottom = height - 1;
  BitBlt(drawSurfaces.windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top, drawSurfaces.backingDC, r.left,
         r.top, SRCCOPY);
  return 1;
}

// Ties each command word to its grammar and its handler. Handlers read slots by number, so the two
// must change together.
constexpr CommandRow kRows[] = {
    {"DRAWGRID", CommandTable::kMain, kGridArgs, drawGridCommand, kNoFacts},
    {"DRAWSHADERECTANGLE", CommandTable::kMain, kShadeArgs, drawShadeRectangleCommand, kNoFacts},
    {"GRADIENTFILLRECT", CommandTable::kMain, kGradientArgs, gradientFillRectCommand, kNoFacts},
    {"DRAWCAPTION", CommandTable::kMain, kCaptionArgs, drawCaptionCommand, kNoFacts},
    {"DRAWFRAMECONTROL", CommandTable::kMain, kFrameControlArgs, drawFrameControlCommand, kNoFacts},
    {"INVERTRECTANGLE", CommandTable::kMain, kTwoCornerArgs, invertRectangleCommand, kNoFacts},
    {"DRAWFOCUSRECTANGLE", CommandTable::kMain, kTwoCornerArgs, drawFocusRectangleCommand, kNoFacts},
    {"DRAWTRIANGLE", CommandTable::kMain, kTriangleArgs, drawTriangleCommand, kNoFacts},
    {"DRAWEDGERECTANGLE", CommandTable::kMain, kEdgeArgs, drawEdgeRectangleCommand, kNoFacts},
    {"GETPIXEL", CommandTable::kMain, kGetPixelArgs, getPixelCommand, kNoFacts},
    {"DRAWANIMATEDRECTS", CommandTable::kMain, kAnimatedRectsArgs, drawAnimatedRectsCommand, kNoFacts},
    {"DRAWBACKGROUNDREGION", CommandTable::kMain, kTwoCornerArgs, drawBackgroundRegionCommand, kNoFacts},
};

}  // namespace

CommandSet compositeCommands() { return commandSet("composite drawing", kRows); }

}  // namespace qrn
