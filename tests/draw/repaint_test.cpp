// The window is a view of the BackingBitmap: these tests read the screen.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "draw/drawing_state.h"
#include "draw/surface_rules.h"
#include "interp/args.h"
#include "shell/win32_app.h"
#include "tests/ui/script_window.h"
#include "ui/window_state.h"
#include "ui/script_runner.h"

namespace qrn::testing {
namespace {

constexpr ArgElement kTestFillArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kClose, kEnd};

// Rule B, like DRAWLINE: the draw mode decides.
int testFillCommand() {
  return drawBySurfaceRule(SurfaceRule::kRuleB,
                           [](HDC dc) { return Rectangle(dc, argInt(0), argInt(1), argInt(2), argInt(3)) != 0; });
}

constexpr CommandRow kTestRows[] = {{"TESTFILL", CommandTable::kMain, kTestFillArgs, testFillCommand, kNoFacts}};

class Repaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installWindowTables({commandSet("test drawing", kTestRows)}); }
  ScriptWindow w;
};

constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST_F(Repaint, BackingOnlyDrawingShowsAfterRedraw) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nREDRAW\nUSEBRUSH(SOLID, 0, 0, 255)\nSETDRAWMODE(BACKGND)\n"
                      "TESTFILL(20, 20, 60, 60)\nWAITINPUT()\nL:\nREDRAW\nWAITINPUT()"));
  EXPECT_EQ(w.backingPixel(40, 40), kBlue);
  EXPECT_NE(w.windowPixel(40, 40), kBlue);
  scriptCursor = labelNamedBy("L")->position;
  w.send(kRunMessage);
  EXPECT_EQ(w.windowPixel(40, 40), kBlue);
}

TEST_F(Repaint, ARestoredWindowIsRepaintedFromTheBackingBitmap) {
  ASSERT_TRUE(w.start("WAITINPUT()"));
  w.fillBacking(RGB(200, 0, 0));
  EXPECT_NE(w.windowPixel(50, 50), RGB(200, 0, 0));
  // Wine keeps a covered window's pixels, so minimising is what makes the
  // system ask for a repaint here.
  ShowWindow(w.window(), SW_MINIMIZE);
  w.pump(100);
  ShowWindow(w.window(), SW_RESTORE);
  w.pump(200);
  EXPECT_EQ(w.windowPixel(50, 50), RGB(200, 0, 0));
}

TEST_F(Repaint, RepaintCopiesWithTheStoredRasterOperation) {
  // White window and canvas; then a blue rectangle on the window alone,
  // because SRCINVERT keeps drawing off the canvas.  The repaint inverts
  // the window with the white canvas: blue becomes yellow, white black.
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nREDRAW\nUSEBRUSH(SOLID, 0, 0, 255)\nSETROPCODE(SRCINVERT)\n"
                      "TESTFILL(20, 20, 60, 60)\nWAITINPUT()\nL:\nREDRAW\nWAITINPUT()"));
  EXPECT_EQ(w.windowPixel(40, 40), kBlue);
  EXPECT_EQ(w.backingPixel(40, 40), RGB(255, 255, 255));
  scriptCursor = labelNamedBy("L")->position;
  w.send(kRunMessage);
  EXPECT_EQ(w.windowPixel(40, 40), RGB(255, 255, 0));
  EXPECT_EQ(w.windowPixel(100, 100), RGB(0, 0, 0));
}

TEST_F(Repaint, TheMouseReportProbesTheWindowsColour) {
  HWND status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, w.window(), nullptr,
                                appInstance, nullptr);
  ASSERT_NE(status, nullptr);
  windowState.statusWindow = status;
  w.fillBacking(RGB(12, 34, 56));
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nREDRAW\nREPORTMOUSE(0, 0, 200, 100, 0, 0, 1, 1, 1, 1, RGB)\nWAITINPUT()"));
  w.send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
  char text[128] = "";
  SendMessageA(status, SB_GETTEXTA, 0, LPARAM(text));
  EXPECT_STREQ(text, "XY:(30,40) RGB:(12,34,56)");
  DestroyWindow(status);
}

TEST_F(Repaint, EveryRasterOperationIsPassedToTheCopy) {
  constexpr COLORREF kWindow = RGB(0x0F, 0xF0, 0x55), kCanvas = RGB(0x33, 0x3C, 0xA5);
  auto bits = [](auto op) {  // applies op per channel to (source, destination)
    COLORREF c = 0;
    for (int shift : {0, 8, 16}) c |= COLORREF(op((kCanvas >> shift) & 0xFF, (kWindow >> shift) & 0xFF) & 0xFF) << shift;
    return c;
  };
  struct Case {
    const char* keyword;
    COLORREF expected;
  } cases[] = {
      {"BLACKNESS", RGB(0, 0, 0)},
      {"SRCAND", bits([](unsigned s, unsigned d) { return s & d; })},
      {"SRCINVERT", bits([](unsigned s, unsigned d) { return s ^ d; })},
      {"SRCPAINT", bits([](unsigned s, unsigned d) { return s | d; })},
      {"SRCCOPY", kCanvas},
      {"NOTSRCCOPY", bits([](unsigned s, unsigned) { return ~s; })},
      {"SRCERASE", bits([](unsigned s, unsigned d) { return s & ~d; })},
      {"DSTINVERT", bits([](unsigned, unsigned d) { return ~d; })},
      {"NOTSRCERASE", bits([](unsigned s, unsigned d) { return ~(s | d); })},
      {"MERGECOPY", kCanvas},  // with the window's default white brush
      {"MERGEPAINT", bits([](unsigned s, unsigned d) { return ~s | d; })},
      {"WHITENESS", RGB(255, 255, 255)},
      {"DSTCOPY", kWindow},
      // Not a raster operation of Windows; passed on all the same, its
      // operation index (bits 16 to 23) is that of BLACKNESS.
      {"FOREGND", RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    drawingState.rasterOperation = SRCCOPY;
    w.fillBacking(kWindow);
    w.send(WM_PAINT);
    w.pump(20);
    ASSERT_EQ(w.windowPixel(30, 30), kWindow);
    w.fillBacking(kCanvas);
    ASSERT_TRUE(w.start(std::string("SETROPCODE(") + c.keyword + ")\nREDRAW\nWAITINPUT()"));
    EXPECT_EQ(w.windowPixel(30, 30), c.expected) << c.keyword;
  }
}

}  // namespace
}  // namespace qrn::testing
