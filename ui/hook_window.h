// The hidden HookWindow and its thread.  Keystroke sending installs a
// system-wide hook whose library forwards what it sees in another
// application to this window as WM_COPYDATA; the watchers decide when the
// awaited event has happened and give up the HookMutex so the sender goes on.
#pragma once
#include <windows.h>

#include <cstdint>

namespace qrn {

constexpr UINT kHookWaitMessage = WM_USER + 51;     // UM_HOOKWAIT
constexpr UINT kHookReleaseMessage = WM_USER + 52;  // UM_HOOKRELEASE

struct HookRecord {
  HWND sender;
  uint32_t message;
  uint32_t wParam;
  uint32_t lParam;
};

// Words shared with the keystroke sender; it writes them before arming a
// watcher and reads them after acquiring the HookMutex.
struct HookWatch {
  volatile LONG mode;  // 0 none, 1, 2 or 3
  HWND target;
  bool armedForCreation;
  bool deactivated;
  HWND focusWindow;
  HWND resultWindow;
  HWND lastWindowSeen;
  bool menuOpen;
  bool done;
  uint32_t eventCount;
};

extern HWND hookWindow;
extern volatile LONG hookDispatchEnabled;
extern HANDLE hookMutex;  // created by the keystroke sender while it runs
extern HookRecord lastHookRecord;
extern HookWatch hookWatch;

// Registers "QuarnHookClass" and starts the thread that creates the window.
bool startHookWindow();
// Destroys the window on its own thread and waits for the thread to end.
void stopHookWindow();

// Applies one record to the watcher of the current mode; true when the
// watcher released the HookMutex.
bool watchHookRecord(const HookRecord& record);

}  // namespace qrn
