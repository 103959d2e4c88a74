/*
 * Registers the window classes from one table, with a single window procedure for every row.
 * registerWindowClasses walks the table in order and registerClass turns each row into a
 * WNDCLASSA. appInstance must be set beforehand, since the classes and their icons are tied to it.
 */
#include "ui/window_classes.h"

#include <windows.h>

#include "shell/resource_ids.h"
#include "shell/win32_app.h"
#include "ui/main_window_proc.h"

namespace qrn {

namespace {

struct WindowClassRow {
  const char* name;
  UINT styles;
  int icon;
  int background;    // stock object
  const char* menu;  // resource name or null
};

constexpr UINT kSecondaryStyles = CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;

// The main class comes last: only its registration decides start-up.
const WindowClassRow kWindowClasses[] = {
    {kToolWindowClass, kSecondaryStyles | CS_CLASSDC, IDI_QUARN_TOOL_WINDOW, LTGRAY_BRUSH, nullptr},
    {kHistogramClass, kSecondaryStyles, IDI_QUARN_IMAGE_WINDOW, WHITE_BRUSH, nullptr},
    {kAviWindowClass, kSecondaryStyles, IDI_QUARN_IMAGE_WINDOW, DKGRAY_BRUSH, nullptr},
    {kBitmapWindowClass, kSecondaryStyles, IDI_QUARN_IMAGE_WINDOW, DKGRAY_BRUSH, nullptr},
    {kMainClass, CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDI_QUARN_MAIN, LTGRAY_BRUSH, "MAIN1"},
};

bool registerClass(const WindowClassRow& row) {
  WNDCLASSA wc = {};
  wc.style = row.styles;
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = appInstance;
  wc.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(row.icon));
  wc.hCursor = nullptr;  // the program sets the cursor itself
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(row.background));
  wc.lpszMenuName = row.menu;
  wc.lpszClassName = row.name;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

bool registerWindowClasses() {
  bool mainRegistered = false;
  // Each pass overwrites the flag, so only the last row's result survives: if QRNHISTOGRAM fails
  // and Quarn succeeds, the result is true. A row added after the main class would take over that
  // decision.
  for (const WindowClassRow& row : kWindowClasses) mainRegistered = registerClass(row);
  return mainRegistered;
}

}  // namespace qrn
