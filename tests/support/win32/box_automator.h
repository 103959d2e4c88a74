// Captures and answers every message box and dialog that the current thread
// opens while a BoxAutomator exists, so a test can assert boxes exactly:
//
//   BoxAutomator boxes;
//   boxes.queueReply(Reply::kNo);
//   codeThatAsks();
//   ASSERT_EQ(boxes.captured().size(), 1u);
//
// A thread-local WH_CBT hook sees each dialog as it is activated; a thread
// timer then fires inside the dialog's modal loop (by then its default button
// is known), records the caption and text and posts the next queued reply
// (kDefault when the queue is empty).  Under Wine the thread hook also sees
// other processes' windows; only this thread's own dialogs are touched.
#pragma once
#include <windows.h>

#include <deque>
#include <set>
#include <vector>

#include "tests/support/win32/dialog_access.h"

namespace qrn::testing {

struct CapturedBox {
  std::string caption, text;
  int pressed;  // the command id posted in answer
};

class BoxAutomator {
 public:
  BoxAutomator();
  ~BoxAutomator();
  BoxAutomator(const BoxAutomator&) = delete;
  BoxAutomator& operator=(const BoxAutomator&) = delete;

  // False when the hook could not be installed.
  bool active() const { return hook_ != nullptr; }
  void queueReply(Reply reply) { replies_.push_back(reply); }
  const std::vector<CapturedBox>& captured() const { return captured_; }

 private:
  static LRESULT CALLBACK cbtHook(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK answerTimer(HWND, UINT, UINT_PTR, DWORD);
  void dialogActivated(HWND dialog);
  void answerPending();
  void answer(HWND dialog);

  HHOOK hook_;
  BoxAutomator* previous_;
  UINT_PTR timer_ = 0;
  std::deque<Reply> replies_;
  std::vector<CapturedBox> captured_;
  std::set<HWND> seen_;
  std::vector<HWND> pending_;
};

}  // namespace qrn::testing
