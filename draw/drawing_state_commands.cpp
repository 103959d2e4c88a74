// The drawing-state commands besides pens, brushes and fonts: background,
// raster operation, draw mode, coordinate and mapping modes, text spacing,
// cursor, caption, show state and repaint requests.
#include "draw/drawing_commands.h"

#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "interp/args.h"
#include "interp/variables.h"
#include "shell/win32_app.h"

namespace qrn {

namespace {

// Argument shapes used by several rows. A number or variable fills one slot, a coordinate two and
// an RGB value three, and the handlers' slot numbers follow from that.
constexpr ArgElement kNoArgs[] = {kEnd};
constexpr ArgElement kOneVariableArgs[] = {kOpen, kNumVariable, kClose, kEnd};
constexpr ArgElement kTwoNumberArgs[] = {kOpen, kNumber, kComma, kNumber, kClose, kEnd};
constexpr ArgElement kTwoVariableArgs[] = {kOpen, kNumVariable, kComma, kNumVariable, kClose, kEnd};

// --- Background -------------------------------------------------------------
constexpr KeywordEntry kBackgroundModes[] = {
    {"OPAQUE", 2}, {"TRANSPARENT", 1}, {"TRANSPARENTOVERLAY", 3}, {nullptr, 0}};
constexpr ArgElement kUseBackgroundArgs[] = {kOpen, keywordArg(kBackgroundModes), kComma, kRgb, kClose, kEnd};

// The state is written before the contexts, so the setting is kept even where a context is null
// and gets skipped.
int useBackgroundCommand() {  // slots: 0 mode, 1-3 colour
  drawingState.backgroundMode = argInt(0);
  drawingState.backgroundColour = colourFromRgb(argInt(1), argInt(2), argInt(3));
  for (HDC dc : {drawSurfaces.windowDC, drawSurfaces.backingDC}) {
    if (!dc) continue;
    SetBkMode(dc, drawingState.backgroundMode);
    SetBkColor(dc, drawingState.backgroundColour);
  }
  return 1;
}

constexpr ArgElement kGetBackgroundArgs[] = {kOpen,  kNumVariable, kComma, kNumVariable,
                                             kComma, kNumVariable, kClose, kEnd};

// Reads the stored state and not a context. RGB 10, 20, 30 is stored as 10 + 20 * 256 + 30 * 65536
// = 1971210 and comes apart into the same three numbers; before any USEBACKGROUND each is 192.
int getBackgroundCommand() {
  COLORREF c = drawingState.backgroundColour;
  argNumVar(0)->value = GetRValue(c);
  argNumVar(1)->value = GetGValue(c);
  argNumVar(2)->value = GetBValue(c);
  return 1;
}

// --- Raster operation, draw mode, coordinates ---------------------------------
constexpr KeywordEntry kRasterOperations[] = {
    {"BLACKNESS", int32_t(BLACKNESS)},     {"SRCAND", int32_t(SRCAND)},
    {"SRCINVERT", int32_t(SRCINVERT)},     {"SRCPAINT", int32_t(SRCPAINT)},
    {"SRCCOPY", int32_t(SRCCOPY)},         {"NOTSRCCOPY", int32_t(NOTSRCCOPY)},
    {"SRCERASE", int32_t(SRCERASE)},       {"DSTINVERT", int32_t(DSTINVERT)},
    {"NOTSRCERASE", int32_t(NOTSRCERASE)}, {"MERGECOPY", int32_t(MERGECOPY)},
    {"MERGEPAINT", int32_t(MERGEPAINT)},   {"WHITENESS", int32_t(WHITENESS)},
    {"DSTCOPY", 11141161},                 {"FOREGND", int32_t(kRopForegroundOnly)},
    {nullptr, 0}};
constexpr ArgElement kSetRopCodeArgs[] = {kOpen, keywordArg(kRasterOperations), kClose, kEnd};

// Only stores the code; no context is touched. The cast undoes the signed form of the keyword
// table, where kRopForegroundOnly (0xFF000000) is held as -16777216.
int setRopCodeCommand() {
  drawingState.rasterOperation = DWORD(argInt(0));
  return 1;
}

constexpr ArgElement kSetDrawModeArgs[] = {kOpen, keywordArg(kDrawModeKeywords), kClose, kEnd};

int setDrawModeCommand() {
  drawingState.drawMode = argInt(0);
  return 1;
}

constexpr KeywordEntry kCoordinateModes[] = {
    {"PIXEL", kPixelCoordinates}, {"METRIC", kMetricCoordinates}, {nullptr, 0}};
constexpr ArgElement kUseCoordinatesArgs[] = {kOpen, keywordArg(kCoordinateModes), kClose, kEnd};

// Affects coordinates read after this command. Those already converted, such as the size of the
// font in use, stay as they are.
int useCoordinatesCommand() {
  coordinateMode = argInt(0);
  return 1;
}

// --- Mapping mode, origins and extents: BackingDC first, read from WindowDC --
constexpr KeywordEntry kMapModes[] = {{"TEXT", MM_TEXT}, {"ISOTROPIC", MM_ISOTROPIC}, {"ANISOTROPIC", MM_ANISOTROPIC},
                                      {nullptr, 0}};
constexpr ArgElement kSetMapModeArgs[] = {kOpen, keywordArg(kMapModes), kClose, kEnd};

// Both contexts need the same mode, or equal coordinates would land in different places on the
// window and the BackingBitmap.
int setMapModeCommand() {
  SetMapMode(drawSurfaces.backingDC, argInt(0));
  SetMapMode(drawSurfaces.windowDC, argInt(0));
  return 1;
}

int getMapModeCommand() {
  argNumVar(0)->value = GetMapMode(drawSurfaces.windowDC);
  return 1;
}

// SetWindowOrgEx, SetWindowExtEx, SetViewportOrgEx or SetViewportExtEx.
template <auto set>
int setPairCommand() {
  set(drawSurfaces.backingDC, argInt(0), argInt(1), nullptr);
  set(drawSurfaces.windowDC, argInt(0), argInt(1), nullptr);
  // The results of the setters are not checked. Windows ignores extents while the mapping mode is
  // TEXT, so a script must choose ISOTROPIC or ANISOTROPIC first, yet the command succeeds either
  // way.
  return 1;
}

// The two overloads let getPairCommand store a POINT or a SIZE with the same call; the type of its
// Pair argument picks the one used.
void storePair(const POINT& p) {
  argNumVar(0)->value = p.x;
  argNumVar(1)->value = p.y;
}

void storePair(const SIZE& s) {
  argNumVar(0)->value = s.cx;
  argNumVar(1)->value = s.cy;
}

// GetWindowOrgEx, GetWindowExtEx, GetViewportOrgEx or GetViewportExtEx of
// the window's context.
template <class Pair, auto get>
int getPairCommand() {
  // Zeroed so that a getter that fails gives the script 0, 0 and not leftover stack contents.
  Pair pair = {};
  get(drawSurfaces.windowDC, &pair);
  storePair(pair);
  return 1;
}

// --- Text spacing, by the draw mode ---------------------------------------
// What SetTextCharacterExtra and GetTextCharacterExtra return on failure.
constexpr int kTextExtraFailed = 0x8000000;

// The window comes first: if it fails, the BackingDC is not touched, but if the BackingDC fails,
// the window keeps its new spacing. With DISABLE neither is touched and the command succeeds.
int setTextSpacingCommand() {
  int32_t extra = argNumVar(0)->value;
  int32_t mode = drawingState.drawMode;
  if (drawModeHasWindow(mode) && SetTextCharacterExtra(drawSurfaces.windowDC, extra) == kTextExtraFailed) return 0;
  if (drawModeHasBacking(mode) && SetTextCharacterExtra(drawSurfaces.backingDC, extra) == kTextExtraFailed)
    return 0;
  return 1;
}

// With BOTH the BackingDC is read last and its value stays: window 2 and backing 5 give 5. With
// DISABLE the variable keeps its old value and the command still returns 1.
int getTextSpacingCommand() {
  NumericVariable* result = argNumVar(0);
  int32_t mode = drawingState.drawMode;
  for (HDC dc : {drawModeHasWindow(mode) ? drawSurfaces.windowDC : nullptr,
                 drawModeHasBacking(mode) ? drawSurfaces.backingDC : nullptr}) {
    if (!dc) continue;
    int extra = GetTextCharacterExtra(dc);
    if (extra == kTextExtraFailed) return 0;
    result->value = extra;
  }
  return 1;
}

// --- Cursor, caption, show state -------------------------------------------
constexpr int32_t kZoomCursor = 32000;
// Both private ids lie below the system cursor ids of the table, which start at 32512, so
// loadScriptCursor can tell them apart.
constexpr int32_t kCrosshairCursor = 32001;
constexpr KeywordEntry kCursors[] = {
    {"ARROW", 32512},    {"IBEAM", 32513},    {"WAIT", 32514},  {"CROSS", 32515},         {"UPARROW", 32516},
    {"SIZENWSE", 32642}, {"SIZENESW", 32643}, {"SIZEWE", 32644}, {"SIZENS", 32645},       {"SIZEALL", 32646},
    {"NO", 32648},       {"APPSTARTING", 32650}, {"HELP", 32651}, {"SIZE", 32640},        {"ICON", 32641},
    {"ZOOM", kZoomCursor}, {"CROSSHAIR", kCrosshairCursor}, {nullptr, 0}};
constexpr ArgElement kUseCursorArgs[] = {kOpen, keywordArg(kCursors), kClose, kEnd};

// The two private ids name cursor resources of the program itself and need its instance; system
// cursors need a null one. LoadCursorA returns shared cursors, so a replaced one must not be
// destroyed.
HCURSOR loadScriptCursor(int32_t id) {
  if (id == kZoomCursor) return LoadCursorA(appInstance, "ZOOMING");
  if (id == kCrosshairCursor) return LoadCursorA(appInstance, "CROSSHAIR");
  return LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
}

// If the load fails, useCursor receives null and the arrow appears; the command succeeds all the
// same.
int useCursorCommand() {
  useCursor(loadScriptCursor(argInt(0)));
  return 1;
}

constexpr ArgElement kUseCaptionArgs[] = {kOpen, kString, kClose, kEnd};

int useCaptionCommand() {
  SetWindowTextA(mainWindow, argText(0));
  return 1;
}

constexpr KeywordEntry kShowStates[] = {
    {"MINIMIZE", SW_MINIMIZE}, {"MAXIMIZE", SW_MAXIMIZE}, {"RESTORE", SW_RESTORE}, {nullptr, 0}};
constexpr ArgElement kSetWindowArgs[] = {kOpen, keywordArg(kShowStates), kClose, kEnd};

// ShowWindow returns whether the window was visible before, not whether the call worked, so its
// result says nothing about success.
int setWindowCommand() {
  ShowWindow(mainWindow, argInt(0));
  return 1;
}

// --- Repaint requests -------------------------------------------------------
int redrawCommand() {
  // SendMessageA returns only after the window procedure has handled the message, so the next
  // command runs after that. The message arrives even when no part of the window is invalid.
  SendMessageA(mainWindow, WM_PAINT, 0, 0);
  return 1;
}

constexpr ArgElement kRectangleResultArgs[] = {kOpen,  kCoordinate,  kComma, kCoordinate,
                                               kComma, kNumVariable, kClose, kEnd};

// Shared by the two rectangle commands, which differ only in the function passed as mark.
template <BOOL(WINAPI* mark)(HWND, const RECT*)>
int markRectangleCommand() {  // slots: 0-1 left/top, 2-3 right/bottom, 4 result
  NumericVariable* result = argNumVar(4);
  // Failure is reported through the variable, not the command result: it is 0 unless mark
  // succeeds, and the script carries on in both cases.
  result->value = 0;
  RECT area = {argInt(0), argInt(1), argInt(2), argInt(3)};
  if (!mark(mainWindow, &area)) return 1;
  result->value = 1;
  // Paints at once if anything is invalid. After an invalidation that includes the rectangle;
  // after a validation only invalid parts outside it are left.
  UpdateWindow(mainWindow);
  return 1;
}

// Gives InvalidateRect the two-parameter form that mark requires. FALSE means this request does
// not ask for the background to be erased, so old pixels stay until they are painted over.
BOOL WINAPI invalidateWithoutErasing(HWND window, const RECT* area) { return InvalidateRect(window, area, FALSE); }

// Each handler reads slots by number, so its argument shape and its code must change together. The
// last two names are easily confused: WININVALIDATERECT marks an area for repainting,
// WINVALIDATERECT takes it off the list.
constexpr CommandRow kRows[] = {
    {"GETBACKGROUND", CommandTable::kMain, kGetBackgroundArgs, getBackgroundCommand, kNoFacts},
    {"GETMAPMODE", CommandTable::kMain, kOneVariableArgs, getMapModeCommand, kNoFacts},
    {"GETTEXTSPACING", CommandTable::kMain, kOneVariableArgs, getTextSpacingCommand, kNoFacts},
    {"GETVIEWPORTEXTENT", CommandTable::kMain, kTwoVariableArgs, getPairCommand<SIZE, GetViewportExtEx>, kNoFacts},
    {"GETVIEWPORTORIGIN", CommandTable::kMain, kTwoVariableArgs, getPairCommand<POINT, GetViewportOrgEx>, kNoFacts},
    {"GETWINDOWEXTENT", CommandTable::kMain, kTwoVariableArgs, getPairCommand<SIZE, GetWindowExtEx>, kNoFacts},
    {"GETWINDOWORIGIN", CommandTable::kMain, kTwoVariableArgs, getPairCommand<POINT, GetWindowOrgEx>, kNoFacts},
    {"REDRAW", CommandTable::kMain, kNoArgs, redrawCommand, kNoFacts},
    {"SETDRAWMODE", CommandTable::kMain, kSetDrawModeArgs, setDrawModeCommand, kNoFacts},
    {"SETMAPMODE", CommandTable::kMain, kSetMapModeArgs, setMapModeCommand, kNoFacts},
    {"SETROPCODE", CommandTable::kMain, kSetRopCodeArgs, setRopCodeCommand, kNoFacts},
    {"SETTEXTSPACING", CommandTable::kMain, kOneVariableArgs, setTextSpacingCommand, kNoFacts},
    {"SETVIEWPORTEXTENT", CommandTable::kMain, kTwoNumberArgs, setPairCommand<SetViewportExtEx>, kNoFacts},
    {"SETVIEWPORTORIGIN", CommandTable::kMain, kTwoNumberArgs, setPairCommand<SetViewportOrgEx>, kNoFacts},
    {"SETWINDOW", CommandTable::kMain, kSetWindowArgs, setWindowCommand, kNoFacts},
    {"SETWINDOWEXTENT", CommandTable::kMain, kTwoNumberArgs, setPairCommand<SetWindowExtEx>, kNoFacts},
    {"SETWINDOWORIGIN", CommandTable::kMain, kTwoNumberArgs, setPairCommand<SetWindowOrgEx>, kNoFacts},
    {"USEBACKGROUND", CommandTable::kMain, kUseBackgroundArgs, useBackgroundCommand, kNoFacts},
    {"USECAPTION", CommandTable::kMain, kUseCaptionArgs, useCaptionCommand, kNoFacts},
    {"USECOORDINATES", CommandTable::kMain, kUseCoordinatesArgs, useCoordinatesCommand, kNoFacts},
    {"USECURSOR", CommandTable::kMain, kUseCursorArgs, useCursorCommand, kNoFacts},
    {"WININVALIDATERECT", CommandTable::kMain, kRectangleResultArgs, markRectangleCommand<invalidateWithoutErasing>,
     kNoFacts},
    {"WINVALIDATERECT", CommandTable::kMain, kRectangleResultArgs, markRectangleCommand<ValidateRect>, kNoFacts},
};

}  // namespace

CommandSet drawingStateCommands() { return commandSet("drawing state", kRows); }

}  // namespace qrn
