// The watchers' rows not covered with the hook window itself: focus moves
// between real windows, the state they leave for the keystroke sender, and
// the counter that only unlisted codes obey.
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/hook_window.h"

namespace qrn {
namespace {

// Made-up handles serve the tests that need no system relation between windows. The first test
// creates real ones, since a parent and its child must exist as such.
HWND fake(uintptr_t value) { return reinterpret_cast<HWND>(value); }
// A window handle carries its value in the low 32 bits even on 64-bit Windows, so this narrowing
// loses nothing.
uint32_t word(HWND window) { return uint32_t(uintptr_t(window)); }

// The order of the records matters here. The child's loss of focus releases the watcher only after
// the target has received WM_ACTIVATEAPP with zero, and only when no window is named as gaining
// the focus. Each rejected record breaks one of these conditions.
TEST(HookWatcherRows, FocusWatcherReleasesWhenAChildOfTheDeactivatedTargetLosesTheFocus) {
  HWND target = CreateWindowExA(0, "STATIC", "target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "STATIC", "child", WS_CHILD, 0, 0, 5, 5, target, nullptr, nullptr, nullptr);
  HWND stranger = CreateWindowExA(0, "STATIC", "s", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(target && child && stranger);
  // hookWatch is shared by the tests, so each one resets it before setting the fields it needs.
  hookWatch = {};
  hookWatch.mode = 1;
  hookWatch.target = target;
  EXPECT_FALSE(watchHookRecord({child, WM_KILLFOCUS, 0, 0}));  // not deactivated yet
  EXPECT_FALSE(watchHookRecord({stranger, WM_ACTIVATEAPP, 0, 0}));
  EXPECT_FALSE(hookWatch.deactivated);
  EXPECT_FALSE(watchHookRecord({target, WM_ACTIVATEAPP, 0, 0}));
  EXPECT_TRUE(hookWatch.deactivated);
  EXPECT_FALSE(watchHookRecord({stranger, WM_KILLFOCUS, 0, 0}));  // not a child
  // A nonzero third field names the window gaining the focus, which is enough to refuse an
  // otherwise matching record.
  EXPECT_FALSE(watchHookRecord({child, WM_KILLFOCUS, word(stranger), 0}));
  EXPECT_TRUE(watchHookRecord({child, WM_KILLFOCUS, 0, 0}));
  EXPECT_EQ(hookWatch.focusWindow, child);
  EXPECT_FALSE(hookWatch.deactivated);
  EXPECT_TRUE(hookWatch.done);
  EXPECT_EQ(hookWatch.eventCount, 0u);  // watcher 1 counts nothing
  DestroyWindow(stranger);
  // Destroying the target also destroys its child window, so the child needs no call of its own.
  DestroyWindow(target);
}

TEST(HookWatcherRows, FocusWatcherFollowsTheTargetToItsReplacement) {
  HWND target = fake(0x100), fresh = fake(0x500);
  hookWatch = {};
  hookWatch.mode = 1;
  hookWatch.target = target;
  EXPECT_FALSE(watchHookRecord({target, WM_DESTROY, 1, 0}));  // with arguments: not the target's end
  EXPECT_FALSE(hookWatch.armedForCreation);
  // This record returns false but still changes state: it lets the creation in the next line
  // become the new target.
  EXPECT_FALSE(watchHookRecord({target, WM_DESTROY, 0, 0}));
  EXPECT_TRUE(watchHookRecord({fresh, WM_NCCREATE, 0, 0}));
  EXPECT_EQ(hookWatch.target, fresh);
  EXPECT_FALSE(hookWatch.armedForCreation);
}

TEST(HookWatcherRows, MenuWatcherArmsOnCancelModeAndTakesTheNewWindow) {
  HWND target = fake(0x100), dialog = fake(0x600);
  hookWatch = {};
  hookWatch.mode = 2;
  hookWatch.target = target;
  hookWatch.menuOpen = true;
  EXPECT_FALSE(watchHookRecord({dialog, WM_NCCREATE, 0, 0}));  // not armed
  EXPECT_FALSE(watchHookRecord({target, WM_CANCELMODE, 0, 0}));
  EXPECT_TRUE(hookWatch.armedForCreation);
  EXPECT_TRUE(watchHookRecord({dialog, WM_NCCREATE, 0, 0}));
  EXPECT_EQ(hookWatch.resultWindow, dialog);
  EXPECT_FALSE(hookWatch.menuOpen);
  // All three records above were counted: the refused creation, the cancel and the creation that
  // released.
  EXPECT_EQ(hookWatch.eventCount, 3u);
}

// The rows form one sequence and cannot be reordered: the focus window set by the second record
// and the window noted by WM_ACTIVATE are both used further down.
TEST(HookWatcherRows, AnyReactionWatcherRows) {
  HWND target = fake(0x100), focus = fake(0x200), next = fake(0x300), seen = fake(0x400);
  hookWatch = {};
  hookWatch.mode = 3;
  hookWatch.target = target;
  hookWatch.focusWindow = focus;
  EXPECT_FALSE(watchHookRecord({focus, WM_KILLFOCUS, word(target), 0}));  // back to the target
  EXPECT_TRUE(watchHookRecord({focus, WM_KILLFOCUS, word(next), 0}));
  EXPECT_EQ(hookWatch.focusWindow, next);
  EXPECT_FALSE(watchHookRecord({seen, WM_ACTIVATE, 1, 0}));
  EXPECT_EQ(hookWatch.lastWindowSeen, seen);
  EXPECT_FALSE(watchHookRecord({target, WM_CANCELMODE, 0, 0}));
  EXPECT_TRUE(hookWatch.armedForCreation);
  // The cancel turns the last window seen into the result, before any new window has been created.
  EXPECT_EQ(hookWatch.resultWindow, seen);
  EXPECT_TRUE(watchHookRecord({next, WM_INITMENUPOPUP, 0, 0}));
  EXPECT_TRUE(hookWatch.menuOpen);
  // Flags of 0xFFFF in the high word with a null menu handle are how Windows reports that a menu
  // has closed.
  EXPECT_FALSE(watchHookRecord({next, WM_MENUSELECT, 0xFFFF0000u, 0}));
  EXPECT_FALSE(hookWatch.menuOpen);
  EXPECT_FALSE(watchHookRecord({next, WM_ENTERIDLE, 0, word(next)}));
}

TEST(HookWatcherRows, OnlyUnlistedCodesReleaseOnTheCounter) {
  struct Case {
    LONG mode;
    uint32_t limit;
  } cases[] = {{2, 150}, {3, 300}};
  for (const Case& c : cases) {
    hookWatch = {};
    hookWatch.mode = c.mode;
    hookWatch.target = fake(0x100);
    // The count is already full, so the false result for WM_CANCELMODE shows that a listed code
    // ignores it, while the WM_PAINT after it releases.
    hookWatch.eventCount = c.limit;
    EXPECT_FALSE(watchHookRecord({fake(0x200), WM_CANCELMODE, 0, 0})) << c.mode;  // listed, condition fails
    EXPECT_TRUE(watchHookRecord({fake(0x200), WM_PAINT, 0, 0})) << c.mode;
    // With a limit of 150 the count starts at 148: the first paint brings it to 149 and is held,
    // the second brings it to 150 and releases.
    hookWatch.eventCount = c.limit - 2;
    EXPECT_FALSE(watchHookRecord({fake(0x200), WM_PAINT, 0, 0})) << c.mode;
    EXPECT_TRUE(watchHookRecord({fake(0x200), WM_PAINT, 0, 0})) << c.mode;
  }
}

}  // namespace
}  // namespace qrn
