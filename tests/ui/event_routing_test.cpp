// Events reach the script: window messages as the system sends them, the
// script resumed at the bound label with the event's data in its variables.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "interp/args.h"
#include "interp/dispatch.h"
#include "shell/display_metrics.h"
#include "shell/win32_app.h"
#include "tests/ui/script_window.h"
#include "ui/event_hooks.h"
#include "ui/main_window_proc.h"
#include "ui/mouse_tracking.h"
#include "ui/script_runner.h"
#include "ui/window_classes.h"
#include "ui/window_state.h"

namespace qrn::testing {
namespace {

// Packs a position as mouse messages carry it, with x in the low word and y in the high word, so
// at(7, 1) is 0x00010007.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// TESTMODAL stands in for a command that shows a dialog: it lets the
// thread's messages through while it runs, and a RunMessage is waiting.
int testModalCommand() {
  // The message is queued before the loop starts, so the loop below delivers it while this command
  // has not yet returned to the run that called it. That nesting is what the test of the ended
  // outer run depends on.
  PostMessageA(mainWindow, kRunMessage, 0, 0);
  MSG msg;
  DWORD start = GetTickCount();
  // The unsigned difference stays right even if the tick count wraps to zero meanwhile. The loop
  // lasts the full 100 ms and does not stop once the run message has been delivered.
  while (GetTickCount() - start < 100) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
  return 1;
}

constexpr CommandRow kTestRows[] = {{"TESTMODAL", CommandTable::kSpecial, nullptr, testModalCommand, kNoFacts}};

class EventRouting : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the scripts can use TESTMODAL without each
  // test installing the tables again.
  static void SetUpTestSuite() { installWindowTables({commandSet("test dialogs", kTestRows)}); }
  // GoogleTest builds a new fixture for each test, so each one gets its own script window. Globals
  // such as eventHooks and windowState lie outside it, so tests that need a given state there set
  // it themselves.
  ScriptWindow w;
};

// Every handler records where it ran and waits again.
constexpr const char* kMouseScript =
    "USECOORDINATES(PIXEL)\nkind = -1\n"
    "SETMOUSE(0, 0, 100, 100, K0, x, y)\nSETSHFTMOUSE(0, 0, 100, 100, K1, x, y)\n"
    "SETCTRLMOUSE(0, 0, 100, 100, K2, x, y)\nSETDBLMOUSE(0, 0, 100, 100, K3, x, y)\n"
    "SETRIGHTMOUSE(0, 0, 100, 100, K4, x, y)\nSETSHFTRIGHTMOUSE(0, 0, 100, 100, K5, x, y)\n"
    "SETCTRLRIGHTMOUSE(0, 0, 100, 100, K6, x, y)\nSETDBLRIGHTMOUSE(0, 0, 100, 100, K7, x, y)\n"
    "SETMIDMOUSE(0, 0, 100, 100, K8, x, y)\nSETSHFTMIDMOUSE(0, 0, 100, 100, K9, x, y)\n"
    "SETCTRLMIDMOUSE(0, 0, 100, 100, K10, x, y)\nSETDBLMIDMOUSE(0, 0, 100, 100, K11, x, y)\n"
    "WAITINPUT()\n"
    "K0:\nkind = 0\nWAITINPUT()\nK1:\nkind = 1\nWAITINPUT()\nK2:\nkind = 2\nWAITINPUT()\n"
    "K3:\nkind = 3\nWAITINPUT()\nK4:\nkind = 4\nWAITINPUT()\nK5:\nkind = 5\nWAITINPUT()\n"
    "K6:\nkind = 6\nWAITINPUT()\nK7:\nkind = 7\nWAITINPUT()\nK8:\nkind = 8\nWAITINPUT()\n"
    "K9:\nkind = 9\nWAITINPUT()\nK10:\nkind = 10\nWAITINPUT()\nK11:\nkind = 11\nWAITINPUT()\n";

// All twelve bindings cover the same rectangle, so only the message and key state can decide which
// label runs. The click position identifies the message: y grows with every send, and a message
// that runs nothing leaves both kind and y at the values of the last one that did.
TEST_F(EventRouting, MessageAndKeyStateSelectTheMouseKind) {
  ASSERT_TRUE(w.start(kMouseScript));
  ASSERT_FALSE(w.ended());
  struct Case {
    UINT message;
    WPARAM keys;
    // Shift and Ctrl together count as neither, which gives the plain kind 0. A double click with
    // an additional key or button held matches no binding at all.
    int kind;  // -1: nothing runs
  } cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, 0},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 1},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 2},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, 0},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, 3},
      {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, -1},
      {WM_RBUTTONDOWN, MK_RBUTTON, 4},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 5},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, 6},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, 7},
      {WM_RBUTTONDBLCLK, MK_RBUTTON | MK_CONTROL, -1},
      {WM_MBUTTONDOWN, MK_MBUTTON, 8},
      {WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT, 9},
      {WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, 10},
      {WM_MBUTTONDBLCLK, MK_MBUTTON, 11},
      {WM_MBUTTONDBLCLK, MK_MBUTTON | MK_LBUTTON, -1},
  };
  // lastKind starts at the script's own initial value of kind. After the fifth message (y = 5) the
  // double click has set kind 3; the sixth, a double click with Shift, must leave kind at 3 and y
  // at 5.
  int y = 1, lastKind = -1, lastY = 0;
  for (const Case& c : cases) {
    w.send(c.message, c.keys, at(7, y));
    if (c.kind >= 0) {
      lastKind = c.kind;
      lastY = y;
    }
    EXPECT_EQ(w.number("kind"), lastKind) << "message " << c.message << " keys " << c.keys;
    EXPECT_EQ(w.number("y"), lastY);
    // Advances for ignored messages too, otherwise a handler that wrongly ran could store the same
    // y and go unnoticed.
    ++y;
  }
  EXPECT_FALSE(w.ended());
  EXPECT_TRUE(w.boxes().empty());
}

// Three regions in one SETMOUSE list: 0 to 100, 50 to 150, and one whose x range comes from xa and
// xb. The which variable tells the label that ran last, and hits shows whether anything ran at
// all.
TEST_F(EventRouting, RegionsHoldTheFirstCornerButNotTheSecondAndTheFirstWins) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nxa = 200\nxb = 210\nhits = 0\n"
                      "SETMOUSE(0, 0, 100, 100, L, x, y, 50, 50, 150, 150, M, x, y, xa, 0, xb, 10, N, x, y)\n"
                      "WAITINPUT()\n"
                      "L:\nwhich = 1\nhits = hits + 1\nWAITINPUT()\nM:\nwhich = 2\nhits = hits + 1\nWAITINPUT()\n"
                      "N:\nwhich = 3\nhits = hits + 1\nxa = 300\nxb = 310\nWAITINPUT()\n"));
  ASSERT_TRUE(w.boxes().empty());
  // The point lies in both the first region and the second, so the order in the list decides. It
  // is also the last pixel the first region holds, since its second corner at 100 is excluded.
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(99, 99));
  EXPECT_EQ(w.number("which"), 1);
  EXPECT_EQ(w.number("x"), 99);
  EXPECT_EQ(w.number("y"), 99);
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(100, 50));
  EXPECT_EQ(w.number("which"), 2);  // outside the first, inside the second
  // Outside all three regions: 160 is past the second one's 150 and short of the third one's 200.
  // The count must therefore stay at 2.
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(160, 160));
  EXPECT_EQ(w.number("hits"), 2);
  // A region given by a variable moves when the variable changes.
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(205, 5));
  // The N handler has now moved its own region from 200..210 to 300..310. The same click is
  // repeated next and must miss, while 305 must hit.
  EXPECT_EQ(w.number("which"), 3);
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(205, 5));
  EXPECT_EQ(w.number("hits"), 3);
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(305, 5));
  EXPECT_EQ(w.number("hits"), 4);
}

// The script leaves out USECOORDINATES(PIXEL), so both the region and the reported position are in
// millimetres, while the message still carries pixels.
TEST_F(EventRouting, MetricModeReportsMillimetres) {
  ASSERT_TRUE(w.start("SETMOUSE(0, 0, 400, 300, L, x, y)\nWAITINPUT()\nL:\nWAITINPUT()"));
  int px = displayMetrics.horzRes / 3, py = displayMetrics.vertRes / 5;
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(px, py));
  // Integer arithmetic that multiplies before it divides, so the fraction is dropped only once. On
  // a screen 1920 pixels and 508 mm wide, px is 640 and x is 640 * 508 / 1920 = 169.
  EXPECT_EQ(w.number("x"), px * displayMetrics.horzSize / displayMetrics.horzRes);
  EXPECT_EQ(w.number("y"), py * displayMetrics.vertSize / displayMetrics.vertRes);
  // The tray click's 65535 lies beyond the screen: the full size in mm.
  w.send(kTrayIconMessage, 1, WM_LBUTTONDOWN);
  w.pump(50);
  EXPECT_EQ(w.number("x"), displayMetrics.horzSize);
  EXPECT_EQ(w.number("y"), displayMetrics.vertSize);
}

// A tray click has no position inside the window, and x reads 65535, which none of these small
// regions contains. The label runs all the same, chosen by the kind of click alone.
TEST_F(EventRouting, TrayClicksRunTheFirstRegionOfTheirBinding) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nran = 0\n"
                      "SETMOUSE(0, 0, 1, 1, L, x, y)\nSETDBLMOUSE(5, 5, 6, 6, D, x, y)\nSETRIGHTMOUSE(9, 9, 10, 10, R, x, y)\n"
                      "WAITINPUT()\nL:\nran = 1\nWAITINPUT()\nD:\nran = 2\nWAITINPUT()\nR:\nran = 3\nWAITINPUT()"));
  struct Case {
    LPARAM reported;
    // The value expected after the message. The mouse move and the button release run nothing, so
    // ran keeps the 3 left by the right click.
    int ran;
  } cases[] = {{WM_LBUTTONDOWN, 1}, {WM_LBUTTONDBLCLK, 2}, {WM_RBUTTONDOWN, 3}, {WM_MOUSEMOVE, 3}, {WM_LBUTTONUP, 3}};
  for (const Case& c : cases) {
    w.send(kTrayIconMessage, 7, c.reported);
    // Messages are pumped before the variables are read, whereas the tests of ordinary clicks read
    // them straight after the send.
    w.pump(30);
    EXPECT_EQ(w.number("ran"), c.ran) << c.reported;
    EXPECT_EQ(w.number("x"), 65535);
  }
}

// A text entry matches WM_CHAR and a number matches the key code of WM_KEYDOWN, so 112 runs LF1 as
// a key press but nothing as a character. A caret entry stands for a control character: ^C is 67 -
// 64 = 3. k$ gets its value after SETKEYBOARD, so the binding must read the variable when the key
// arrives.
TEST_F(EventRouting, KeysMatchCharactersVirtualKeysAndCarets) {
  ASSERT_TRUE(w.start("ran = 0\nkey = 112\nSETKEYBOARD(\"a\", LA, key, LF1, \"^C\", LC, k$, LK)\nk$ = \"z\"\nWAITINPUT()\n"
                      "LA:\nran = 1\nWAITINPUT()\nLF1:\nran = 2\nWAITINPUT()\nLC:\nran = 3\nWAITINPUT()\n"
                      "LK:\nran = 4\nWAITINPUT()\n"));
  struct Case {
    UINT message;
    WPARAM code;
    // Case matters, so 'A' does not match "a". The last row shows that only the low byte of the
    // character code counts: 0x100 + 'a' still runs LA.
    int ran;  // 0: nothing new runs
  } cases[] = {
      {WM_CHAR, 'a', 1},    {WM_KEYDOWN, 112, 2}, {WM_CHAR, 'A', 0}, {WM_CHAR, 3, 3},
      {WM_KEYDOWN, 'A', 0}, {WM_CHAR, 112, 0},    {WM_CHAR, 'z', 4}, {WM_CHAR, 0x100 + 'a', 1},
  };
  int last = 0;
  for (const Case& c : cases) {
    w.send(WM_CHAR, 'q');  // unbound: a no-op between cases
    w.send(c.message, c.code);
    if (c.ran) last = c.ran;
    EXPECT_EQ(w.number("ran"), last) << c.message << " " << c.code;
  }
}

// The script binds a click and a key and then clears both before it waits. The click at (1, 1)
// lies inside the former region, so ran would become 1 if the binding had survived. The list
// counts as empty with or without a blank between the parentheses.
TEST_F(EventRouting, EmptyListsTurnBindingsOff) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nran = 0\nSETMOUSE(0, 0, 10, 10, L, x, y)\nSETKEYBOARD(\"a\", L)\n"
                      "SETMOUSE( )\nSETKEYBOARD()\nWAITINPUT()\nL:\nran = 1\nWAITINPUT()"));
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(1, 1));
  w.send(WM_CHAR, 'a');
  EXPECT_EQ(w.number("ran"), 0);
}

// A script that must fail, and the number of the message whose text is expected as the caption of
// the error box.
struct FailureCase {
  const char* script;
  int message;
};

// Each script must end during start and show exactly one box, however much of the list follows the
// faulty item.
TEST_F(EventRouting, BindingCommandsCheckTheirWholeListOnce) {
  // In these rows 43 goes with a label that does not exist, 69 with a list whose form is wrong,
  // and 53 with a negative wait. BUTTON with a blank between its parentheses is an error here,
  // although BUTTON() without one clears the buttons and SETMOUSE accepts the blank.
  const FailureCase cases[] = {
      {"SETMOUSE(0, 0, 1, 1, Nowhere, x, y)\n", 43},
      {"SETMOUSE 0, 0, 1, 1, L, x, y)\nL:\n", 69},
      {"SETMOUSE(0, 0, 1, 1, L, x, y\nL:\n", 69},
      {"SETKEYBOARD(\"a\" L)\nL:\n", 69},
      {"SETKEYBOARD(\"a\", Nowhere)\n", 43},
      {"BUTTON( )\n", 69},
      {"BUTTON(0, 0, 10, 10, SQUARE, \"x\", L)\nL:\n", 69},
      {"WAITINPUT(-5)\n", 53},
      {"WAITINPUT(5\n", 69},
      {"WAITINPUT\n", 69},
  };
  for (const FailureCase& c : cases) {
    ASSERT_TRUE(w.start(c.script)) << c.script;
    EXPECT_TRUE(w.ended()) << c.script;
    ASSERT_EQ(w.boxes().size(), 1u) << c.script;
    EXPECT_EQ(w.boxes()[0].caption, messageText(c.message)) << c.script;
    // All rows share one window and one host. Without this reset the second row would already find
    // two boxes, and the destroyed flag would carry over from the first.
    w.host().boxes.clear();
    w.host().mainWindowDestroyed = false;
  }
}

// Identifiers count up from 30001 in list order, and the script gives corners, not sizes: 10 to 90
// makes a width of 80, and 10 to 30 a height of 20.
TEST_F(EventRouting, ButtonsTakeStylesIdentifiersAndTheFont) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nUSEFONT(\"Tahoma\", 0, 12, NOBOLD, NOITALIC, NOUNDERLINE, 0, 0, 0)\n"
                      "ran = 0\n"
                      "BUTTON(10, 10, 90, 30, PUSH, \"One\", L1, 10, 40, 90, 80, GROUP, \"Group\", L2,"
                      " 20, 50, 80, 70, AUTOCHECK, \"Three\", L3)\n"
                      "WAITINPUT()\nL1:\nran = 1\nWAITINPUT()\nL2:\nran = 2\nWAITINPUT()\nL3:\nran = 3\nWAITINPUT()\n"
                      "OFF:\nBUTTON()\nWAITINPUT()\nafter = 1\nWAITINPUT()"));
  ASSERT_EQ(windowState.buttons.size(), 3u);
  struct Expected {
    int id;
    DWORD kind;
    // Only the first button of the list starts a group. The group box and the check box are
    // transparent, the push button is not.
    bool group, transparent;
    int x, width, height;
  } expected[] = {{30001, BS_PUSHBUTTON, true, false, 10, 80, 20},
                  {30002, BS_GROUPBOX, false, true, 10, 80, 40},
                  {30003, BS_AUTOCHECKBOX, false, true, 20, 60, 20}};
  for (int i = 0; i < 3; ++i) {
    HWND b = windowState.buttons[i];
    const Expected& e = expected[i];
    LONG style = GetWindowLongA(b, GWL_STYLE), exStyle = GetWindowLongA(b, GWL_EXSTYLE);
    EXPECT_EQ(GetDlgCtrlID(b), e.id);
    // The low four bits of a button's style hold its type as one number, not as separate flags, so
    // they are masked and compared whole.
    EXPECT_EQ(DWORD(style & 0xF), e.kind);
    EXPECT_EQ((style & WS_GROUP) != 0, e.group) << i;
    EXPECT_TRUE(style & BS_MULTILINE);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_EQ((exStyle & WS_EX_TRANSPARENT) != 0, e.transparent) << i;
    RECT r;
    GetWindowRect(b, &r);
    // GetWindowRect answers in screen coordinates, while the script placed the buttons relative to
    // the window. A RECT is laid out as two POINTs, hence the cast and the count of 2.
    MapWindowPoints(nullptr, w.window(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, e.x);
    EXPECT_EQ(r.right - r.left, e.width);
    EXPECT_EQ(r.bottom - r.top, e.height);
    EXPECT_EQ(HFONT(SendMessageA(b, WM_GETFONT, 0, 0)), drawingState.font);
  }
  // A click arrives as WM_COMMAND from the button.
  SendMessageA(windowState.buttons[2], BM_CLICK, 0, 0);
  EXPECT_EQ(w.number("ran"), 3);
  // The same message built by hand for the second button: the identifier goes in the low word, the
  // notification code in the high word and the button's handle in lParam.
  w.send(WM_COMMAND, MAKEWPARAM(30002, BN_CLICKED), LPARAM(windowState.buttons[1]));
  EXPECT_EQ(w.number("ran"), 2);

  // After BUTTON() the buttons are gone and a button command continues
  // after the WAITINPUT.
  scriptCursor = labelNamedBy("OFF")->position;
  w.send(kRunMessage);
  EXPECT_TRUE(windowState.buttons.empty());
  // The identifier belonged to a button that no longer exists, so no label is found and the script
  // goes on with the statement behind its wait.
  w.send(WM_COMMAND, MAKEWPARAM(30001, BN_CLICKED), 0);
  EXPECT_EQ(w.number("after"), 1);
}

// The waits are 0 ms, 60 ms and unlimited, and n counts how many have passed. The first pump is
// shorter than the 60 ms wait, so n must stop at 1; the second is far longer and must take it to 2
// and no further.
TEST_F(EventRouting, WaitInputTimeOutContinuesAfterTheWait) {
  ASSERT_TRUE(w.start("n = 0\nWAITINPUT(0)\nn = 1\nWAITINPUT(60)\nn = 2\nWAITINPUT()\nn = 3"));
  EXPECT_EQ(w.number("n"), 0);  // even 0 waits for a timer tick
  EXPECT_TRUE(timedWaitArmed);
  w.pump(30);
  EXPECT_EQ(w.number("n"), 1);
  w.pump(300);
  EXPECT_EQ(w.number("n"), 2);
  EXPECT_FALSE(timedWaitArmed);
  w.pump(100);
  EXPECT_EQ(w.number("n"), 2);  // the empty list waits for an event
  // With no timed wait armed, even a timer message sent by hand must not release the script from
  // an unlimited wait.
  w.send(WM_TIMER, 1);
  EXPECT_EQ(w.number("n"), 2);
}

// Each command ends its wait early. The flag is still set after the first one because the script
// has moved on to the second WAITINPUT(150), which arms a time-out of its own.
TEST_F(EventRouting, AnEventBeforeTheTimeOutDisarmsIt) {
  ASSERT_TRUE(w.start("n = 0\nWAITINPUT(150)\nn = n + 1\nWAITINPUT(150)\nn = n + 1\nWAITINPUT()"));
  w.send(WM_COMMAND, 1001);  // a menu item nothing resolves: the script goes on
  EXPECT_EQ(w.number("n"), 1);
  EXPECT_TRUE(timedWaitArmed);
  w.send(WM_COMMAND, 1002);
  EXPECT_EQ(w.number("n"), 2);
  // Twice the length of either wait, so a time-out left over from one of them would come due in
  // here.
  w.pump(300);
  EXPECT_EQ(w.number("n"), 2);
}

// Stays at -1 until the hook has run, which keeps "the box was never shown" apart from the
// expected result 0.
int runsDuringAbout = -1;
ScriptWindow* aboutWindow = nullptr;

// Plays the part of a modal box: it pumps messages for 120 ms, three times the script's 40 ms
// wait, and records how far n moved meanwhile. The hook takes no arguments, so aboutWindow must be
// set before it is called.
void modalAbout() {
  int before = aboutWindow->number("n");
  aboutWindow->pump(120);
  runsDuringAbout = aboutWindow->number("n") - before;
}

TEST_F(EventRouting, TheAboutBoxHoldsTheTimeOutUntilItCloses) {
  aboutWindow = &w;
  eventHooks.showAboutBox = modalAbout;
  ASSERT_TRUE(w.start("n = 0\nWAITINPUT(40)\nn = 1\nWAITINPUT()"));
  w.send(WM_COMMAND, 55555);
  // The wait ran out while the box was open, yet n did not move. The time-out is still armed
  // afterwards and fires once messages are pumped again.
  EXPECT_EQ(runsDuringAbout, 0);
  EXPECT_TRUE(timedWaitArmed);
  w.pump(30);
  EXPECT_EQ(w.number("n"), 1);
}

// The first word of the text selects the label regardless of case, so "receive_1" finds RECEIVE_1.
// The whole text is kept, label included.
TEST_F(EventRouting, CopyDataResumesAtTheNamedLabelAndKeepsTheText) {
  ASSERT_TRUE(w.start("ran = 0\nWAITINPUT()\nRECEIVE_1:\nran = 1\nWAITINPUT()"));
  std::string text = "receive_1 hello there";
  // The byte count leaves out the terminating zero, so the receiver has to supply one. That is why
  // the stored length is one more: 21 bytes arrive and 22 are recorded.
  COPYDATASTRUCT data = {42, DWORD(text.size()), text.data()};
  w.send(WM_COPYDATA, 0, LPARAM(&data));
  EXPECT_EQ(w.number("ran"), 1);
  EXPECT_EQ(receivedData.number, 42u);
  EXPECT_EQ(receivedData.length, text.size() + 1);
  EXPECT_STREQ(receivedData.text.get(), text.c_str());

  std::string unknown = "nowhere\0tail";
  COPYDATASTRUCT other = {7, 12, unknown.data()};
  w.send(WM_COPYDATA, 0, LPARAM(&other));
  // No label matches, so nothing runs, but the data is still stored and replaces that of the first
  // message.
  EXPECT_EQ(w.number("ran"), 1);
  EXPECT_STREQ(receivedData.text.get(), "nowhere");  // copying stops at a zero byte
  // The length follows the byte count sent, 12 + 1, and not the shorter text that was copied.
  EXPECT_EQ(receivedData.length, 13u);
}

// The script finds its own window by title while it is still running, so the label can only be
// seen to run after the messages have been pumped.
TEST_F(EventRouting, ResumeCommandsWakeAWindowByItsTitle) {
  std::string script = "ran = 0\n"
                       "QRNRESUME(\"no window has this title\", r1)\nQRNRESUMEAT(\"no window has this title\", \"LB\", \"m\", r2)\n"
                       "QRNRESUMEAT(\"\", \"LB\", \"m\", r3)\nQRNRESUMEAT(\"" + w.title() + "\", \"LB\", \"the message\", r4)\n"
                       "WAITINPUT()\nLB:\nran = 1\nWAITINPUT()";
  ASSERT_TRUE(w.start(script));
  // QRNRESUME answers 1 even though no window has the title, while QRNRESUMEAT answers 0 for the
  // same title.
  EXPECT_EQ(w.number("r1"), 1);
  EXPECT_EQ(w.number("r2"), 0);
  EXPECT_EQ(w.number("r3"), 1);
  EXPECT_EQ(w.number("r4"), 1);
  w.pump(50);
  EXPECT_EQ(w.number("ran"), 1);
  // The label and the message travel through the clipboard as one text joined by a blank. The
  // handle belongs to the clipboard: it is not freed here, and the text must be compared before
  // CloseClipboard.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "LB the message");
  GlobalUnlock(data);
  CloseClipboard();
}

// The third name is 304 characters long, more than MAX_PATH, so a fixed path buffer would cut it.
// Names are joined by single blanks without quotes, even when a name contains a blank itself.
TEST_F(EventRouting, DroppedFilesAreJoinedAndResumeAtTheLabel) {
  ASSERT_TRUE(w.start("ran = 0\nWAITINPUT()\nDROPPED:\nran = ran + 1\nWAITINPUT()"));
  std::vector<std::string> files = {"C:\\data\\one.bmp", "C:\\data\\two words.tif", std::string(300, 'x') + ".png"};
  w.send(WM_DROPFILES, WPARAM(makeDropHandle(files)));
  EXPECT_EQ(w.number("ran"), 0);  // not enabled
  EXPECT_TRUE(dropState.dropList.empty());
  // The test sets the fields directly. The label is stored as a position in the script, so it is
  // looked up only after start has loaded the text.
  dropState.enabled = true;
  dropState.label = labelNamedBy("DROPPED")->position;
  w.send(WM_DROPFILES, WPARAM(makeDropHandle(files)));
  EXPECT_EQ(w.number("ran"), 1);
  EXPECT_EQ(dropState.dropList, files[0] + " " + files[1] + " " + files[2]);
}

// The close messages carry the window to destroy in wParam. Destroying a secondary window normally
// ends the program, so the guard has to hold that off during the call.
TEST_F(EventRouting, PrivateMessagesForCaptionAndGuardedDestroy) {
  ASSERT_TRUE(w.start("WAITINPUT()"));
  w.send(kDropCountMessage, 3);
  char caption[64] = "";
  GetWindowTextA(w.window(), caption, sizeof caption);
  EXPECT_STREQ(caption, "DropFiles - 3 image(s) to load.");

  for (UINT message : {kCloseToolWindowMessage, kCloseHistogramMessage, kCloseImageWindowMessage}) {
    HWND secondary = CreateWindowExA(0, kHistogramClass, "h", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                     appInstance, nullptr);
    ASSERT_NE(secondary, nullptr);
    w.send(message, WPARAM(secondary));
    EXPECT_FALSE(IsWindow(secondary));
    // The guard must be back at zero, or the next ordinary destruction would be taken for a
    // guarded one and the program would not end.
    EXPECT_EQ(secondaryCloseGuard, 0);
    MSG quit;
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << message;
  }
}

// After the answer No the key press is not lost: VK_CANCEL is 3, which is the code the script has
// bound, so L runs.
TEST_F(EventRouting, CtrlBreakAsksAndNoOffersTheKeyToTheScript) {
  ASSERT_TRUE(w.start("ran = 0\nSETKEYBOARD(3, L)\nWAITINPUT()\nL:\nran = 1\nWAITINPUT()"));
  // The reply is queued first because the question is asked and answered within the send. The
  // expected style makes the second button, No, the default.
  w.host().replies.push_back(kIdNo);
  w.send(WM_KEYDOWN, VK_CANCEL);
  ASSERT_EQ(w.boxes().size(), 1u);
  EXPECT_EQ(w.boxes()[0].text, "Are you sure you want to end this Windows application?");
  EXPECT_EQ(w.boxes()[0].caption, w.title());
  EXPECT_EQ(w.boxes()[0].style, kMbYesNo | kMbIconWarning | kMbDefButton2);
  EXPECT_TRUE(IsWindow(w.window()));
  EXPECT_EQ(w.number("ran"), 1);
}

TEST_F(EventRouting, CtrlBreakConfirmedDestroysTheWindowAndEndsTheProgram) {
  ASSERT_TRUE(w.start("WAITINPUT()"));
  // A secondary window stands in for the main one: its destruction ends
  // the program just the same.
  HWND window = CreateWindowExA(0, kToolWindowClass, "t", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                appInstance, nullptr);
  ASSERT_NE(window, nullptr);
  w.host().replies.push_back(kIdYes);
  SendMessageA(window, WM_KEYDOWN, VK_CANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  MSG quit;
  // Removes the quit message from the thread's queue as well as finding it; left there, it would
  // reach the message loops of later tests.
  EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(scriptBuffer, nullptr);  // the shutdown release ran
}

// A host that ends the script as the program does: by destroying the main
// window, whose WM_DESTROY releases everything.
class EndingHost : public TestHost {
 public:
  void destroyMainWindow() override { DestroyWindow(mainWindow); }
};

// TESTMODAL lets a second run start inside the first. That run continues at END, which destroys
// the window and releases the script. When TESTMODAL returns, the outer run has no script left and
// must stop before DEBUGMSGBOX, whose box would show up in the host.
TEST_F(EventRouting, ARunInsideADialogThatEndsTheScriptStopsTheOuterRun) {
  EndingHost ending;
  ASSERT_TRUE(w.start("TESTMODAL\nEND\nDEBUGMSGBOX(\"the outer run went on\")"));
  EXPECT_FALSE(IsWindow(w.window()));
  EXPECT_EQ(scriptBuffer, nullptr);
  EXPECT_TRUE(ending.boxes.empty());
  EXPECT_EQ(drawSurfaces.useCount, 0);
}

// Records what the plugged-in resolvers and updaters were offered.
struct Offered {
  std::vector<std::string> calls;
} offered;

// Knows one item only. For 1005 it moves the cursor to MENU and answers true; false leaves the
// cursor alone, and the script goes on behind its WAITINPUT.
bool menuResolver(int id) {
  offered.calls.push_back("menu " + std::to_string(id));
  if (id != 1005) return false;
  scriptCursor = labelNamedBy("MENU")->position;
  return true;
}
bool toolbarResolver(int id) {
  offered.calls.push_back("toolbar " + std::to_string(id));
  return false;
}
// position is the index of the tool window in windowState.toolWindows, counted from 0.
bool toolWindowResolver(int position, int id) {
  offered.calls.push_back("tool " + std::to_string(position) + " " + std::to_string(id));
  return false;
}
// viaNotify tells the two routes apart: 0 when the change came as WM_COMMAND, 1 when it came as
// WM_NOTIFY.
void editUpdater(WPARAM wParam, LPARAM, int viaNotify) {
  offered.calls.push_back("edit " + std::to_string(LOWORD(wParam)) + " " + std::to_string(viaNotify));
}
void comboUpdater(WPARAM wParam, LPARAM, int viaNotify) {
  offered.calls.push_back("combo " + std::to_string(LOWORD(wParam)) + " " + std::to_string(viaNotify));
}
bool scrollResolver(WPARAM wParam, HWND) {
  offered.calls.push_back("scroll " + std::to_string(LOWORD(wParam)));
  return false;
}
// Returns a value the window procedure would hardly produce itself, so the test can see that the
// result is handed back to the sender.
LRESULT toolbarNotifier(HWND, WPARAM wParam, LPARAM) {
  offered.calls.push_back("notify " + std::to_string(wParam));
  return 77;
}

// The owner depends on the control's handle, the identifier and the notification code together.
// Each row checks which hook was offered the message and whether the script ran.
TEST_F(EventRouting, CommandsAndNotificationsGoToTheOwnerOfTheirRange) {
  // Starts from empty hooks, so only the recorders installed below can be called.
  eventHooks = {};
  eventHooks.resolveMenuItem = menuResolver;
  eventHooks.resolveToolbarButton = toolbarResolver;
  eventHooks.resolveToolWindowButton = toolWindowResolver;
  eventHooks.updateEditControl = editUpdater;
  eventHooks.updateComboBox = comboUpdater;
  eventHooks.resolveScroll = scrollResolver;
  eventHooks.toolbarNotification = toolbarNotifier;
  HWND toolbar = HWND(0x1234), toolWindowBar = HWND(0x5678), control = HWND(0x9abc);
  windowState.mainToolbar = toolbar;
  windowState.editNotify = windowState.comboNotify = true;
  // Every path ends in L, which counts the run. An unresolved event continues behind the
  // WAITINPUT, where GOTO L leads back to it; menu item 1005 enters through MENU first.
  ASSERT_TRUE(w.start("runs = 0\nWAITINPUT()\nrun = 1\nL:\nruns = runs + 1\nWAITINPUT()\nGOTO L\n"
                      "MENU:\nmenu = 1\nGOTO L"));
  struct Case {
    WPARAM wParam;
    LPARAM lParam;
    const char* offered;  // empty: nothing offered
    // Edit and combo changes go to their updaters without resuming the script, so the count stays
    // at 2. Focus notifications from the same controls are not offered to anyone.
    int runs;             // the script's run count afterwards
  } commands[] = {
      {MAKEWPARAM(1005, 0), 0, "menu 1005", 1},
      {MAKEWPARAM(7, 0), LPARAM(toolbar), "toolbar 7", 2},
      {MAKEWPARAM(31005, EN_CHANGE), LPARAM(control), "edit 31005 0", 2},
      {MAKEWPARAM(31005, EN_SETFOCUS), LPARAM(control), "", 2},
      {MAKEWPARAM(34002, CBN_SELCHANGE), LPARAM(control), "combo 34002 0", 2},
      {MAKEWPARAM(34002, CBN_SETFOCUS), LPARAM(control), "", 2},
      {MAKEWPARAM(5, 0), LPARAM(control), "menu 5", 3},  // no tool windows yet
  };
  for (const Case& c : commands) {
    offered.calls.clear();
    w.send(WM_COMMAND, c.wParam, c.lParam);
    EXPECT_EQ(offered.calls, c.offered[0] ? std::vector<std::string>{c.offered} : std::vector<std::string>{})
        << c.offered;
    EXPECT_EQ(w.number("runs"), c.runs) << c.offered;
  }
  EXPECT_EQ(w.number("menu"), 1);

  // The toolbar handle sits in the second entry, so position 1 is expected. Once tool windows
  // exist, command 9 without a control handle is offered to no hook.
  windowState.toolWindows = {{HWND(0x1111), HWND(0x2222)}, {HWND(0x3333), toolWindowBar}};
  offered.calls.clear();
  w.send(WM_COMMAND, MAKEWPARAM(9, 0), LPARAM(toolWindowBar));
  w.send(WM_COMMAND, MAKEWPARAM(9, 0), 0);
  EXPECT_EQ(offered.calls, std::vector<std::string>{"tool 1 9"});

  NMHDR header = {control, 0, UINT(-200)};
  struct Notification {
    WPARAM id;
    const char* offered;
    LRESULT result;
  } notifications[] = {
      {5, "notify 5", 77}, {31002, "edit 31002 1", 0}, {32500, "", 0}, {33500, "", 0}, {34005, "combo 34005 1", 0},
  };
  for (const Notification& n : notifications) {
    offered.calls.clear();
    EXPECT_EQ(w.send(WM_NOTIFY, n.id, LPARAM(&header)), n.result) << n.id;
    EXPECT_EQ(offered.calls, n.offered[0] ? std::vector<std::string>{n.offered} : std::vector<std::string>{})
        << n.id;
  }
  // The same identifier, 32500, was offered to nobody under the previous code and now reaches the
  // toolbar hook, so the code takes part in the choice.
  header.code = 5;
  offered.calls.clear();
  EXPECT_EQ(w.send(WM_NOTIFY, 32500, LPARAM(&header)), 77);

  offered.calls.clear();
  w.send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), LPARAM(control));
  w.send(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), LPARAM(control));
  w.send(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), LPARAM(control));
  w.send(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(control));
  // Four messages leave two records: the end of scrolling is dropped, and the thumb position, code
  // 4, appears once although it was sent both vertically and horizontally.
  EXPECT_EQ(offered.calls, (std::vector<std::string>{"scroll 4", "scroll 1"}));
}

std::vector<std::string> services;
void bitmapScroll(int code, HWND, int horizontal) {
  services.push_back("scroll " + std::to_string(code) + " " + std::to_string(horizontal));
}

// Only one slot of bitmapWindows is filled, so resizing and focusing the main window each produce
// a single scroll call.
TEST_F(EventRouting, RefreshFocusAndFrameClicksReachTheBitmapWindows) {
  eventHooks.scrollBitmapWindow = bitmapScroll;
  HWND bitmapWindow = CreateWindowExA(0, kBitmapWindowClass, "b", WS_OVERLAPPEDWINDOW, 0, 0, 80, 80, nullptr,
                                      nullptr, appInstance, nullptr);
  ASSERT_NE(bitmapWindow, nullptr);
  windowState.bitmapWindows[2] = bitmapWindow;
  ASSERT_TRUE(w.start("WAITINPUT()"));

  services.clear();
  w.send(WM_SIZE, SIZE_RESTORED, 0);
  w.send(WM_SETFOCUS);
  EXPECT_EQ(services, (std::vector<std::string>{"scroll 8 1", "scroll 8 1"}));

  // A click in a bitmap window's frame brings it up; beyond the frame codes
  // it is only passed on.
  // (Coming up also gives it the focus, which scrolls once more.)
  services.clear();
  SendMessageA(bitmapWindow, WM_NCLBUTTONDOWN, HTCLIENT, 0);
  EXPECT_FALSE(services.empty());
  EXPECT_TRUE(IsWindowVisible(bitmapWindow));  // shown as it comes up
  services.clear();
  SendMessageA(bitmapWindow, WM_NCRBUTTONUP, HTCLOSE, 0);
  EXPECT_TRUE(services.empty());
  // The slot is emptied before the window is destroyed, so the global list never holds the handle
  // of a dead window.
  windowState.bitmapWindows[2] = nullptr;
  DestroyWindow(bitmapWindow);
}

// Each axis is reported as (position * multiplier + offset) / divisor. The script gives offsets 5
// and -7, multipliers 2 and 3, and divisors 0 and 2.
TEST_F(EventRouting, MouseReportFormatsScaledPositionsInTheStatusWindow) {
  HWND status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, w.window(), nullptr,
                                appInstance, nullptr);
  ASSERT_NE(status, nullptr);
  windowState.statusWindow = status;
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nREPORTMOUSE(10, 10, 100, 100, 5, -7, 2, 3, 0, 2, NORGB)\nWAITINPUT()"));
  // SB_GETTEXT is not told the size of the buffer, so the buffer must be large enough for any
  // report. It starts empty in case nothing is written.
  auto statusText = [status] {
    char text[128] = "";
    SendMessageA(status, SB_GETTEXTA, 0, LPARAM(text));
    return std::string(text);
  };
  w.send(WM_MOUSEMOVE, 0, at(20, 30));
  EXPECT_EQ(statusText(), "XY:(45,41)");  // (5 + 40) / 1, (90 - 7) / 2
  w.send(WM_MOUSEMOVE, 0, at(100, 100));   // the bounds are inside
  EXPECT_EQ(statusText(), "XY:(205,146)");
  // One pixel past the right bound clears the text; the old position does not stay on display.
  w.send(WM_MOUSEMOVE, 0, at(101, 50));
  EXPECT_EQ(statusText(), "");
  // The script's divisor of 0 is stored as 1, which keeps the division defined.
  EXPECT_EQ(mouseReport.xDivisor, 1);

  mouseReport.reportColour = true;
  EXPECT_EQ(mouseReportText(10, 10, RGB(1, 2, 3)), "XY:(25,11) RGB:(1,2,3)");
  mouseReport.xMultiplier = -1;
  // A negative multiplier gives a mirrored axis: 11 * -1 + 5 = -6.
  EXPECT_EQ(mouseReportText(11, 10, 0), "XY:(-6,11) RGB:(0,0,0)");
  DestroyWindow(status);
}

// The button press sets the starting point and each move draws a line from the last point, so the
// strokes run from (10, 20) to (40, 20) and on to (40, 50). The pixels tested lie halfway along
// them.
TEST_F(EventRouting, FreehandDrawingFollowsTheLeftButtonOnTheChosenSurfaces) {
  ASSERT_TRUE(w.start("USECOORDINATES(PIXEL)\nUSEPEN(SOLID, 1, 255, 0, 0)\nSETDRAWMOUSE(BACKGND)\nWAITINPUT()\n"
                      "FORE:\nSETDRAWMOUSE(FOREGND)\nWAITINPUT()"));
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 20));
  w.send(WM_MOUSEMOVE, MK_LBUTTON, at(40, 20));
  w.send(WM_MOUSEMOVE, MK_LBUTTON, at(40, 50));
  w.send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, at(80, 50));  // not the left button alone
  // Each stroke has to give back the surfaces it took; a count above zero would mean one is still
  // in use.
  EXPECT_EQ(drawSurfaces.useCount, 0);
  EXPECT_EQ(w.backingPixel(25, 20), RGB(255, 0, 0));
  EXPECT_EQ(w.backingPixel(40, 35), RGB(255, 0, 0));
  // This pixel lies on the line to (80, 50), which must not be drawn because Shift was held.
  EXPECT_EQ(w.backingPixel(60, 50), RGB(255, 255, 255));
  // Loading the same cursor resource again yields the same shared handle, so the handles can be
  // compared directly.
  EXPECT_EQ(drawingState.cursor, LoadCursorA(appInstance, "DRAWMOUSE"));

  scriptCursor = labelNamedBy("FORE")->position;
  w.send(kRunMessage);
  w.send(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 80));
  w.send(WM_MOUSEMOVE, MK_LBUTTON, at(60, 80));
  // With FOREGND alone the stroke goes to the window only, so the backing surface keeps its white
  // pixel at the middle of the line.
  EXPECT_EQ(w.backingPixel(30, 80), RGB(255, 255, 255));
}

}  // namespace
}  // namespace qrn::testing
