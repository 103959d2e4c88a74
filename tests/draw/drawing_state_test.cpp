// The drawing surfaces and the drawing state, observed in the pixels of the
// BackingBitmap and the window.  TESTFILL stands in for a drawing command:
// it draws a rectangle with the current pen and brush through the surface
// rule it is given, the way every drawing command draws.
#include <gtest/gtest.h>

#include <windows.h>

#include "draw/backing_bitmap.h"
#include "draw/draw_surfaces.h"
#include "draw/drawing_commands.h"
#include "draw/drawing_state.h"
#include "draw/surface_rules.h"
#include "interp/args.h"
#include "shell/display_metrics.h"
#include "tests/ui/script_window.h"
#include "shell/win32_app.h"
#include "ui/script_runner.h"
#include "ui/window_state.h"

namespace qrn::testing {
namespace {

// Each row maps a script keyword to the number the command receives; the null name ends the table.
constexpr KeywordEntry kRules[] = {{"A", int32_t(SurfaceRule::kRuleA)},
                                   {"B", int32_t(SurfaceRule::kRuleB)},
                                   {"BANY", int32_t(SurfaceRule::kRuleBAnyRaster)},
                                   {"C", int32_t(SurfaceRule::kRuleC)},
                                   {nullptr, 0}};
// One kCoordinate reads an x, y pair and fills two argument slots. TESTFILL(10, 10, 30, 30, A)
// therefore leaves the corners in slots 0 to 3 and the rule in slot 4.
constexpr ArgElement kTestFillArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kComma, keywordArg(kRules), kClose, kEnd};

int testFillCommand() {
  RECT r = {argInt(0), argInt(1), argInt(2), argInt(3)};
  // The lambda runs once for each surface the rule selects, within this call, so capturing r by
  // reference is sound.
  return drawBySurfaceRule(SurfaceRule(argInt(4)),
                           [&r](HDC dc) { return Rectangle(dc, r.left, r.top, r.right, r.bottom) != 0; });
}

constexpr CommandRow kTestRows[] = {{"TESTFILL", CommandTable::kMain, kTestFillArgs, testFillCommand, kNoFacts}};

class DrawingState : public ::testing::Test {
 protected:
  // The command must be in the tables before a script that names it is started, and once for the
  // suite is enough.
  static void SetUpTestSuite() { installWindowTables({commandSet("test drawing", kTestRows)}); }
  ScriptWindow w;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The state is read before any script has run, so these are the program's starting values; the
// script then confirms that GETBACKGROUND reports the same grey.
TEST_F(DrawingState, InitialStateMatchesTheProgramsData) {
  EXPECT_EQ(drawingState.backgroundMode, OPAQUE);
  EXPECT_EQ(drawingState.backgroundColour, RGB(192, 192, 192));
  EXPECT_EQ(drawingState.rasterOperation, DWORD(SRCCOPY));
  EXPECT_EQ(drawingState.drawMode, kDrawBoth);
  EXPECT_EQ(coordinateMode, kMetricCoordinates);
  EXPECT_FALSE(drawingState.penInUse || drawingState.brushInUse || drawingState.fontInUse);
  ASSERT_TRUE(w.start("GETBACKGROUND(r, g, b)\nEND"));
  EXPECT_EQ(w.number("r"), 192);
  EXPECT_EQ(w.number("g"), 192);
  EXPECT_EQ(w.number("b"), 192);
}

// Only the outermost beginDrawing fetches the two contexts and only the matching endDrawing gives
// them back; calls in between just move useCount.
TEST_F(DrawingState, SurfacesAreTakenOncePerLoopEntryAndNest) {
  beginDrawing();
  HDC window = drawSurfaces.windowDC, backing = drawSurfaces.backingDC;
  ASSERT_NE(window, nullptr);
  ASSERT_NE(backing, nullptr);
  // The backing context draws straight into the canvas bitmap, which stays selected in it while
  // the surfaces are held.
  EXPECT_EQ(GetCurrentObject(backing, OBJ_BITMAP), backingBitmap);
  beginDrawing();
  EXPECT_EQ(drawSurfaces.windowDC, window);
  EXPECT_EQ(drawSurfaces.useCount, 2);
  endDrawing();
  // The count has dropped from 2 to 1, so the contexts must still be the same.
  EXPECT_EQ(drawSurfaces.backingDC, backing);
  endDrawing();
  EXPECT_EQ(drawSurfaces.windowDC, nullptr);
  EXPECT_EQ(drawSurfaces.backingDC, nullptr);
  endDrawing();  // unmatched: ignored
  EXPECT_EQ(drawSurfaces.useCount, 0);

  // A script that waits has given them back; REDRAW nests its repaint.
  ASSERT_TRUE(w.start("REDRAW\nWAITINPUT()\nEND"));
  EXPECT_FALSE(w.ended());
  // REDRAW has repainted from inside the running script, yet the waiting script holds nothing.
  EXPECT_EQ(drawSurfaces.useCount, 0);
}

TEST_F(DrawingState, TheDisplayPaletteIsRealisedInBothContextsAndPutBack) {
  // A palette with the single entry grey is enough, since only the handle's presence in the
  // contexts is checked.
  LOGPALETTE grey = {0x300, 1, {{128, 128, 128, 0}}};
  HPALETTE palette = CreatePalette(&grey);
  ASSERT_NE(palette, nullptr);
  displayPalette = palette;
  beginDrawing();
  EXPECT_EQ(GetCurrentObject(drawSurfaces.windowDC, OBJ_PAL), palette);
  EXPECT_EQ(GetCurrentObject(drawSurfaces.backingDC, OBJ_PAL), palette);
  HDC backing = drawSurfaces.backingDC;
  endDrawing();
  // An object type of 0 means the handle is no longer valid, so the memory context was deleted,
  // not just forgotten.
  EXPECT_EQ(GetObjectType(backing), 0u);
  // Cleared before the delete so that later drawing does not pick up a dead handle.
  displayPalette = nullptr;
  // Deletable again: no context holds it any more.
  EXPECT_TRUE(DeleteObject(palette));
}

// Four squares of 20 pixels are drawn side by side, each with the red pen and a different brush or
// background. Corner and edge pixels show the pen, inner pixels the brush.
TEST_F(DrawingState, PenBrushAndBackgroundReachBothSurfaces) {
  ASSERT_TRUE(w.start(
      "USECOORDINATES(PIXEL)\n"
      "USEPEN(SOLID, 1, 255, 0, 0)\nUSEBRUSH(SOLID, 0, 0, 255)\nTESTFILL(10, 10, 30, 30, A)\n"
      "USEBRUSH(NULL, 0, 0, 0)\nTESTFILL(40, 10, 60, 30, A)\n"
      "USEBACKGROUND(OPAQUE, 0, 255, 0)\nUSEBRUSH(HORIZONTAL, 255, 0, 0)\nTESTFILL(70, 10, 90, 30, A)\n"
      "USEBACKGROUND(TRANSPARENT, 0, 255, 0)\nUSEBRUSH(VERTICAL, 255, 0, 0)\nTESTFILL(100, 10, 120, 30, A)\n"
      "GETBACKGROUND(r, g, b)\nEND"));
  ASSERT_TRUE(w.ended());
  EXPECT_TRUE(w.boxes().empty());
  EXPECT_EQ(w.backingPixel(10, 10), kRed);
  EXPECT_EQ(w.backingPixel(20, 20), kBlue);
  EXPECT_EQ(w.backingPixel(40, 20), kRed);
  EXPECT_EQ(w.backingPixel(50, 20), kWhite);  // hollow brush
  // A hatch brush fills its gaps with the opaque background colour ...
  bool sawBackground = false;
  // Horizontal hatch lines are crossed by going down a column; the range keeps clear of the red
  // outline at 10 and 29.
  for (int y = 12; y < 28; ++y) sawBackground |= w.backingPixel(80, y) == RGB(0, 255, 0);
  EXPECT_TRUE(sawBackground);
  // ... and leaves them alone when the background is transparent.
  bool sawWhite = false, sawGreen = false;
  // The vertical hatch needs the opposite scan, along a row.
  for (int x = 102; x < 118; ++x) {
    sawWhite |= w.backingPixel(x, 20) == kWhite;
    sawGreen |= w.backingPixel(x, 20) == RGB(0, 255, 0);
  }
  EXPECT_TRUE(sawWhite);
  EXPECT_FALSE(sawGreen);
  // The transparent mode does not hide the colour from the script: the last green set is still
  // reported.
  EXPECT_EQ(w.number("g"), 255);
}

// One row of the rule table: the state going in, then which surfaces must be drawn. backingFirst
// matters only where both are.
struct RuleCase {
  SurfaceRule rule;
  DWORD raster;
  int32_t mode;
  bool window, backing;
  bool backingFirst;
};

// Rule A ignores the draw mode and drops the backing bitmap when the raster operation is not
// SRCCOPY. Rule B also obeys the draw mode, so SRCAND with kDrawBackground draws nothing at all.
// kRuleBAnyRaster follows the draw mode alone. Rule C ignores the mode, draws the backing bitmap
// first and leaves out the window when the operation is not SRCCOPY.
TEST_F(DrawingState, SurfaceRulesChooseByRasterOperationAndDrawMode) {
  const RuleCase cases[] = {
      {SurfaceRule::kRuleA, SRCCOPY, kDrawDisable, true, true, false},
      {SurfaceRule::kRuleA, SRCINVERT, kDrawBoth, true, false, false},
      {SurfaceRule::kRuleB, SRCCOPY, kDrawBoth, true, true, false},
      {SurfaceRule::kRuleB, SRCCOPY, kDrawForeground, true, false, false},
      {SurfaceRule::kRuleB, SRCCOPY, kDrawBackground, false, true, false},
      {SurfaceRule::kRuleB, SRCCOPY, kDrawDisable, false, false, false},
      {SurfaceRule::kRuleB, kRopForegroundOnly, kDrawBoth, true, false, false},
      {SurfaceRule::kRuleB, SRCAND, kDrawBackground, false, false, false},
      {SurfaceRule::kRuleBAnyRaster, SRCAND, kDrawBackground, false, true, false},
      {SurfaceRule::kRuleBAnyRaster, SRCAND, kDrawBoth, true, true, false},
      {SurfaceRule::kRuleC, SRCCOPY, kDrawDisable, true, true, true},
      {SurfaceRule::kRuleC, SRCINVERT, kDrawBoth, false, true, true},
  };
  // Holds both contexts for the whole test, so the handles compared below stay the same.
  ScopedDrawing surfaces;
  for (const RuleCase& c : cases) {
    drawingState.rasterOperation = c.raster;
    drawingState.drawMode = c.mode;
    // Kept in drawing order, so the comparison checks the sequence as well as the choice.
    std::vector<HDC> expected;
    if (c.backingFirst && c.backing) expected.push_back(drawSurfaces.backingDC);
    if (c.window) expected.push_back(drawSurfaces.windowDC);
    if (!c.backingFirst && c.backing) expected.push_back(drawSurfaces.backingDC);
    std::vector<HDC> drawn;
    // Success is expected even where no surface is selected: drawing nowhere is not a failure.
    EXPECT_TRUE(drawBySurfaceRule(c.rule, [&drawn](HDC dc) {
      drawn.push_back(dc);
      return true;
    }));
    EXPECT_EQ(drawn, expected) << int(c.rule) << " rop " << c.raster << " mode " << c.mode;
  }
  // The first failing surface stops the command.
  drawingState.rasterOperation = SRCCOPY;
  int calls = 0;
  // The comma counts the call and then returns false. Rule A with SRCCOPY would draw twice, so a
  // count of 1 shows that the second surface was skipped.
  EXPECT_FALSE(drawBySurfaceRule(SurfaceRule::kRuleA, [&calls](HDC) { return ++calls, false; }));
  EXPECT_EQ(calls, 1);
}

// The mapping lives in the device contexts, which are given back when the script waits. The
// contexts taken afterwards start again with MM_TEXT and origin 0, as the second group of queries
// shows.
TEST_F(DrawingState, MappingModeAppliesToBothSurfacesAndIsGoneAfterAWait) {
  ASSERT_TRUE(w.start(
      "USECOORDINATES(PIXEL)\nUSEBRUSH(SOLID, 0, 0, 255)\n"
      "SETMAPMODE(ANISOTROPIC)\nSETWINDOWEXTENT(1, 1)\nSETVIEWPORTEXTENT(2, 2)\nSETVIEWPORTORIGIN(100, 50)\n"
      "SETWINDOWORIGIN(3, 4)\n"
      "TESTFILL(3, 4, 13, 14, A)\n"
      "GETMAPMODE(before)\nGETWINDOWEXTENT(wx, wy)\nGETVIEWPORTEXTENT(vx, vy)\nGETVIEWPORTORIGIN(ox, oy)\n"
      "GETWINDOWORIGIN(sx, sy)\n"
      "WAITINPUT(0)\nGETMAPMODE(after)\nGETVIEWPORTORIGIN(ox2, oy2)\nEND"));
  // WAITINPUT(0) returns to the message loop, so messages must be pumped before the rest of the
  // script runs.
  ASSERT_TRUE(w.pumpUntilEnded());
  EXPECT_EQ(w.number("before"), MM_ANISOTROPIC);
  EXPECT_EQ(w.number("wx"), 1);
  EXPECT_EQ(w.number("vy"), 2);
  EXPECT_EQ(w.number("ox"), 100);
  EXPECT_EQ(w.number("sy"), 4);
  EXPECT_EQ(w.number("after"), MM_TEXT);
  EXPECT_EQ(w.number("ox2"), 0);
  // Logical (3, 4) lands on the viewport origin, doubled in size.
  EXPECT_EQ(w.backingPixel(110, 60), kBlue);
  // Each logical unit is 2 pixels: x runs from (3 - 3) * 2 + 100 = 100 to (13 - 3) * 2 + 100 =
  // 120, and y from 50 to 70. (118, 68) is just inside the far corner, (121, 71) just outside.
  EXPECT_EQ(w.backingPixel(118, 68), kBlue);
  EXPECT_EQ(w.backingPixel(99, 49), kWhite);
  EXPECT_EQ(w.backingPixel(121, 71), kWhite);
}

TEST_F(DrawingState, MetricCoordinatesUntilPixelModeIsChosen) {
  ASSERT_TRUE(w.start("USEBRUSH(SOLID, 0, 0, 255)\nTESTFILL(10, 10, 20, 20, A)\nEND"));
  // Turns millimetres into pixels, multiplying first because integer division would lose the
  // fraction. With 1920 pixels on 480 millimetres, 10 becomes 40.
  int x = 10 * displayMetrics.horzRes / displayMetrics.horzSize;
  int y = 10 * displayMetrics.vertRes / displayMetrics.vertSize;
  ASSERT_GT(x, 12);  // millimetres are larger than pixels on any screen here
  EXPECT_EQ(w.backingPixel(x + 2, y + 2), kBlue);
  EXPECT_EQ(w.backingPixel(x - 2, y - 2), kWhite);
  // Would be blue if the numbers had been taken as pixels, since (11, 11) lies within 10 to 20.
  EXPECT_EQ(w.backingPixel(11, 11), kWhite);
}

// Foreground and background each have their own spacing. The first setting, made with both
// selected, stores 3 in the two of them; the 7 reaches only the foreground, so the background
// still reports 3.
TEST_F(DrawingState, TextSpacingFollowsTheDrawMode) {
  ASSERT_TRUE(w.start(
      "s = 3\nSETTEXTSPACING(s)\nGETTEXTSPACING(both)\n"
      "SETDRAWMODE(FOREGND)\ns = 7\nSETTEXTSPACING(s)\nGETTEXTSPACING(fore)\n"
      "SETDRAWMODE(BACKGND)\nGETTEXTSPACING(back)\nEND"));
  ASSERT_TRUE(w.ended());
  EXPECT_EQ(w.number("both"), 3);
  EXPECT_EQ(w.number("fore"), 7);
  EXPECT_EQ(w.number("back"), 3);
}

// Reads the attributes back from the font object itself, so the tests see what was really passed
// to its creation. All fields stay zero if there is no valid font.
LOGFONTA currentFont() {
  LOGFONTA font = {};
  GetObjectA(drawingState.font, sizeof font, &font);
  return font;
}

// The first script part asks for a face that does not exist and must get the ANSI set; the second
// asks for Symbol, which needs its own character set to show its glyphs.
TEST_F(DrawingState, FontsKeepTheSymbolSetOnlyForFacesTheSystemHas) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nUSEFONT(\"NoSuchFaceAtAll\", 0, 20, BOLD, ITALIC, NOUNDERLINE, 1, 2, 3)\n"
                      "WAITINPUT()\nL2:\nSETFONTESCAPEMENT(900)\n"
                      "USEFONTEXT(\"Symbol\", 0, 16, 300, 0, 1, 1, 4, 5, 6)\nWAITINPUT()"));
  ASSERT_TRUE(drawingState.fontInUse);
  LOGFONTA missing = currentFont();
  EXPECT_EQ(missing.lfCharSet, ANSI_CHARSET);
  EXPECT_EQ(missing.lfWeight, FW_BOLD);
  EXPECT_EQ(missing.lfItalic, 1);
  EXPECT_EQ(missing.lfHeight, 20);
  EXPECT_EQ(drawingState.textColour, RGB(1, 2, 3));

  LabelEntry* next = labelNamedBy("L2");
  ASSERT_NE(next, nullptr);
  // The script is parked in WAITINPUT; moving the cursor to a label and sending the run message
  // continues it from there.
  scriptCursor = next->position;
  w.send(kRunMessage);
  LOGFONTA symbol = currentFont();
  EXPECT_EQ(symbol.lfCharSet, SYMBOL_CHARSET);
  // The angle is in tenths of a degree, so 900 stands the text upright. It was set before
  // USEFONTEXT and enters the font created next, as both escapement and orientation.
  EXPECT_EQ(symbol.lfEscapement, 900);
  EXPECT_EQ(symbol.lfOrientation, 900);
  EXPECT_EQ(symbol.lfUnderline, 1);
  EXPECT_EQ(symbol.lfStrikeOut, 0);  // the fourth number does not enter the font
  EXPECT_EQ(drawingState.textColour, RGB(4, 5, 6));
}

// An 8 by 8 checkerboard of red and blue, as the image list would hand it.
struct PatternDib {
  // The pixels must follow the header directly: a 32-bit BI_RGB bitmap has no colour table, so a
  // reader of the BITMAPINFO expects them there.
  BITMAPINFOHEADER header;
  uint32_t pixels[64];
};
// Lives outside the function because testPatternSource returns a pointer to it that is used after
// the call.
PatternDib checkerboard;

const BITMAPINFO* testPatternSource(const char* name) {
  // Null tells the caller that there is no bitmap of this name.
  if (std::string(name) != "checker.bmp") return nullptr;
  checkerboard.header = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Row plus column decides the colour: i = 9 is row 1, column 1, sum 2, so red. The pixels hold
  // red in the high byte, the reverse of COLORREF, which is why 0xFF0000 is red here.
  for (int i = 0; i < 64; ++i) checkerboard.pixels[i] = ((i / 8 + i % 8) % 2) ? 0x0000FF : 0xFF0000;
  return reinterpret_cast<const BITMAPINFO*>(&checkerboard);
}

TEST_F(DrawingState, PatternBrushFillsFromTheBitmapAndTheEmptyNameRemovesIt) {
  setPatternBitmapSource(testPatternSource);
  // The null pen leaves no outline, so the pixels come from the brush alone.
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nUSEPEN(NULL, 0, 0, 0, 0)\n"
                      "USEBRUSHPATTERN(\"checker.bmp\")\nTESTFILL(0, 0, 40, 40, A)\n"
                      "USEBRUSHPATTERN(\"\")\nTESTFILL(50, 0, 90, 40, A)\nEND"));
  ASSERT_TRUE(w.ended());
  EXPECT_TRUE(w.boxes().empty());
  COLORREF a = w.backingPixel(10, 10), b = w.backingPixel(11, 10);
  EXPECT_NE(a, b);
  // Where the pattern starts is left open, so either colour may come first; neighbours must only
  // differ.
  EXPECT_TRUE((a == kRed && b == kBlue) || (a == kBlue && b == kRed));
  EXPECT_FALSE(drawingState.brushInUse);
  EXPECT_EQ(w.backingPixel(60, 10), kWhite);  // the context's default brush

  // With no source installed the same name cannot be found: the command reports message 49 and no
  // brush is put in use.
  setPatternBitmapSource(nullptr);
  ASSERT_TRUE(w.start("USEBRUSHPATTERN(\"checker.bmp\")\nEND"));
  ASSERT_EQ(w.boxes().size(), 1u);
  EXPECT_EQ(w.boxes()[0].caption, messageText(49));
  EXPECT_FALSE(drawingState.brushInUse);
}

// Runs the same script part 50 times and checks after each round that the objects of the round
// before are gone. A leak would otherwise show only after long use, when GDI handles run out.
TEST_F(DrawingState, ReplacedObjectsAreDeletedAndContextsAreReleased) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\n"
                      "L:\nUSEPEN(DASH, 1, 1, 2, 3)\nUSEBRUSH(CROSS, 4, 5, 6)\n"
                      "USEFONT(\"Tahoma\", 0, 12, BOLD, NOITALIC, NOUNDERLINE, 0, 0, 0)\nWAITINPUT()"));
  LabelEntry* again = labelNamedBy("L");
  ASSERT_NE(again, nullptr);
  for (int i = 0; i < 50; ++i) {
    // The handles must be noted before the script runs again, because the state then holds their
    // successors.
    HGDIOBJ pen = drawingState.pen, brush = drawingState.brush, font = drawingState.font;
    // This pair only serves to learn the handle of a backing context, which must be dead once it
    // has been given back.
    beginDrawing();
    HDC backing = drawSurfaces.backingDC;
    endDrawing();
    scriptCursor = again->position;
    w.send(kRunMessage);
    // Painting takes the surfaces too, so a context kept by that path would be noticed as well.
    w.send(WM_PAINT);
    ASSERT_EQ(GetObjectType(pen), 0u) << "replaced pen not deleted";
    ASSERT_EQ(GetObjectType(brush), 0u) << "replaced brush not deleted";
    ASSERT_EQ(GetObjectType(font), 0u) << "replaced font not deleted";
    ASSERT_EQ(GetObjectType(backing), 0u) << "memory context not deleted";
  }
  // The last set is still in use, so it must not have been deleted with the others.
  EXPECT_EQ(GetObjectType(drawingState.pen), DWORD(OBJ_PEN));
  EXPECT_EQ(GetObjectType(drawingState.brush), DWORD(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(drawingState.font), DWORD(OBJ_FONT));
  // The canvas is free to be selected elsewhere: no context kept it.
  HDC memory = CreateCompatibleDC(nullptr);
  // A bitmap can be selected into only one context at a time, so success proves that none still
  // holds the canvas.
  EXPECT_NE(SelectObject(memory, backingBitmap), nullptr);
  DeleteDC(memory);
}

// The script stops at each WAITINPUT so that the window can be inspected between its steps; the
// labels L2 and L3 are where it is taken up again.
TEST_F(DrawingState, CursorCaptionAndShowState) {
  ASSERT_TRUE(w.start("USECURSOR(CROSS)\nWAITINPUT()\nL2:\nUSECURSOR(ZOOM)\nUSECAPTION(\"Drawn\")\n"
                      "SETWINDOW(MINIMIZE)\nWAITINPUT()\nL3:\nSETWINDOW(RESTORE)\nWAITINPUT()"));
  // System cursors are shared, so loading the same one again yields the same handle and the two
  // can be compared.
  EXPECT_EQ(drawingState.cursor, LoadCursorA(nullptr, IDC_CROSS));
  scriptCursor = labelNamedBy("L2")->position;
  w.send(kRunMessage);
  EXPECT_NE(drawingState.cursor, nullptr);
  // ZOOM is checked only for being some other cursor than the cross.
  EXPECT_NE(drawingState.cursor, LoadCursorA(nullptr, IDC_CROSS));
  char caption[32] = "";
  GetWindowTextA(w.window(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Drawn");
  EXPECT_TRUE(IsIconic(w.window()));
  scriptCursor = labelNamedBy("L3")->position;
  w.send(kRunMessage);
  EXPECT_FALSE(IsIconic(w.window()));
}

TEST_F(DrawingState, InvalidateAndValidateReportSuccess) {
  // The last argument names the variable that receives the result, 1 for success.
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nWININVALIDATERECT(0, 0, 10, 10, a)\nWINVALIDATERECT(0, 0, 10, 10, b)\nEND"));
  EXPECT_EQ(w.number("a"), 1);
  EXPECT_EQ(w.number("b"), 1);
}

}  // namespace
}  // namespace qrn::testing
