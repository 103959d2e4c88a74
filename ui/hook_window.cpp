/*
 * Runs a hidden window on a thread of its own and turns the WM_COPYDATA records it receives into a
 * wake-up for the keystroke sender. On the wait message the window's thread takes the HookMutex;
 * each later record is decoded, kept in lastHookRecord and given to the watcher that
 * hookWatch.mode selects, and a watcher that answers true makes the thread release the mutex. A
 * mutex can be released only by the thread that holds it, which is why both waiting and releasing
 * go through this window's messages. The watchers keep their progress between records in
 * hookWatch.
 */
#include "ui/hook_window.h"

#include "shell/win32_app.h"

namespace qrn {

HWND hookWindow = nullptr;
volatile LONG hookDispatchEnabled = 1;
HANDLE hookMutex = nullptr;
HookRecord lastHookRecord = {};
HookWatch hookWatch = {};

namespace {

constexpr const char* kHookClass = "QuarnHookClass";
HANDLE hookThread = nullptr;
HANDLE hookWindowReady = nullptr;

// Must run on the hook thread, the one that acquired the mutex in kHookWaitMessage; from another
// thread ReleaseMutex fails and changes nothing.
void releaseHookMutex() {
  if (hookMutex) ReleaseMutex(hookMutex);
}

// WM_MENUSELECT reports a closed menu with all flag bits set and no menu handle, so wParam is
// 0xFFFF0000 and lParam is 0.
bool closedMenu(const HookRecord& r) { return LOWORD(r.wParam) == 0 && HIWORD(r.wParam) == 0xFFFF && r.lParam == 0; }
bool fromTargetWithoutArguments(const HookRecord& r) {
  return r.sender == hookWatch.target && r.wParam == 0 && r.lParam == 0;
}

// Watcher 1: the target loses the focus to one of its children, or is
// replaced by a newly created window.
bool watchFocusChange(const HookRecord& r) {
  switch (r.message) {
    case WM_ACTIVATEAPP:
      // wParam 0 means the application is being deactivated. This only arms the WM_KILLFOCUS case,
      // which ignores focus losses that come before it.
      if (r.sender == hookWatch.target && r.wParam == 0) hookWatch.deactivated = true;
      return false;
    case WM_KILLFOCUS:
      // wParam 0 means no window of that thread receives the focus. With the target's application
      // already deactivated, the sender is the child that held the focus, and it is kept as
      // focusWindow.
      if (!hookWatch.deactivated || r.wParam != 0 || r.lParam != 0 || !IsChild(hookWatch.target, r.sender))
        return false;
      hookWatch.focusWindow = r.sender;
      hookWatch.deactivated = false;
      hookWatch.done = true;
      return true;
    case WM_DESTROY:
      if (fromTargetWithoutArguments(r)) hookWatch.armedForCreation = true;
      return false;
    case WM_NCCREATE:
      if (!hookWatch.armedForCreation) return false;
      // The first window created after the target's WM_DESTROY takes over as the target, so later
      // records are compared with the new handle.
      hookWatch.target = r.sender;
      hookWatch.armedForCreation = false;
      return true;
    default:
      return false;
  }
}

// Watcher 2: a menu opens, or the target gives way to a new window.
bool watchMenuOrNewWindow(const HookRecord& r) {
  ++hookWatch.eventCount;
  switch (r.message) {
    case WM_INITMENUPOPUP:
      hookWatch.menuOpen = true;
      return true;
    case WM_CANCELMODE:
      if (fromTargetWithoutArguments(r)) hookWatch.armedForCreation = true;
      return false;
    case WM_NCCREATE:
      if (!hookWatch.armedForCreation) return false;
      hookWatch.resultWindow = r.sender;
      hookWatch.menuOpen = false;
      return true;
    case WM_MENUSELECT:
      if (closedMenu(r)) hookWatch.menuOpen = false;
      return false;
    default:
      // Gives up waiting after many unrelated records. The count is tested only for messages
      // without a case of their own: if record 150 is a WM_MENUSELECT, the watcher finishes at the
      // next unlisted message instead.
      return hookWatch.eventCount >= 150;
  }
}

// Watcher 3: whatever the key caused: a new window, a focus move, an
// activation, a menu, or the target going idle in a modal loop.
bool watchAnyReaction(const HookRecord& r) {
  ++hookWatch.eventCount;
  switch (r.message) {
    case WM_NCCREATE:
      if (!hookWatch.armedForCreation) return false;
      hookWatch.resultWindow = r.sender;
      return true;
    case WM_KILLFOCUS:
      // wParam names the window that gains the focus. A move back to the target itself is no
      // reaction, and neither is a loss reported by a window other than the remembered one.
      if (r.sender != hookWatch.focusWindow || HWND(uintptr_t(r.wParam)) == hookWatch.target) return false;
      hookWatch.focusWindow = HWND(uintptr_t(r.wParam));
      return true;
    case WM_ACTIVATE:
      if (r.sender == hookWatch.target && r.wParam == 0) {
        // For a deactivated target lParam is the window being activated, which becomes the result.
        // Handles travel as 32-bit words and are widened through uintptr_t.
        hookWatch.resultWindow = HWND(uintptr_t(r.lParam));
        hookWatch.armedForCreation = true;
        return true;
      }
      hookWatch.lastWindowSeen = r.sender;
      return false;
    case WM_DESTROY:
    case WM_CANCELMODE:
      if (fromTargetWithoutArguments(r)) {
        hookWatch.armedForCreation = true;
        // No new window is known yet, so the last one seen in an activation record stands in until
        // a WM_NCCREATE replaces it.
        hookWatch.resultWindow = hookWatch.lastWindowSeen;
      }
      return false;
    case WM_INITMENUPOPUP:
      hookWatch.menuOpen = true;
      return true;
    case WM_MENUSELECT:
      if (closedMenu(r)) hookWatch.menuOpen = false;
      return false;
    case WM_ENTERIDLE:
      // lParam is the dialog box, or the window owning the menu, that has gone idle; idling
      // elsewhere does not count.
      return HWND(uintptr_t(r.lParam)) == hookWatch.target;
    default:
      return hookWatch.eventCount >= 300;
  }
}

LRESULT onHookCopyData(const COPYDATASTRUCT* data, HWND sender) {
  HookRecord record = {sender, uint32_t(data->dwData), 0, 0};
  // The payload is two 32-bit words, wParam then lParam. With fewer than 8 bytes both stay 0,
  // which the watchers read as a message without arguments.
  if (data->lpData && data->cbData >= 8) {
    const auto* words = static_cast<const uint32_t*>(data->lpData);
    record.wParam = words[0];
    record.lParam = words[1];
  }
  lastHookRecord = record;
  if (watchHookRecord(record)) releaseHookMutex();
  return 1;
}

LRESULT CALLBACK HookWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      hookDispatchEnabled = 0;
      break;
    case kHookWaitMessage:
      // Blocks this thread until the mutex is free and then keeps it, so whoever waits for it next
      // is held until a watcher or kHookReleaseMessage lets go.
      if (hookMutex) WaitForSingleObject(hookMutex, INFINITE);
      return 0;
    case kHookReleaseMessage:
      releaseHookMutex();
      return 0;
    case WM_COPYDATA:
      return onHookCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam), HWND(wParam));
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI hookThreadMain(LPVOID) {
  HWND window = CreateWindowExA(0, kHookClass, "QuarnHookWindow", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr,
                                nullptr, appInstance, nullptr);
  hookWindow = window;
  // Signalled even when creation failed, so startHookWindow does not sit out its five seconds.
  SetEvent(hookWindowReady);
  if (!window) return 0;
  MSG msg;
  // The result is 0 for WM_QUIT and -1 for an error such as a window handle that no longer exists;
  // both end the loop.
  while (GetMessageA(&msg, window, 0, 0) > 0) {
    if (!hookDispatchEnabled) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  hookWindow = nullptr;
  return 0;
}

}  // namespace

bool watchHookRecord(const HookRecord& record) {
  switch (hookWatch.mode) {
    case 1: return watchFocusChange(record);
    case 2: return watchMenuOrNewWindow(record);
    case 3: return watchAnyReaction(record);
    default: return false;
  }
}

// True means that the class is registered and the thread was started; hookWindow is null if the
// window could not be created.
bool startHookWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HookWindowProc;
  wc.cbWndExtra = 2;  // 16-bit word: 1 while a hook is installed
  wc.hInstance = appInstance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kHookClass;
  if (!RegisterClassA(&wc)) return false;
  hookWindowReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!hookWindowReady) return false;
  hookThread = CreateThread(nullptr, 0, hookThreadMain, nullptr, 0, nullptr);
  if (!hookThread) {
    CloseHandle(hookWindowReady);
    hookWindowReady = nullptr;
    return false;
  }
  // Keystroke sending must find the window as soon as the script runs.
  WaitForSingleObject(hookWindowReady, 5000);
  return true;
}

void stopHookWindow() {
  if (!hookThread) return;
  // DefWindowProc answers WM_CLOSE by destroying the window on its own thread, and WM_DESTROY then
  // posts the quit message. The timeout keeps shutdown from hanging when that thread is blocked on
  // the mutex.
  if (hookWindow) SendMessageTimeoutA(hookWindow, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
  WaitForSingleObject(hookThread, 2000);
  CloseHandle(hookThread);
  hookThread = nullptr;
  CloseHandle(hookWindowReady);
  hookWindowReady = nullptr;
}

}  // namespace qrn
