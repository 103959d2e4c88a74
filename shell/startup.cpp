// Start-up of qrn.exe: find and load the script, check it, create the
// canvas and the main window, and run the message loop until the script
// ends.  The same exe runs a script file (interpreter) or the script
// appended to itself (bound runtime).
#include "shell/startup.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdlib>

#include "builtins/dde_client.h"
#include "draw/backing_bitmap.h"
#include "draw/draw_surfaces.h"
#include "image/display/display_setup.h"
#include "image/operations/progress_bar.h"
#include "imagelib/files.h"
#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/script.h"
#include "shell/display_metrics.h"
#include "shell/errors.h"
#include "shell/resource_ids.h"
#include "shell/runtime_binding.h"
#include "shell/script_loader.h"
#include "shell/shutdown.h"
#include "shell/win32_app.h"
#include "shell/win32_command_sets.h"
#include "shell/win32_host.h"
#include "shell/window_title.h"
#include "ui/hook_window.h"
#include "ui/window_classes.h"

namespace qrn {
namespace {

constexpr int kOpenDialogBufferSize = 388;
constexpr UINT_PTR kPollTimerId = 1;

}  // namespace

void setTitle(const std::string& text) {
  std::string& title = windowTitle();
  title = text;
  // The ANSI form of this call may convert in place, so the string serves as both source and
  // destination.
  OemToCharA(title.data(), title.data());
}

void readDisplayMetrics() {
  // An information context is enough to query the device. If it cannot be created, displayMetrics
  // keeps its initial 1024 x 768 values.
  HDC info = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  if (!info) return;
  displayMetrics = {GetDeviceCaps(info, HORZSIZE), GetDeviceCaps(info, VERTSIZE), GetDeviceCaps(info, HORZRES),
                    GetDeviceCaps(info, VERTRES), GetDeviceCaps(info, BITSPIXEL)};
  DeleteDC(info);
}

bool createCanvas() {
  // Uses displayMetrics, so readDisplayMetrics has to run first for the canvas to match the real
  // screen.
  if (canvasIsScreenSized()) return createBackingBitmap(displayMetrics.horzRes, displayMetrics.vertRes);
  return createBackingBitmap(int(runtimeBinding.canvasWidth), int(runtimeBinding.canvasHeight));
}

namespace {

// Asks for a script until one can be measured; false when cancelled.
bool chooseScriptFile(uint32_t* size) {
  for (;;) {
    char file[kOpenDialogBufferSize] = "";
    char fileTitle[kOpenDialogBufferSize] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    // The filter is a list of zero-separated pairs ended by an empty string; the literal's own
    // terminator supplies that second zero.
    ofn.lpstrFilter = "Script Files(*.qrn)\0*.qrn\0All Files(*.qrn)\0*.qrn\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kOpenDialogBufferSize;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = kOpenDialogBufferSize;
    ofn.lpstrTitle = "Select a Quarn 4.40 script file to run";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn)) return false;
    scriptPath = file;
    setTitle(std::string("Quarn - ") + file);
    // A file that cannot be measured brings the dialog up again with empty buffers; the title
    // already names the rejected choice.
    if (measureScript(scriptPath, 0, size)) return true;
  }
}

}  // namespace

// Finds the script and its size; false ends start-up (after the box that
// bound mode shows).
bool findScript(const std::string& commandLine, uint32_t* size) {
  if (isBoundRuntime()) {
    char self[kScriptPathSize];
    DWORD length = GetModuleFileNameA(nullptr, self, kScriptPathSize);
    // A truncated module path is reported as a length equal to the buffer size. It is turned into
    // an empty path, so measureScript fails and message 56 appears.
    scriptPath.assign(self, length < kScriptPathSize ? length : 0);
    if (measureScript(scriptPath, runtimeBinding.scriptOffset, size)) return true;
    plainErrorBox(loadMessage(56));
    return false;
  }
  scriptPath = scriptPathFromCommandLine(commandLine);
  // An empty or unusable path on the command line leads to the dialog instead of an error box.
  return measureScript(scriptPath, 0, size) || chooseScriptFile(size);
}

bool loadAndCheckScript(uint32_t size) {
  if (loadScript(scriptPath, runtimeBinding.scriptOffset, size, isBoundRuntime()) != LoadResult::kOk) {
    plainErrorBox(loadMessage(44));
    return false;
  }
  if (!prescanScript()) {
    // The pass may have entered labels before it failed, so the table is freed along with the
    // buffer. prescanScript has already shown its error box.
    freeLabelTable();
    releaseScriptBuffer();
    return false;
  }
  scriptCursor = scriptBuffer;
  return true;
}

bool createMainWindow() {
  // The window is created hidden and outside the primary screen: -310 + 300 puts its right edge at
  // -10, and -110 + 100 its bottom edge at -10. The title must be set before this call.
  mainWindow = CreateWindowExA(
      WS_EX_APPWINDOW | WS_EX_CONTROLPARENT | WS_EX_OVERLAPPEDWINDOW | WS_EX_ACCEPTFILES | WS_EX_TOPMOST, kMainClass,
      windowTitle().c_str(), WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, -310, -110, 300, 100, nullptr, nullptr,
      appInstance, nullptr);
  if (!mainWindow) return false;
  if (isBoundRuntime()) {
    HMENU info = GetSubMenu(GetMenu(mainWindow), 0);
    // Only the text changes; the item keeps its identifier, so the same command is sent in both
    // modes.
    ModifyMenuA(info, IDM_ABOUT_QUARN, MF_BYCOMMAND | MF_STRING, IDM_ABOUT_QUARN, "&About Quarn Runtime...");
    DrawMenuBar(mainWindow);
  }
  return true;
}

namespace {

void showMainWindow(int showCommand) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  ShowWindow(mainWindow, showCommand);
  UpdateWindow(mainWindow);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  ShowCursor(TRUE);
}

// After the main window exists every failure goes through the shutdown
// release, which the window's destruction would also run.
int failAfterWindow() {
  shutdownRelease();
  if (mainWindow) {
    HWND window = mainWindow;
    // Cleared before DestroyWindow, so code reached by the messages sent during destruction sees
    // no main window.
    mainWindow = nullptr;
    DestroyWindow(window);
  }
  return 0;
}

int runMessageLoop() {
  MSG msg;
  // GetMessageA returns 0 for WM_QUIT and -1 on an error, so testing for a nonzero value would
  // loop on errors. The exit code is the wParam of WM_QUIT.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}

}  // namespace

void installWin32Host(HINSTANCE instance) {
  // Static because setHost receives its address and the host is used long after this function
  // returns.
  static Win32Host win32Host;
  setHost(&win32Host);
  appInstance = instance;
}

int startUp(HINSTANCE instance, const std::string& commandLine, bool hasArguments, int showCommand) {
  installWin32Host(instance);
  // Must precede the first isBoundRuntime call: the unpatched offset 0x10000000 is nonzero and
  // would pass for a bound script.
  normaliseRuntimeBinding();
  setTitle(isBoundRuntime() ? "Quarn Runtime" : interpreterTitle(commandLine, hasArguments));
  readDisplayMetrics();
  if (!createCanvas()) {
    plainErrorBox(loadMessage(44));
    return 0;
  }
  uint32_t size = 0;
  if (!findScript(commandLine, &size) || !loadAndCheckScript(size)) {
    // No window or subsystem has been started yet and the script buffer is already released, so
    // the canvas is all that is left to free.
    deleteBackingBitmap();
    return 0;
  }
  if (!registerWindowClasses() || !createMainWindow()) return failAfterWindow();
  // Without a callback the timer delivers WM_TIMER to the main window through the message loop.
  // Windows raises the 1 ms interval to its 10 ms minimum.
  if (!SetTimer(mainWindow, kPollTimerId, 1, nullptr)) {
    plainErrorBox(loadMessage(70));
    return failAfterWindow();
  }
  showMainWindow(showCommand);
  if (!startHookWindow()) return failAfterWindow();
  startDdeClient();
  imagelib::ImgStartup(280, 0, 0);
  installProgressBars();
  installImageDisplay();
  setDrawingHooks({beginDrawing, endDrawing});
  std::string problem;
  if (!installCommandTables(win32CommandSets(), &problem)) {
    plainErrorBox(problem.c_str());
    return failAfterWindow();
  }
  // Posted, not sent: the script starts from inside the message loop, after the command tables and
  // drawing hooks above are installed.
  PostMessageA(mainWindow, kRunMessage, 0, 0);
  return runMessageLoop();
}

}  // namespace qrn
