// The process-wide windows and event state the window procedure reads.
// Each item is owned and kept up to date by the commands that create it
// (status window, toolbars, bitmap windows, drop commands); the
// window procedure only reads them, except where it is the writer
// (ReceivedData, DropList, the draw-mouse pen position).
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qrn {

// Private window messages, posted or sent to the main window.
constexpr UINT kSizeToolbarMessage = WM_USER + 33;         // UM_SIZETOOLBAR
constexpr UINT kResumeFromClipboardMessage = WM_USER + 53;  // UM_RESUMEFROMCLIPBOARD
constexpr UINT kTrayIconMessage = WM_USER + 60;            // UM_TRAYICON
constexpr UINT kCloseToolWindowMessage = WM_USER + 80;     // UM_CLOSETOOLWINDOW
constexpr UINT kCloseHistogramMessage = WM_USER + 90;      // UM_CLOSEHISTOGRAM
constexpr UINT kDropCountMessage = WM_USER + 110;          // UM_DROPCOUNT
constexpr UINT kCloseImageWindowMessage = WM_USER + 120;   // UM_CLOSEIMAGEWINDOW

// Control and command identifiers: each owner numbers from the start of
// its range.
constexpr int kFirstMenuItemId = 1001;      // SETMENU items, to 2000
constexpr int kFirstPopupItemId = 2001;     // SETPOPUPMENU items, below 30001
constexpr int kFirstButtonId = 30001;       // BUTTON windows, to 31000
constexpr int kLastButtonId = 31000;
constexpr int kFirstEditId = 31001;         // SETEDITCONTROL and its arrows, to 32000
constexpr int kMainToolbarId = 32001;
constexpr int kFirstToolWindowId = 32101;   // tool windows and their toolbars, to 33000
constexpr int kFirstComboBoxId = 34001;     // COMBOBOX controls
constexpr int kAboutItemId = 55555;

struct ToolWindowRef {
  HWND window;
  HWND toolbar;
};

constexpr int kBitmapWindowSlots = 4;

struct WindowState {
  HWND statusWindow;
  HWND mainToolbar;
  std::vector<HWND> buttons;  // ButtonList, in creation order
  HWND bitmapWindows[kBitmapWindowSlots];  // BitmapWindowTable
  std::vector<ToolWindowRef> toolWindows;  // in creation order
  bool bitmapWindowLeftClicks;   // SETBMWMOUSE
  bool bitmapWindowRightClicks;  // SETBMWRIGHTMOUSE
  bool editNotify;               // SETEDITCONTROL controls bound to variables
  bool comboNotify;              // COMBOBOX controls bound to variables
  bool dropFileServerArmed;      // DROPFILESERVER: a left press starts the drag
};

extern WindowState windowState;

// DRAGACCEPTFILE's settings and the last dropped names.
struct DropState {
  bool enabled;
  char* label;           // label position in the script, or null
  std::string dropList;  // the full names, one blank between them
};

extern DropState dropState;

// The last WM_COPYDATA received.
struct ReceivedData {
  uint32_t number;                // dwData
  uint32_t length;                // cbData + 1
  std::unique_ptr<char[]> text;   // zero-filled, cbData + 1 bytes; null when none
};

extern ReceivedData receivedData;
void freeReceivedData();

bool isBitmapWindow(HWND window);

}  // namespace qrn
