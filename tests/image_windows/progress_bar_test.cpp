/*
 * Feeds hand-made progress records to the image progress callback and watches the bar that appears
 * in the main window, then does the same with a real blur started by a script. A start record
 * creates the bar, step records move it and an end record removes it, so they must come in that
 * order. The enabling switch is global, and the fixture sets it before and after each test.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <thread>

#include "image/list/image_list.h"
#include "image/operations/image_progress.h"
#include "image/operations/progress_bar.h"
#include "tests/ui/script_window.h"

namespace qrn::testing {
namespace {

void report(int32_t phase, int32_t steps = 0) {
  imagelib::ProgressRecord record = {phase, steps};
  // The callback must answer 1 to each record, also while the bar is disabled.
  EXPECT_EQ(imageProgressCallback(&record), 1);
}

class ProgressBars : public ::testing::Test {
 protected:
  void SetUp() override {
    installProgressBars();
    autoProgressEnabled = 1;
  }
  void TearDown() override {
    freeAllImageEntries();
    autoProgressEnabled = 1;
  }
  ScriptWindow script;
};

TEST_F(ProgressBars, BarSpansTheBottomAndStepsEveryTwentySteps) {
  report(imagelib::kProgressStart, 400);
  HWND bar = imageProgressBar();
  ASSERT_TRUE(IsWindow(bar));
  EXPECT_EQ(GetParent(bar), script.window());
  RECT client, barRect;
  GetClientRect(script.window(), &client);
  GetWindowRect(bar, &barRect);
  // The bar's rectangle comes in screen coordinates; it is converted as two points to compare with
  // the client area.
  MapWindowPoints(nullptr, script.window(), reinterpret_cast<POINT*>(&barRect), 2);
  EXPECT_EQ(barRect.left, 0);
  EXPECT_EQ(barRect.right, client.right);
  EXPECT_EQ(barRect.bottom, client.bottom);
  EXPECT_EQ(barRect.bottom - barRect.top, GetSystemMetrics(SM_CYMENU) + 2);
  for (int i = 0; i < 39; ++i) report(imagelib::kProgressStep);
  // The bar moves at every twentieth step: after 39 of 400 it has moved once, to 20 / 400 = 5
  // percent. The next move is due at step 40.
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 5);  // at 380 to come
  for (int i = 39; i < 400; ++i) report(imagelib::kProgressStep);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
  report(imagelib::kProgressEnd);
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(imageProgressBar(), nullptr);
}

TEST_F(ProgressBars, DisabledShowsNothing) {
  autoProgressEnabled = 0;
  report(imagelib::kProgressStart, 400);
  EXPECT_EQ(imageProgressBar(), nullptr);
  // An end record without a bar must be accepted too.
  report(imagelib::kProgressEnd);
}

// Watches, from another thread, for a progress control in the main window
// while a long operation runs on this one.
TEST_F(ProgressBars, ALongOperationShowsTheBarWhileItRuns) {
  imagelib::ImageHandle image = imagelib::imageCreate(1600, 1200, imagelib::kColorRgb24);
  ASSERT_TRUE(storeProducedImage("big", image, imagelib::kColorNone, false));
  // Both flags are shared between the two threads, so they are atomic.
  std::atomic<bool> running{true}, seen{false};
  HWND window = script.window();
  std::thread watcher([&] {
    while (running)
      if (FindWindowExA(window, nullptr, PROGRESS_CLASSA, nullptr)) seen = true;
  });
  // The blur runs on this thread inside start, so only another thread can look for the bar
  // meanwhile. The large image gives the watcher time to find it.
  ASSERT_TRUE(script.start("GAUSSIANBLURIMAGE(40, h)\nEND\n"));
  // Cleared before the join, since the watcher loops until it sees this.
  running = false;
  watcher.join();
  EXPECT_NE(script.number("h"), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(FindWindowExA(window, nullptr, PROGRESS_CLASSA, nullptr), nullptr);
}

}  // namespace
}  // namespace qrn::testing
