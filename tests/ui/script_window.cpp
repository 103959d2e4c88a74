/*
 * Creates a real main window with its backing bitmap, runs scripts in it by pumping this thread's
 * messages, and reads pixels back from both surfaces. Command tables, drawing hooks, display
 * metrics and window classes are installed once per process; the constructor and destructor set up
 * and undo the per-window state. Much of that state is global, so two ScriptWindows must not be
 * alive together. A test constructs the window, calls start, and then pumps or sends messages to
 * move the script on.
 */
#include "tests/ui/script_window.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>

#include "draw/backing_bitmap.h"
#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "interp/args.h"
#include "interp/dispatch.h"
#include "shell/display_metrics.h"
#include "shell/startup.h"
#include "shell/win32_app.h"
#include "shell/win32_command_sets.h"
#include "shell/window_title.h"
#include "ui/event_bindings.h"
#include "ui/event_hooks.h"
#include "ui/main_window_proc.h"
#include "ui/mouse_tracking.h"
#include "ui/wait_commands.h"
#include "ui/window_classes.h"
#include "ui/window_state.h"

namespace qrn::testing {

void installWindowTables(const std::vector<CommandSet>& extra) {
  static bool installed = false;
  // Later calls return here and ignore `extra`. A test program with extra sets must therefore call
  // this before its first ScriptWindow, whose constructor passes none.
  if (installed) return;
  installPortableTables();
  std::vector<CommandSet> sets = win32CommandSets();
  sets.insert(sets.end(), extra.begin(), extra.end());
  std::string problem;
  if (!installCommandTables(sets, &problem)) throw std::runtime_error("command tables: " + problem);
  setDrawingHooks({beginDrawing, endDrawing});
  appInstance = GetModuleHandleA(nullptr);
  readDisplayMetrics();
  if (!registerWindowClasses()) throw std::runtime_error("window classes");
  // Set last, so that a throw above does not mark the tables as installed.
  installed = true;
}

namespace {
constexpr UINT_PTR kPollTimerId = 1;
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 300;
}  // namespace

ScriptWindow::ScriptWindow() {
  installWindowTables();
  // Titles are found across the whole Wine desktop: one per process.
  title_ = "Quarn - uitest-" + std::to_string(GetCurrentProcessId());
  windowTitle() = title_;
  if (!createBackingBitmap(displayMetrics.horzRes, displayMetrics.vertRes)) throw std::runtime_error("canvas");
  if (!createMainWindow()) throw std::runtime_error("main window");
  window_ = mainWindow;
  // GetPixel on a window's context fails where the window is covered, so the window is kept
  // topmost for windowPixel.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, kWindowWidth, kWindowHeight, SWP_SHOWWINDOW);
  // With no callback the ticks arrive as WM_TIMER, so they reach the window procedure only while
  // messages are dispatched.
  SetTimer(window_, kPollTimerId, 1, nullptr);
  pump(20);
}

ScriptWindow::~ScriptWindow() {
  KillTimer(window_, kPollTimerId);
  // Must come before the main window goes: that would destroy its child buttons too and leave dead
  // handles in windowState.buttons.
  destroyButtons();
  secondaryCloseGuard = 1;
  DestroyWindow(window_);
  secondaryCloseGuard = 0;
  mainWindow = nullptr;
  while (drawSurfaces.useCount > 0) endDrawing();
  resetDrawingState();
  resetMouseTracking();
  clearEventBindings();
  windowState = {};
  dropState = {};
  eventHooks = {};
  freeReceivedData();
  timedWaitArmed = false;
  coordinateMode = kMetricCoordinates;
  deleteBackingBitmap();
  // Messages still queued are removed without being dispatched, including a WM_QUIT, so the next
  // ScriptWindow on this thread does not receive them.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

bool ScriptWindow::start(const std::string& text) {
  return interpreter_.run(text);
}

void ScriptWindow::pump(int milliseconds, bool untilEnded) {
  DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32.
  while (GetTickCount() - start < DWORD(milliseconds)) {
    // Tested once per round, so the queue is emptied before an end reached during dispatch is
    // noticed.
    if (untilEnded && ended()) return;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(1);
  }
}

COLORREF ScriptWindow::backingPixel(int x, int y) const {
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, backingBitmap);
  COLORREF colour = GetPixel(memory, x, y);
  // The bitmap can be selected into only one context at a time, so it is released here for the
  // script's next drawing.
  SelectObject(memory, previous);
  DeleteDC(memory);
  return colour;
}

COLORREF ScriptWindow::windowPixel(int x, int y) const {
  HDC dc = GetDC(window_);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window_, dc);
  return colour;
}

// Changes only the bitmap; the window keeps its old pixels until something copies the bitmap to
// it.
void ScriptWindow::fillBacking(COLORREF colour) {
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, backingBitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all = {0, 0, backingWidth, backingHeight};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

HGLOBAL makeDropHandle(const std::vector<std::string>& files) {
  // The extra byte is the empty name that ends the list. For "a" and "bc" the names take 2 + 3
  // bytes and the block is the header plus 6; zero-filling supplies the final terminator.
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& f : files) size += f.size() + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = FALSE;
  char* names = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
  for (const std::string& f : files) {
    std::memcpy(names, f.c_str(), f.size() + 1);
    names += f.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

}  // namespace qrn::testing
