/*
 * Answers dialogs in two stages: the hook notes a dialog and arms a timer, then the timer callback
 * reads the box, takes a reply and posts the press. Both callbacks find their object through a
 * thread-local pointer, so nested automators must be destroyed in reverse order.
 */
#include "tests/support/win32/box_automator.h"

namespace qrn::testing {
namespace {

// The automator of this thread; a CBT hook procedure has no context argument.
thread_local BoxAutomator* threadAutomator = nullptr;

bool ownedByThisThread(HWND window) {
  return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

}  // namespace

BoxAutomator::BoxAutomator()
    : hook_(SetWindowsHookExA(WH_CBT, cbtHook, nullptr, GetCurrentThreadId())), previous_(threadAutomator) {
  threadAutomator = this;
}

BoxAutomator::~BoxAutomator() {
  if (timer_) KillTimer(nullptr, timer_);
  if (hook_) UnhookWindowsHookEx(hook_);
  threadAutomator = previous_;
}

LRESULT CALLBACK BoxAutomator::cbtHook(int code, WPARAM wParam, LPARAM lParam) {
  HWND window = reinterpret_cast<HWND>(wParam);
  BoxAutomator* automator = threadAutomator;
  if (automator && ownedByThisThread(window)) {
    if (code == HCBT_ACTIVATE && isDialogWindow(window)) automator->dialogActivated(window);
    // A later dialog may get a destroyed one's handle.
    if (code == HCBT_DESTROYWND) automator->seen_.erase(window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK BoxAutomator::answerTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (threadAutomator) threadAutomator->answerPending();
}

// A dialog is activated again whenever focus returns to it: answer it once.
void BoxAutomator::dialogActivated(HWND dialog) {
  if (!seen_.insert(dialog).second) return;
  pending_.push_back(dialog);
  if (!timer_) timer_ = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, answerTimer);
}

// SetTimer repeats, so the timer is stopped first, and the zeroed id lets the next dialog arm a
// new one. Swapping the list out leaves dialogs that arrive meanwhile for a later round.
void BoxAutomator::answerPending() {
  KillTimer(nullptr, timer_);
  timer_ = 0;
  std::vector<HWND> dialogs;
  dialogs.swap(pending_);
  for (HWND dialog : dialogs) {
    // A dialog closed before the timer fired uses up no reply.
    if (IsWindow(dialog)) answer(dialog);
  }
}

void BoxAutomator::answer(HWND dialog) {
  Reply reply = Reply::kDefault;
  if (!replies_.empty()) {
    reply = replies_.front();
    replies_.pop_front();
  }
  // Read the content before posting the press, which may close the box.
  BoxContent content = readBox(dialog);
  int button = buttonFor(dialog, reply);
  captured_.push_back(CapturedBox{content.caption, content.text, button});
  pressButton(dialog, button);
}

}  // namespace qrn::testing
