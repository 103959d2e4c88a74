// The box automator on real message boxes and common dialogs (needs a
// display: run under Xvfb).
#include "tests/support/win32/box_automator.h"

#include <commdlg.h>
#include <gtest/gtest.h>

namespace qrn::testing {
namespace {

TEST(BoxAutomator, CapturesCaptionAndTextAndAnswersOk) {
  BoxAutomator boxes;
  // MessageBoxA blocks until a button is pressed, so without a working automator the test would
  // hang instead of failing.
  ASSERT_TRUE(boxes.active());
  EXPECT_EQ(MessageBoxA(nullptr, "First line\nsecond line", "Caption here", MB_OK | MB_ICONERROR), IDOK);
  ASSERT_EQ(boxes.captured().size(), 1u);
  EXPECT_EQ(boxes.captured()[0].caption, "Caption here");
  EXPECT_EQ(boxes.captured()[0].text, "First line\nsecond line");
  EXPECT_EQ(boxes.captured()[0].pressed, IDOK);
}

TEST(BoxAutomator, AnswersEachBoxWithTheNextQueuedReply) {
  const struct {
    UINT style;
    Reply reply;
    int result;
  } cases[] = {
      {MB_YESNO, Reply::kNo, IDNO},
      {MB_YESNO, Reply::kYes, IDYES},
      {MB_OKCANCEL, Reply::kCancel, IDCANCEL},
      {MB_ABORTRETRYIGNORE, Reply::kRetry, IDRETRY},
      {MB_ABORTRETRYIGNORE, Reply::kIgnore, IDIGNORE},
      {MB_ABORTRETRYIGNORE, Reply::kAbort, IDABORT},
  };
  BoxAutomator boxes;
  // All replies are queued before the first box opens, so the second loop also proves that they
  // are used in the order they were queued.
  for (const auto& c : cases) boxes.queueReply(c.reply);
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.style), c.result);
  EXPECT_EQ(boxes.captured().size(), std::size(cases));
}

// An OK button wins even where MB_DEFBUTTON2 makes Cancel the default. Without an OK button the
// default one is pressed: Yes at first, No with MB_DEFBUTTON2.
TEST(BoxAutomator, DefaultReplyIsOkOrTheDefaultButton) {
  BoxAutomator boxes;
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OKCANCEL | MB_DEFBUTTON2), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), IDNO);
}

TEST(BoxAutomator, CancelsTheOpenDialog) {
  BoxAutomator boxes;
  boxes.queueReply(Reply::kCancel);
  char file[388] = "";
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  // The filter list must end with two null characters: the written one and the one the literal
  // adds itself.
  dialog.lpstrFilter = "Script Files(*.qrn)\0*.qrn\0";
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrTitle = "Pick one";
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  EXPECT_FALSE(GetOpenFileNameA(&dialog));
  // GetOpenFileNameA returns FALSE for both a cancel and an error; only an extended error of 0
  // tells that the dialog was cancelled.
  EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancelled, not failed";
  ASSERT_EQ(boxes.captured().size(), 1u);
  EXPECT_EQ(boxes.captured()[0].caption, "Pick one");
  EXPECT_EQ(boxes.captured()[0].text, "");
}

TEST(BoxAutomator, LeavesBoxesAloneOnceDestroyed) {
  {
    // This automator ends with its kNo unused, before the outer one starts. Had the reply
    // survived, the box below would return IDNO instead of IDYES.
    BoxAutomator boxes;
    boxes.queueReply(Reply::kNo);
  }
  BoxAutomator outer;
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDYES) << "a destroyed automator's queue is gone";
  EXPECT_EQ(outer.captured().size(), 1u);
}

}  // namespace
}  // namespace qrn::testing
