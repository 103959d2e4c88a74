// USEPEN, USEBRUSH, USEBRUSHPATTERN, USEFONT, USEFONTEXT and
// SETFONTESCAPEMENT: the objects every drawing command draws with.
//
// Replacing an object: the one in use is put out of both contexts and
// deleted first, then the new one is selected into both, so a failure
// leaves no object of that kind in use and the contexts' defaults draw.
#include "draw/drawing_commands.h"

#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "interp/args.h"
#include "shell/errors.h"

namespace qrn {

namespace {

constexpr int kMessageNoMemory = 44;
constexpr int kMessageNoBitmapFile = 49;
constexpr int kMessagePatternTooLarge = 110;
constexpr int kMessageNoBrush = 111;

PatternBitmapSource patternSource = nullptr;

// Describes one kind of object: where drawingState keeps its handle and in-use flag, and which
// SavedObjects member remembers the object it displaced. The member pointer works on savedWindow
// and savedBacking alike, so release and install serve pens, brushes and fonts with the same code.
struct ObjectSlot {
  HGDIOBJ* handle;
  bool* inUse;
  HGDIOBJ SavedObjects::*saved;
};

ObjectSlot penSlot() {
  return {reinterpret_cast<HGDIOBJ*>(&drawingState.pen), &drawingState.penInUse, &SavedObjects::pen};
}
ObjectSlot brushSlot() {
  return {reinterpret_cast<HGDIOBJ*>(&drawingState.brush), &drawingState.brushInUse, &SavedObjects::brush};
}
ObjectSlot fontSlot() {
  return {reinterpret_cast<HGDIOBJ*>(&drawingState.font), &drawingState.fontInUse, &SavedObjects::font};
}

// Undoes install. A clear flag makes it a no-op, so commands call it before the first object
// exists, and clearing handle and flag at the end keeps a second call from deleting twice.
void release(const ObjectSlot& slot) {
  if (!*slot.inUse) return;
  HGDIOBJ savedWindow = drawSurfaces.savedWindow.*slot.saved;
  HGDIOBJ savedBacking = drawSurfaces.savedBacking.*slot.saved;
  // The displaced object goes back in before DeleteObject, because GDI does not delete a pen or
  // brush that is still selected into a context.
  if (drawSurfaces.windowDC && savedWindow) SelectObject(drawSurfaces.windowDC, savedWindow);
  if (drawSurfaces.backingDC && savedBacking) SelectObject(drawSurfaces.backingDC, savedBacking);
  DeleteObject(*slot.handle);
  *slot.handle = nullptr;
  *slot.inUse = false;
}

// Selects a new object into both contexts and marks it in use; deletes it
// and returns false when it cannot be selected.
bool install(const ObjectSlot& slot, HGDIOBJ object) {
  // Null means the caller's Create call failed; callers pass its result on unchecked and report
  // the failure through the return value.
  if (!object) return false;
  HGDIOBJ savedWindow = nullptr, savedBacking = nullptr;
  if (!selectIntoBoth(object, &savedWindow, &savedBacking)) {
    // The object belongs to this function from the call on. selectIntoBoth leaves nothing selected
    // when it fails, so it can be deleted at once.
    DeleteObject(object);
    return false;
  }
  // The slot must have been released before. Otherwise the script's previous object would be saved
  // as the displaced one and its handle overwritten without being deleted.
  drawSurfaces.savedWindow.*slot.saved = savedWindow;
  drawSurfaces.savedBacking.*slot.saved = savedBacking;
  *slot.handle = object;
  *slot.inUse = true;
  return true;
}

// Returns false so that "install(...) || failWith(...)" gives the command result directly: 1 when
// installed, 0 with the message recorded.
bool failWith(int message) {
  recordErrorMessage(message);
  return false;
}

// --- USEPEN -----------------------------------------------------------------
constexpr KeywordEntry kPenStyles[] = {{"SOLID", PS_SOLID},     {"NULL", PS_NULL},       {"DASH", PS_DASH},
                                       {"DOT", PS_DOT},         {"DASHDOT", PS_DASHDOT}, {"DASHDOTDOT", PS_DASHDOTDOT},
                                       {nullptr, 0}};
constexpr ArgElement kUsePenArgs[] = {kOpen, keywordArg(kPenStyles), kComma, kNumber, kComma, kRgb, kClose, kEnd};

// Windows draws the dashed and dotted styles only with thin pens; for a width above 1 CreatePen
// turns them into a solid pen.
int usePenCommand() {  // slots: 0 style, 1 width, 2-4 colour
  release(penSlot());
  HPEN pen = CreatePen(argInt(0), argInt(1), colourFromRgb(argInt(2), argInt(3), argInt(4)));
  return install(penSlot(), pen) || failWith(kMessageNoMemory);
}

// --- USEBRUSH ---------------------------------------------------------------
constexpr int32_t kSolidBrushStyle = 98;
// Both private values lie outside the HS_ hatch constants (0 to 5) that share the keyword table,
// so createBrush can test for them first and hand the rest to CreateHatchBrush unchanged.
constexpr int32_t kHollowBrushStyle = 99;
constexpr KeywordEntry kBrushStyles[] = {
    {"SOLID", kSolidBrushStyle},   {"NULL", kHollowBrushStyle}, {"DIAGONALUP", HS_BDIAGONAL},
    {"DIAGONALDOWN", HS_FDIAGONAL}, {"DIAGONALCROSS", HS_DIAGCROSS}, {"HORIZONTAL", HS_HORIZONTAL},
    {"VERTICAL", HS_VERTICAL},     {"CROSS", HS_CROSS},         {nullptr, 0}};
constexpr ArgElement kUseBrushArgs[] = {kOpen, keywordArg(kBrushStyles), kComma, kRgb, kClose, kEnd};

HBRUSH createBrush(int32_t style, COLORREF colour) {
  if (style == kSolidBrushStyle) return CreateSolidBrush(colour);
  if (style == kHollowBrushStyle) {
    // BS_NULL ignores the colour, but the argument pattern still makes the script write one.
    LOGBRUSH hollow = {BS_NULL, colour, 0};
    return CreateBrushIndirect(&hollow);
  }
  return CreateHatchBrush(style, colour);
}

int useBrushCommand() {  // slots: 0 style, 1-3 colour
  release(brushSlot());
  HBRUSH brush = createBrush(argInt(0), colourFromRgb(argInt(1), argInt(2), argInt(3)));
  return install(brushSlot(), brush) || failWith(kMessageNoBrush);
}

// --- USEBRUSHPATTERN --------------------------------------------------------
constexpr ArgElement kUseBrushPatternArgs[] = {kOpen, kString, kClose, kEnd};

int useBrushPatternCommand() {  // slots: 0 file name, 1 length
  release(brushSlot());
  // An empty name is a success: the brush in use is already released, so the displaced brushes
  // draw again.
  if (argInt(1) == 0) return 1;
  if (!patternSource) return failWith(kMessageNoBitmapFile);
  const BITMAPINFO* dib = patternSource(argText(0));
  // The source has recorded its own message, so none is added here.
  if (!dib) return 0;
  HBRUSH brush = CreateDIBPatternBrushPt(dib, DIB_RGB_COLORS);
  return install(brushSlot(), brush) || failWith(kMessagePatternTooLarge);
}

// --- USEFONT, USEFONTEXT ----------------------------------------------------
struct FontRequest {
  const char* face;
  int32_t width, height, weight, italic, underline;
  COLORREF colour;
};

// The script gives width before height, CreateFontA takes height first. The escapement is also
// passed as the orientation, so the characters turn together with their base line.
HFONT createFont(const FontRequest& f, DWORD charset) {
  return CreateFontA(f.height, f.width, drawingState.escapement, drawingState.escapement, f.weight, DWORD(f.italic),
                     DWORD(f.underline), 0, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                     f.face);
}

// Asks GDI which face it really chose, so the font must already be selected into the window's
// context. Upper and lower case count as equal.
bool selectedFaceIs(const char* face) {
  char selected[32] = "";
  GetTextFaceA(drawSurfaces.windowDC, sizeof selected, selected);
  return lstrcmpiA(selected, face) == 0;
}

// The symbol and OEM sets are kept only when the system has the face
// itself; the ANSI set takes whatever face Windows substitutes.
bool installFont(const FontRequest& request) {
  // For a request of "Wingdings", the first pass ends the search if GDI reports that face for the
  // symbol set; if it reports another, that font is released and the OEM set is tried.
  for (DWORD charset : {DWORD(SYMBOL_CHARSET), DWORD(OEM_CHARSET)}) {
    if (!install(fontSlot(), createFont(request, charset))) continue;
    if (selectedFaceIs(request.face)) return true;
    // Releasing puts the displaced font back, so the next install saves that one and not the
    // rejected font.
    release(fontSlot());
  }
  return install(fontSlot(), createFont(request, ANSI_CHARSET));
}

// The text colour changes only after a font is installed; on failure the old colour stays,
// although the old font is already gone.
bool useFont(const FontRequest& request) {
  release(fontSlot());
  if (!installFont(request)) return failWith(kMessageNoMemory);
  drawingState.textColour = request.colour;
  SetTextColor(drawSurfaces.windowDC, request.colour);
  SetTextColor(drawSurfaces.backingDC, request.colour);
  return true;
}

constexpr KeywordEntry kBoldKeywords[] = {{"BOLD", FW_BOLD}, {"NOBOLD", FW_NORMAL}, {nullptr, 0}};
constexpr KeywordEntry kItalicKeywords[] = {{"ITALIC", 1}, {"NOITALIC", 0}, {nullptr, 0}};
constexpr KeywordEntry kUnderlineKeywords[] = {{"UNDERLINE", 1}, {"NOUNDERLINE", 0}, {nullptr, 0}};
constexpr ArgElement kUseFontArgs[] = {kOpen,  kString, kComma, kCoordinate, kComma, keywordArg(kBoldKeywords),
                                       kComma, keywordArg(kItalicKeywords), kComma, keywordArg(kUnderlineKeywords),
                                       kComma, kRgb,    kClose, kEnd};
constexpr ArgElement kUseFontExtArgs[] = {kOpen,   kString, kComma,  kCoordinate, kComma, kNumber, kComma, kNumber,
                                          kComma,  kNumber, kComma,  kNumber,     kComma, kRgb,    kClose, kEnd};

// The face fills two slots (text and length) and the size two, so the weight is slot 4. The
// keywords become the same numbers USEFONTEXT takes directly, which lets both commands share
// useFont.
int useFontCommand() {  // slots: 0-1 face, 2-3 width/height, 4 weight, 5 italic, 6 underline, 7-9 colour
  return useFont({argText(0), argInt(2), argInt(3), argInt(4), argInt(5), argInt(6),
                  colourFromRgb(argInt(7), argInt(8), argInt(9))});
}

// The fourth number is read with the others but does not enter the font:
// strikeout stays 0.
int useFontExtCommand() {  // slots: 0-1 face, 2-3 size, 4 weight, 5 italic, 6 underline, 7 unused, 8-10 colour
  return useFont({argText(0), argInt(2), argInt(3), argInt(4), argInt(5), argInt(6),
                  colourFromRgb(argInt(8), argInt(9), argInt(10))});
}

constexpr ArgElement kSetFontEscapementArgs[] = {kOpen, kNumber, kClose, kEnd};

// Only stores the angle; the font in use keeps its own until the next USEFONT or USEFONTEXT. 900
// makes text run straight up.
int setFontEscapementCommand() {
  drawingState.escapement = argInt(0);
  return 1;
}

constexpr CommandRow kRows[] = {
    {"SETFONTESCAPEMENT", CommandTable::kMain, kSetFontEscapementArgs, setFontEscapementCommand, kNoFacts},
    {"USEBRUSH", CommandTable::kMain, kUseBrushArgs, useBrushCommand, kNoFacts},
    {"USEBRUSHPATTERN", CommandTable::kMain, kUseBrushPatternArgs, useBrushPatternCommand, kNoFacts},
    {"USEFONT", CommandTable::kMain, kUseFontArgs, useFontCommand, kNoFacts},
    {"USEFONTEXT", CommandTable::kMain, kUseFontExtArgs, useFontExtCommand, kNoFacts},
    {"USEPEN", CommandTable::kMain, kUsePenArgs, usePenCommand, kNoFacts},
};

}  // namespace

void setPatternBitmapSource(PatternBitmapSource source) { patternSource = source; }

CommandSet drawingObjectCommands() { return commandSet("drawing objects", kRows); }

}  // namespace qrn
