// Drag to drop: while the left button is held, the cursor tells whether the
// window under it accepts files; on release the drop-file server's files
// are posted to it as a WM_DROPFILES block.
#include "ui/received_data.h"

#include <string>

#include "shell/win32_app.h"
#include "ui/event_hooks.h"
#include "ui/window_state.h"

namespace qrn {

namespace {

constexpr const char* kDropServerCaption = "Quarn DropFile Server";
constexpr size_t kDropFileNameLimit = 200;

// The three drag cursors, loaded unshared so they can be destroyed.
struct DragCursors {
  // A cursor that failed to load is null and is skipped by the destructor.
  HCURSOR refused, single, multiple;
  DragCursors()
      : refused(load("DF-NOTOK")), single(load("DF-SINGL")), multiple(load("DF-MULTI")) {}
  ~DragCursors() {
    for (HCURSOR c : {refused, single, multiple})
      if (c) DestroyCursor(c);
  }
  static HCURSOR load(const char* name) {
    return static_cast<HCURSOR>(LoadImageA(appInstance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  }
};

// Goes up one level at most: a control yields its parent and an owned window its owner. A window
// with neither is returned itself.
HWND dropTargetAt(POINT point) {
  HWND under = WindowFromPoint(point);
  HWND parent = reinterpret_cast<HWND>(GetWindowLongPtrA(under, GWLP_HWNDPARENT));
  return IsWindow(parent) ? parent : under;
}

bool acceptsFiles(HWND window) { return window && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES); }

void pumpPendingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Without the hook the server counts as holding no files.
int serverFileCount() { return eventHooks.dropServerFileCount ? eventHooks.dropServerFileCount() : 0; }

}  // namespace

// Returns false when the target refuses files, a needed hook is absent or no block could be made.
// Once a block exists the result is true, even if adding a name to it fails.
bool dragToDrop(HWND window) {
  bool accepted = false;
  HWND target = nullptr;
  POINT point = {0, 0};
  {
    DragCursors cursors;
    // Capture keeps mouse input coming to this window while the pointer is over others.
    SetCapture(window);
    // A negative value means the high bit is set, that is the button is down now. If it is already
    // up, the loop never runs and `accepted` stays false.
    while (GetAsyncKeyState(VK_LBUTTON) < 0) {
      // This loop holds the thread, so messages must be dispatched here for its windows to keep
      // responding.
      pumpPendingMessages();
      GetCursorPos(&point);
      target = dropTargetAt(point);
      accepted = acceptsFiles(target);
      SetCursor(accepted ? (serverFileCount() > 1 ? cursors.multiple : cursors.single) : cursors.refused);
    }
    ReleaseCapture();
  }
  if (!accepted || !eventHooks.buildDropBlock || !eventHooks.appendDropFile) return false;
  // A copy is converted because the hit test below still needs the screen coordinates.
  POINT client = point;
  ScreenToClient(target, &client);
  bool nonClient = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) != HTCLIENT;
  HGLOBAL block = eventHooks.buildDropBlock(client, nonClient);
  if (!block) {
    MessageBoxA(window, "Insufficient memory to drop file(s).", kDropServerCaption, MB_OK);
    return false;
  }
  for (int i = 0, count = serverFileCount(); i < count; ++i) {
    std::string name = std::string(eventHooks.dropServerFile(i)).substr(0, kDropFileNameLimit);
    // The handle goes by address, so the free or the post below uses whatever handle the call
    // leaves in it.
    if (!eventHooks.appendDropFile(&block, name.c_str())) {
      MessageBoxA(window,
                  "Insufficient memory to drop file(s). This is an expected error.\nTry shutting down some "
                  "applications, or rebooting Windows. If the\nproblem persists, please consult your vendor.",
                  kDropServerCaption, MB_OK | MB_ICONWARNING);
      // The block has not been posted yet, so it is still ours to free.
      GlobalFree(block);
      return true;
    }
  }
  // From here the block belongs to the receiver, which releases it with DragFinish, so it must not
  // be freed or used here.
  PostMessageA(target, WM_DROPFILES, WPARAM(block), 0);
  // Reached only after the post; the failure paths above do not clear the server's list.
  if (eventHooks.clearDropServer) eventHooks.clearDropServer();
  SendMessageA(mainWindow, kDropCountMessage, 0, 0);
  return true;
}

}  // namespace qrn
