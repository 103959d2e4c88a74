/*
 * Runs the Win32 start-up steps one by one inside the test process and checks what each leaves
 * behind: strings, window classes, main window, canvas, script errors and title. The suite set-up
 * installs the host and registers the classes once. Tests then write shared globals such as
 * runtimeBinding and windowTitle() before calling the step under test, and TearDown destroys the
 * window and bitmap and unbinds the runtime again. The title and scriptPath are not restored, so a
 * test that depends on them must set them itself.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "draw/backing_bitmap.h"
#include "shell/resource_ids.h"
#include "shell/runtime_binding.h"
#include "shell/startup.h"
#include "shell/win32_app.h"
#include "shell/window_title.h"
#include "tests/support/win32/box_automator.h"
#include "ui/main_window_proc.h"
#include "ui/window_classes.h"

namespace qrn {
namespace {

class Win32Shell : public ::testing::Test {
 protected:
  // Done once per suite, because window classes belong to the process and registering a name a
  // second time fails.
  static void SetUpTestSuite() {
    // The record ships unbound: start-up's first step makes that 0.
    normaliseRuntimeBinding();
    installWin32Host(GetModuleHandleA(nullptr));
    ASSERT_TRUE(registerWindowClasses());
  }
  void TearDown() override {
    // Destroyed as a secondary window would be, so the program's shutdown
    // (and its WM_QUIT) stays out of the test process.
    secondaryCloseGuard = 1;
    // DestroyWindow delivers WM_DESTROY before it returns, so the guard is needed just around this
    // call.
    if (mainWindow) DestroyWindow(mainWindow);
    secondaryCloseGuard = 0;
    mainWindow = nullptr;
    deleteBackingBitmap();
    // Back to the unbound state; a leftover offset would change the About text that other tests
    // compare.
    runtimeBinding.scriptOffset = 0;
    runtimeBinding.canvasWidth = kScreenWidthMarker;
    runtimeBinding.canvasHeight = kScreenHeightMarker;
  }
};

TEST_F(Win32Shell, StringTableHoldsEveryMessage) {
  // Each row of the included list expands to one {id, text} initialiser.
  std::map<int, std::string> expected = {
#define QRN_MESSAGE(id, text) {id, text},
#include "shell/messages.inc"
#undef QRN_MESSAGE
  };
  // A map keeps one entry per key, so this count also catches an id used twice.
  ASSERT_EQ(expected.size(), 116u);
  char buffer[6208];
  for (const auto& [id, text] : expected) {
    // LoadStringA returns the number of characters copied and 0 for a missing id, so a missing
    // entry compares as an empty text.
    int length = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), text) << id;
  }
}

TEST_F(Win32Shell, WindowClassesHaveTheirStylesIconsAndBackgrounds) {
  struct Case {
    const char* name;
    UINT style;
    int background;
  } cases[] = {
      {"Quarn", CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LTGRAY_BRUSH},
      {"QRNTOOLWINDOW",
       CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, LTGRAY_BRUSH},
      {"QRNHISTOGRAM", CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW, WHITE_BRUSH},
      {"QRNAVIWINDOW", CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW, DKGRAY_BRUSH},
      {"QRNBITMAPWINDOW", CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW,
       DKGRAY_BRUSH},
  };
  for (const Case& c : cases) {
    WNDCLASSA info = {};
    ASSERT_TRUE(GetClassInfoA(appInstance, c.name, &info)) << c.name;
    EXPECT_EQ(info.style, c.style) << c.name;
    // Stock objects are shared handles, so comparing handles is enough to identify the brush.
    EXPECT_EQ(info.hbrBackground, GetStockObject(c.background)) << c.name;
    EXPECT_NE(info.hIcon, nullptr) << c.name;
    EXPECT_EQ(info.hCursor, nullptr) << c.name;
  }
}

// `flags` says whether `item` is a position or a command id. A failed lookup leaves the buffer as
// it was, so the result is an empty string.
std::string menuText(HMENU menu, UINT item, UINT flags) {
  char text[128] = "";
  GetMenuStringA(menu, item, text, sizeof text, flags);
  return text;
}

TEST_F(Win32Shell, MainWindowStartsOffScreenWithItsStylesAndMenu) {
  windowTitle() = "Quarn - demo.qrn";
  ASSERT_TRUE(createMainWindow());
  LONG style = GetWindowLongA(mainWindow, GWL_STYLE);
  LONG exStyle = GetWindowLongA(mainWindow, GWL_EXSTYLE);
  // WS_CAPTION is made of two bits, so the masked value is compared with the whole mask; a nonzero
  // test would accept half a caption.
  EXPECT_EQ(style & (WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU), WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  for (LONG bit : {WS_EX_APPWINDOW, WS_EX_CONTROLPARENT, WS_EX_ACCEPTFILES, WS_EX_TOPMOST, WS_EX_WINDOWEDGE})
    EXPECT_TRUE(exStyle & bit) << std::hex << bit;
  RECT r;
  GetWindowRect(mainWindow, &r);
  // With a size of 300 by 100, the right and bottom edges land at -10, so no part reaches the
  // primary screen's origin.
  EXPECT_EQ(r.left, -310);
  EXPECT_EQ(r.top, -110);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 100);
  char caption[64];
  GetWindowTextA(mainWindow, caption, sizeof caption);
  EXPECT_STREQ(caption, "Quarn - demo.qrn");
  HMENU bar = GetMenu(mainWindow);
  // The leading backspace of "\b&Info" makes the platform right-align it.
  EXPECT_EQ(menuText(bar, 0, MF_BYPOSITION), "&Info");
  MENUITEMINFOA item = {};
  // GetMenuItemInfoA needs the structure size filled in before the call.
  item.cbSize = sizeof item;
  item.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoA(bar, 0, TRUE, &item));
  EXPECT_TRUE(item.fType & MFT_RIGHTJUSTIFY);
  EXPECT_EQ(menuText(GetSubMenu(bar, 0), IDM_ABOUT_QUARN, MF_BYCOMMAND), "&About rudUvezu 4.42...");
}

TEST_F(Win32Shell, BoundRuntimeRenamesTheAboutItem) {
  // Set before the window is created, as the menu text is read straight afterwards. With offset 0
  // the same item carries the text checked in the test above.
  runtimeBinding.scriptOffset = 1234;
  ASSERT_TRUE(createMainWindow());
  HMENU info = GetSubMenu(GetMenu(mainWindow), 0);
  EXPECT_EQ(menuText(info, IDM_ABOUT_QUARN, MF_BYCOMMAND), "&About Quarn Runtime...");
}

COLORREF canvasPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(memory, backingBitmap);
  COLORREF pixel = GetPixel(memory, x, y);
  // The bitmap must leave the memory DC before that DC goes, or deleteBackingBitmap could not
  // delete it later.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixel;
}

TEST_F(Win32Shell, CanvasIsTheScreenOnlyWhenBothFieldsHoldMarkers) {
  readDisplayMetrics();
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    uint32_t width, height;
    int expectWidth, expectHeight;
  } cases[] = {
      {kScreenWidthMarker, kScreenHeightMarker, screenWidth, screenHeight},
      {640, 480, 640, 480},
      {2000, 1500, 2000, 1500},
      {kScreenWidthMarker, 300, int(kScreenWidthMarker), 300},
  };
  for (const Case& c : cases) {
    runtimeBinding.canvasWidth = c.width;
    runtimeBinding.canvasHeight = c.height;
    bool created = createCanvas();
    if (c.expectWidth < 0) {
      // A marker taken as a number is an impossible size: no canvas.
      EXPECT_FALSE(created);
      continue;
    }
    ASSERT_TRUE(created) << c.width;
    BITMAP info;
    GetObjectA(backingBitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.expectWidth);
    EXPECT_EQ(info.bmHeight, c.expectHeight);
    EXPECT_EQ(canvasPixel(0, 0), RGB(255, 255, 255));
    // The far corner, (639, 479) for a 640 by 480 canvas, shows that the white fill covers the
    // full size. Outside the bitmap GetPixel returns CLR_INVALID, which is not white.
    EXPECT_EQ(canvasPixel(c.expectWidth - 1, c.expectHeight - 1), RGB(255, 255, 255));
    deleteBackingBitmap();
  }
}

TEST_F(Win32Shell, BoundRuntimeThatCannotReadItsScriptSaysSo) {
  // An offset past the end of the file: nothing to read.
  runtimeBinding.scriptOffset = 0x7FFFFFF0;
  windowTitle() = "Quarn Runtime";
  // Created before the call that shows the box, since a modal box would otherwise wait for a user.
  testing::BoxAutomator boxes;
  ASSERT_TRUE(boxes.active());
  uint32_t size = 0;
  EXPECT_FALSE(findScript("ignored.qrn", &size));
  ASSERT_EQ(boxes.captured().size(), 1u);
  EXPECT_EQ(boxes.captured()[0].caption, "Quarn Runtime");
  EXPECT_EQ(boxes.captured()[0].text, "Cannot read the QRN script file.");
}

TEST_F(Win32Shell, AScriptLargerThanMemoryIsRefusedWithMessage44) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // The test program's own path names a file that exists, so the refusal comes from the size and
  // not from a missing file.
  scriptPath = self;
  windowTitle() = "Quarn - big.qrn";
  testing::BoxAutomator boxes;
  EXPECT_FALSE(loadAndCheckScript(0xFFFFFF00u));
  ASSERT_EQ(boxes.captured().size(), 1u);
  EXPECT_EQ(boxes.captured()[0].text, "Not enough memory.");
}

TEST_F(Win32Shell, TitleIsConvertedFromOemToAnsi) {
  // The expected bytes hold for an OEM code page such as 437 or 850 and ANSI code page 1252.
  setTitle("Quarn - caf\x82.qrn");  // OEM 0x82 is e-acute
  EXPECT_EQ(windowTitle(), "Quarn - caf\xE9.qrn");
}

}  // namespace
}  // namespace qrn
