#include "ui/wait_commands.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "interp/args.h"
#include "interp/dispatch.h"
#include "interp/variables.h"
#include "shell/errors.h"
#include "shell/win32_app.h"
#include "ui/window_state.h"

namespace qrn {

TimedWait timedWait = {0, 1};

bool timedWaitExpired(uint32_t now) { return timedWaitArmed && now - timedWait.startTick >= timedWait.timeout; }

namespace {

constexpr int kMessageNegativeNumber = 53;

// WAITINPUT ( ) waits for an event; WAITINPUT ( t ) also continues by
// itself after t milliseconds.  Either way the dispatch loop then returns.
int waitInputCommand() {
  if (!skipBlanksAndComments() || !expectOpen() || !skipBlanksAndComments()) return 0;
  if (*scriptCursor == ')') {
    ++scriptCursor;
    timedWaitArmed = false;
    return 1;
  }
  clearErrorMessage();
  int32_t timeout = readIntegerValue();
  if (errorPending()) return 0;
  if (timeout < 0) {
    recordError(kMessageNegativeNumber, scriptCursor);
    return 0;
  }
  if (!skipBlanksAndComments() || !expectClose()) return 0;
  timedWait.timeout = timeout == 0 ? 1 : uint32_t(timeout);
  timedWait.startTick = GetTickCount();
  timedWaitArmed = true;
  return 1;
}

HWND findTopLevelWindow(const char* title) { return FindWindowA(nullptr, title); }

constexpr ArgElement kResumeArgs[] = {kOpen, kString, kComma, kNumVariable, kClose, kEnd};

// The result is 0 only when the window exists and the post fails.
int resumeCommand() {  // slots: 0-1 title, 2 result
  NumericVariable* result = argNumVar(2);
  result->value = 0;
  if (argInt(1) > 0) {
    HWND other = findTopLevelWindow(argText(0));
    if (other && !PostMessageA(other, kRunMessage, 0, 0)) return 1;
  }
  result->value = 1;
  return 1;
}

// Puts `text` on the clipboard as CF_TEXT with `owner` as its window.
bool putClipboardText(HWND owner, const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (!block) return false;
  void* bytes = GlobalLock(block);
  if (!bytes) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(bytes, text.c_str(), text.size());
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return false;
  }
  bool placed = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!placed) GlobalFree(block);
  return placed;
}

constexpr ArgElement kResumeAtArgs[] = {kOpen,  kString, kComma,       kString, kComma,
                                        kString, kComma, kNumVariable, kClose,  kEnd};

int resumeAtCommand() {  // slots: 0-1 title, 2-3 label, 4-5 message, 6 result
  NumericVariable* result = argNumVar(6);
  result->value = 0;
  if (argInt(1) == 0) {
    result->value = 1;
    return 1;
  }
  HWND other = findTopLevelWindow(argText(0));
  if (!other) return 1;
  // The label and the message, however long: the other copy reads the
  // label from the front and its script takes the rest.
  std::string text = std::string(argText(2), size_t(argInt(3))) + " " + std::string(argText(4), size_t(argInt(5)));
  if (!putClipboardText(other, text)) return 1;
  if (PostMessageA(other, kResumeFromClipboardMessage, 0, 0)) result->value = 1;
  return 1;
}

constexpr CommandRow kRows[] = {
    {"QRNRESUME", CommandTable::kMain, kResumeArgs, resumeCommand, kOutsideEffects},
    {"QRNRESUMEAT", CommandTable::kMain, kResumeAtArgs, resumeAtCommand, kOutsideEffects},
    {"WAITINPUT", CommandTable::kSpecial, nullptr, waitInputCommand, kLeavesLoop},
};

}  // namespace

CommandSet waitCommands() { return commandSet("waiting and resuming", kRows); }

}  // namespace qrn
