// Where the subsystems that own event sources plug into the window
// procedure.  Each resolver returns true after it has moved the ScriptCursor
// to the bound label, false (cursor unchanged) when nothing is bound or
// nothing matches; an unset hook resolves nothing.  Updaters copy a
// control's text into its bound variable and never move the cursor.
#pragma once
#include <windows.h>

namespace qrn {

struct EventHooks {
  // Resolvers.
  bool (*resolveMenuItem)(int id);
  bool (*resolveToolbarButton)(int id);
  bool (*resolveToolWindowButton)(int toolWindowPosition, int id);
  bool (*resolveScroll)(WPARAM wParam, HWND control);
  bool (*resolveBitmapWindowClick)(HWND window, int button, int x, int y);  // button 0 left, 1 right
  // Updaters; viaNotify is 0 for WM_COMMAND and 1 for WM_NOTIFY.
  void (*updateEditControl)(WPARAM wParam, LPARAM lParam, int viaNotify);
  void (*updateComboBox)(WPARAM wParam, LPARAM lParam, int viaNotify);
  // Services.
  LRESULT (*toolbarNotification)(HWND window, WPARAM wParam, LPARAM lParam);
  void (*scrollBitmapWindow)(int code, HWND window, int horizontal);  // 1 horizontal, 0 vertical
  void (*showAboutBox)();
  // The drop-file server's list and drop block (drag to drop).
  int (*dropServerFileCount)();
  const char* (*dropServerFile)(int index);
  HGLOBAL (*buildDropBlock)(POINT point, bool nonClient);
  bool (*appendDropFile)(HGLOBAL* block, const char* name);
  void (*clearDropServer)();
};

extern EventHooks eventHooks;

}  // namespace qrn
