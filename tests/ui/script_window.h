// In-process tests of the window procedure and the drawing state under
// Wine: a real main window and BackingBitmap, the real command tables, the
// dispatch loop entered as RunMessage would enter it, and window messages
// sent to the window as the system would send them.  Message boxes go to
// the TestHost and the script's end is recorded, not acted on.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "interp/commands.h"
#include "tests/interp/interpreter.h"

namespace qrn::testing {

// Installs the portable and Win32 command tables plus `extra` (once per
// process; later calls must pass the same sets) and the drawing hooks.
void installWindowTables(const std::vector<CommandSet>& extra = {});

class ScriptWindow {
 public:
  ScriptWindow();
  ~ScriptWindow();
  ScriptWindow(const ScriptWindow&) = delete;
  ScriptWindow& operator=(const ScriptWindow&) = delete;

  // Loads `text` and runs it until it waits or ends; false when the
  // pre-scan failed.
  bool start(const std::string& text);
  bool ended() { return interpreter_.host().mainWindowDestroyed; }
  // Dispatches this thread's messages for `milliseconds`, or until the
  // script has ended when `untilEnded`.
  void pump(int milliseconds, bool untilEnded = false);
  bool pumpUntilEnded(int milliseconds = 5000) {
    pump(milliseconds, true);
    return ended();
  }

  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(window_, message, wParam, lParam);
  }

  int32_t number(const std::string& name) const { return interpreter_.number(name); }
  std::string text(const std::string& name) const { return interpreter_.text(name); }
  const std::vector<RecordedBox>& boxes() { return interpreter_.host().boxes; }
  TestHost& host() { return interpreter_.host(); }
  HWND window() const { return window_; }
  const std::string& title() const { return title_; }

  // Pixels of the two surfaces, read while the script holds no context.
  COLORREF backingPixel(int x, int y) const;
  COLORREF windowPixel(int x, int y) const;
  void fillBacking(COLORREF colour);

 private:
  Interpreter interpreter_;
  std::string title_;
  HWND window_;
};

// A zero-filled in-memory drop handle naming `files`.
HGLOBAL makeDropHandle(const std::vector<std::string>& files);

}  // namespace qrn::testing
