/*
 * Checks the hidden window that receives forwarded window messages, and the watcher that decides
 * from each record whether a wait is over. The first test starts the real window, sends it a
 * WM_COPYDATA record and stops it again. The others call the watcher directly with made-up
 * handles. All of them share the global hookWatch, which each test clears before use.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "shell/startup.h"
#include "shell/win32_app.h"
#include "ui/hook_window.h"

namespace qrn {
namespace {

TEST(HookWindow, RunsOnItsOwnThreadAndStoresForwardedRecords) {
  installWin32Host(GetModuleHandleA(nullptr));
  ASSERT_TRUE(startHookWindow());
  ASSERT_NE(hookWindow, nullptr);
  // Other copies of the program have hook windows too: look at this one.
  HWND window = hookWindow;
  char className[32] = "", title[32] = "";
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(className, "QuarnHookClass");
  EXPECT_STREQ(title, "QuarnHookWindow");
  DWORD process = 0;
  EXPECT_NE(GetWindowThreadProcessId(window, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
  EXPECT_FALSE(IsWindowVisible(hookWindow));

  hookWatch = {};
  uint32_t words[2] = {0x11, 0x22};
  // The forwarded message number travels in dwData and its two parameters as 32-bit words in the
  // data; the sending window is the WPARAM of WM_COPYDATA.
  COPYDATASTRUCT data = {WM_KILLFOCUS, sizeof words, words};
  HWND sender = GetDesktopWindow();
  // SendMessageA waits until the window's thread has handled the message, so lastHookRecord can be
  // read right after it.
  EXPECT_EQ(SendMessageA(hookWindow, WM_COPYDATA, WPARAM(sender), LPARAM(&data)), 1);
  EXPECT_EQ(lastHookRecord.sender, sender);
  EXPECT_EQ(lastHookRecord.message, uint32_t(WM_KILLFOCUS));
  EXPECT_EQ(lastHookRecord.wParam, 0x11u);
  EXPECT_EQ(lastHookRecord.lParam, 0x22u);

  stopHookWindow();
  EXPECT_EQ(hookWindow, nullptr);
  EXPECT_FALSE(IsWindow(window));
}

HWND fakeWindow(uintptr_t value) { return reinterpret_cast<HWND>(value); }

TEST(HookWatchers, ReleaseOnlyOnTheirEvents) {
  HWND target = fakeWindow(0x100), other = fakeWindow(0x200);
  struct Case {
    const char* what;
    LONG mode;
    bool armed;
    HookRecord record;
    bool releases;
  } cases[] = {
      {"mode 0 watches nothing", 0, true, {other, WM_NCCREATE, 0, 0}, false},
      {"1: new window after target destroyed", 1, true, {other, WM_NCCREATE, 0, 0}, true},
      {"1: creation not armed", 1, false, {other, WM_NCCREATE, 0, 0}, false},
      {"1: target destroyed arms", 1, false, {target, WM_DESTROY, 0, 0}, false},
      {"2: menu opens", 2, false, {other, WM_INITMENUPOPUP, 0, 0}, true},
      {"2: new window when armed", 2, true, {other, WM_NCCREATE, 0, 0}, true},
      {"2: unlisted code early", 2, false, {other, WM_MOUSEMOVE, 0, 0}, false},
      {"3: target deactivated", 3, false, {target, WM_ACTIVATE, 0, 0x300}, true},
      {"3: other window activated", 3, false, {other, WM_ACTIVATE, 0, 0}, false},
      {"3: target idles in a modal loop", 3, false, {other, WM_ENTERIDLE, 0, 0x100}, true},
  };
  for (const Case& c : cases) {
    // The watcher changes this state as it runs, for example by arming itself, so each case starts
    // from a cleared one.
    hookWatch = {};
    hookWatch.mode = c.mode;
    hookWatch.target = target;
    hookWatch.armedForCreation = c.armed;
    EXPECT_EQ(watchHookRecord(c.record), c.releases) << c.what;
  }
}

TEST(HookWatchers, StateChangesAndCounterLimits) {
  HWND target = fakeWindow(0x100), child = fakeWindow(0x300);
  hookWatch = {};
  hookWatch.mode = 3;
  hookWatch.target = target;
  // WM_ACTIVATE with a zero wParam means the target loses activation, and lParam names the window
  // gaining it, which becomes the result window.
  EXPECT_TRUE(watchHookRecord({target, WM_ACTIVATE, 0, uint32_t(uintptr_t(child))}));
  EXPECT_EQ(hookWatch.resultWindow, child);
  EXPECT_TRUE(hookWatch.armedForCreation);

  hookWatch = {};
  hookWatch.mode = 2;
  hookWatch.target = target;
  int releasedAt = 0;
  // In mode 2 an unlisted message does not release at once but counts, and the 150th releases. The
  // bound of 200 ends the loop if no release comes.
  for (int i = 1; i <= 200 && !releasedAt; ++i)
    if (watchHookRecord({child, WM_MOUSEMOVE, 0, 0})) releasedAt = i;
  EXPECT_EQ(releasedAt, 150);

  hookWatch = {};
  hookWatch.mode = 2;
  hookWatch.menuOpen = true;
  // A high word of 0xFFFF with a zero lParam is how Windows reports a closed menu: the flag is
  // cleared, but the wait continues.
  EXPECT_FALSE(watchHookRecord({child, WM_MENUSELECT, 0xFFFF0000u, 0}));
  EXPECT_FALSE(hookWatch.menuOpen);
}

}  // namespace
}  // namespace qrn
