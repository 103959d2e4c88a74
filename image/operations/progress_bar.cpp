/*
 * Shows a running image operation or bitmap load as a progress control along the bottom of a
 * window. The two callbacks that installProgressBars registers each pass their own bar to the same
 * start, step and end handling, so the windows and counts stay separate. Start sets the countdown
 * that the steps use. Both bars share imageDialogWindow, and the end of either one clears it.
 */
#include "image/operations/progress_bar.h"

#include <commctrl.h>

#include "image/list/image_list.h"
#include "image/operations/image_progress.h"
#include "shell/win32_app.h"

namespace qrn {

HWND imageDialogWindow = nullptr;

namespace {

constexpr int kStepSize = 5;
// One step of the bar for every this many steps of the operation, so a
// 400-step operation fills the default 0..100 range.
constexpr int kStepsPerTick = 20;

struct ProgressBar {
  HWND window;
  int32_t stepsToCome;
};

ProgressBar imageBar = {};
ProgressBar loadBar = {};

void startBar(ProgressBar& bar, int32_t steps) {
  bool inDialog = imageDialogWindow != nullptr;
  HWND parent = inDialog ? imageDialogWindow : mainWindow;
  int height = GetSystemMetrics(SM_CYMENU) + (inDialog ? -5 : 2);
  RECT client;
  GetClientRect(parent, &client);
  // A start that finds an old control still open replaces it; its handle is about to be
  // overwritten.
  if (bar.window) DestroyWindow(bar.window);
  bar.window = CreateWindowExA(WS_EX_WINDOWEDGE, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 0,
                               client.bottom - height, client.right, height, parent, nullptr, appInstance, nullptr);
  bar.stepsToCome = steps;
  if (!bar.window) return;
  SendMessageA(bar.window, PBM_SETSTEP, kStepSize, 0);
  // The operation runs without pumping messages: paint now.
  UpdateWindow(bar.window);
}

void stepBar(ProgressBar& bar) {
  --bar.stepsToCome;
  // With 400 steps the first move comes at 380 and the last at 0, which makes 20 moves of 5.
  // Without a control the count still runs but nothing is drawn.
  if (!bar.window || bar.stepsToCome % kStepsPerTick != 0) return;
  SendMessageA(bar.window, PBM_STEPIT, 0, 0);
  UpdateWindow(bar.window);
}

void endBar(ProgressBar& bar) {
  if (bar.window) DestroyWindow(bar.window);
  bar.window = nullptr;
  imageDialogWindow = nullptr;
}

int32_t showProgress(ProgressBar& bar, const imagelib::ProgressRecord* record) {
  switch (record->phase) {
    case imagelib::kProgressStart: startBar(bar, record->steps); break;
    case imagelib::kProgressStep: stepBar(bar); break;
    case imagelib::kProgressEnd: endBar(bar); break;
    default: break;
  }
  return 1;
}

int32_t showImageProgress(const imagelib::ProgressRecord* record) { return showProgress(imageBar, record); }

int32_t showLoadProgress(const imagelib::ProgressRecord* record) {
  return autoProgressEnabled ? showProgress(loadBar, record) : 1;
}

}  // namespace

void installProgressBars() {
  setImageProgressDisplay(showImageProgress);
  setLoadProgressDisplay(showLoadProgress);
}

HWND imageProgressBar() { return imageBar.window; }

}  // namespace qrn
