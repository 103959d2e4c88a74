/*
 * Receives the messages of the main and secondary windows and turns them into drawing,
 * housekeeping or a further run of the script. For an input event a resolver first looks for a
 * binding and moves the script cursor; only if it succeeds does runScript continue from there.
 * Timer and run messages continue the script without a resolver here. Painting copies the backing
 * picture to the window, so whatever must survive a repaint has to be in that picture. Because
 * secondary windows share the procedure, secondaryCloseGuard decides whether a WM_DESTROY ends the
 * program.
 */
#include "ui/main_window_proc.h"

#include <mmsystem.h>

#include <cstdio>

#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "image/histogram/histogram_windows.h"
#include "shell/display_metrics.h"
#include "shell/errors.h"
#include "shell/shutdown.h"
#include "shell/win32_app.h"
#include "ui/command_routing.h"
#include "ui/event_bindings.h"
#include "ui/event_hooks.h"
#include "ui/mouse_tracking.h"
#include "ui/received_data.h"
#include "ui/script_runner.h"
#include "ui/wait_commands.h"
#include "ui/window_state.h"

namespace qrn {

LONG secondaryCloseGuard = 0;
// Starts with every pointer null, so a hook is tested before it is called.
EventHooks eventHooks = {};

namespace {

// Mouse messages carry x and y as unsigned 16-bit words.
int mouseX(LPARAM lParam) { return LOWORD(lParam); }
int mouseY(LPARAM lParam) { return HIWORD(lParam); }

// The argument is evaluated first, so the cursor already stands at the label when runScript
// starts. Without a match the cursor is unchanged and nothing runs.
void runIf(bool resolved) {
  if (resolved) runScript();
}

void scrollBitmapWindow(int code, HWND window, int horizontal) {
  if (eventHooks.scrollBitmapWindow) eventHooks.scrollBitmapWindow(code, window, horizontal);
}

// Repaints frame and contents before RedrawWindow returns, without erasing the background first.
constexpr UINT kFullRedraw = RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW | RDW_FRAME;

// WM_MOVE and WM_SIZE: the bars re-lay themselves along the edges, the
// histograms and bitmap windows redraw, then the window itself.
void refresh(HWND window) {
  if (windowState.statusWindow) SendMessageA(windowState.statusWindow, WM_SIZE, SIZE_RESTORED, 0);
  if (windowState.mainToolbar) SendMessageA(windowState.mainToolbar, WM_SIZE, SIZE_RESTORED, 0);
  redrawHistogramWindows();
  for (HWND bitmapWindow : windowState.bitmapWindows) {
    if (!bitmapWindow) continue;
    RedrawWindow(bitmapWindow, nullptr, nullptr, kFullRedraw);
    scrollBitmapWindow(SB_ENDSCROLL, bitmapWindow, 1);
  }
  // UpdateWindow sends WM_PAINT directly, so repaint has finished before refresh returns.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void onSetFocus(HWND window) {
  // Each WM_SIZE comes back through MainWindowProc and causes one full refresh: three histogram
  // windows give three refreshes, none gives none.
  for (int i = histogramWindowCount(); i > 0; --i) SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
  for (HWND bitmapWindow : windowState.bitmapWindows)
    if (bitmapWindow) scrollBitmapWindow(SB_ENDSCROLL, bitmapWindow, 1);
}

void onDestroy() {
  // Secondary windows send their WM_DESTROY here too. Without this test, closing one of them on
  // request would release everything and quit.
  if (secondaryCloseGuard) return;
  shutdownRelease();
  PostQuitMessage(0);
}

// Hit-test codes up to HTBORDER: the caption, the sizing frame and the
// client area.
constexpr LONG kLastFrameHitTest = HTBORDER;

// A bitmap window clicked in its frame comes to the top and redraws.
void onBitmapWindowFrameClick(HWND window, WPARAM hitTest) {
  // HTBORDER is 18, so the close box (20) and the help button (21) do not raise the window. The
  // signed cast keeps the negative hit-test codes below the limit.
  if (!isBitmapWindow(window) || LONG(hitTest) > kLastFrameHitTest) return;
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  RedrawWindow(window, nullptr, nullptr, kFullRedraw);
  scrollBitmapWindow(SB_ENDSCROLL, window, 1);
}

void onKeyDown(HWND window, WPARAM key) {
  // VK_CANCEL is Ctrl+Break. If the user declines to end, the key goes on to the resolver like any
  // other.
  if (key == VK_CANCEL && confirmEnd()) {
    DestroyWindow(window);
    return;
  }
  runIf(resolveVirtualKey(int(key)));
}

void onTimer() {
  if (timedWaitExpired(GetTickCount())) runScript();
}

void onScroll(HWND window, WPARAM wParam, LPARAM lParam, bool horizontal) {
  // lParam is 0 for the window's own scroll bar and otherwise the handle of the scrolling control.
  // Only a control can lead to a label.
  if (lParam == 0) {
    scrollBitmapWindow(int(wParam), window, horizontal ? 1 : 0);
    return;
  }
  // For vertical controls the messages that close a movement are dropped before the resolver, so
  // they do not run the handler; horizontal ones are passed on.
  if (!horizontal && (LOWORD(wParam) == SB_THUMBPOSITION || LOWORD(wParam) == SB_ENDSCROLL)) return;
  runIf(eventHooks.resolveScroll && eventHooks.resolveScroll(wParam, reinterpret_cast<HWND>(lParam)));
}

void onMouseMove(WPARAM keys, LPARAM lParam) {
  int x = mouseX(lParam), y = mouseY(lParam);
  if (mouseReport.reportPosition) reportMouse(x, y);
  if (!windowState.dropFileServerArmed && drawMouseMode == 0) {
    SetCursor(currentCursor());
    ShowCursor(TRUE);
  }
  // The comparison is exact: with Shift, Ctrl or another button also held, nothing is drawn and
  // the pen stays where it was.
  if (drawMouseMode != 0 && keys == MK_LBUTTON) continueFreehand(x, y);
}

// A click on a bitmap window under the press, when such clicks are bound.
bool bitmapWindowClick(HWND window, bool bound, int button, int x, int y) {
  if (!bound || !eventHooks.resolveBitmapWindowClick) return false;
  // When no child lies under the point, this returns the window itself, so a press delivered
  // straight to a bitmap window is tested as well. x and y stay relative to the receiving window
  // and are not converted to the child.
  HWND child = ChildWindowFromPoint(window, POINT{x, y});
  if (!isBitmapWindow(child) || !eventHooks.resolveBitmapWindowClick(child, button, x, y)) return false;
  runScript();
  return true;
}

// A press is offered in a fixed order: a bound bitmap window, an armed drop-file server, then the
// mouse bindings and freehand drawing. The first two end the handling when they take it.
LRESULT onLeftPress(HWND window, WPARAM keys, LPARAM lParam) {
  int x = mouseX(lParam), y = mouseY(lParam);
  if (bitmapWindowClick(window, windowState.bitmapWindowLeftClicks, 0, x, y)) return 0;
  if (windowState.dropFileServerArmed) {
    // An unsuccessful drag leaves the server armed for the next press and gives this one to the
    // default procedure; a successful drag disarms it.
    if (!dragToDrop(window)) return DefWindowProcA(window, WM_LBUTTONDOWN, keys, lParam);
    windowState.dropFileServerArmed = false;
    return 0;
  }
  // Whole key masks are compared: 9 (left and Ctrl) is the Ctrl kind and 5 (left and Shift) the
  // Shift kind, but 13, with both modifiers, matches neither and counts as a plain left press.
  int kind = keys == (MK_LBUTTON | MK_CONTROL) ? kMouseCtrlLeft
             : keys == (MK_LBUTTON | MK_SHIFT) ? kMouseShiftLeft
                                               : kMouseLeft;
  runIf(resolveMouse(kind, x, y));
  // Tested after the handler has run, so a mode the handler has just set or cleared already
  // applies to this press. The pen must be placed here, or the first segment would start at the
  // previous stroke's end.
  if (drawMouseMode != 0) startFreehand(x, y);
  return 0;
}

void onRightPress(HWND window, WPARAM keys, LPARAM lParam) {
  int x = mouseX(lParam), y = mouseY(lParam);
  // A bound bitmap window takes precedence over the right-button bindings, as with the left
  // button.
  if (bitmapWindowClick(window, windowState.bitmapWindowRightClicks, 1, x, y)) return;
  int kind = keys == (MK_RBUTTON | MK_CONTROL) ? kMouseCtrlRight
             : keys == (MK_RBUTTON | MK_SHIFT) ? kMouseShiftRight
                                               : kMouseRight;
  runIf(resolveMouse(kind, x, y));
}

void onMiddlePress(WPARAM keys, LPARAM lParam) {
  int kind = keys == (MK_MBUTTON | MK_CONTROL) ? kMouseCtrlMiddle
             : keys == (MK_MBUTTON | MK_SHIFT) ? kMouseShiftMiddle
                                               : kMouseMiddle;
  runIf(resolveMouse(kind, mouseX(lParam), mouseY(lParam)));
}

// Double clicks count only without Shift or Ctrl.
void onDoubleClick(WPARAM keys, WPARAM button, int kind, LPARAM lParam) {
  // Requires the button's own bit and nothing else, so a double click made while another button is
  // down is ignored too.
  if (keys == button) runIf(resolveMouse(kind, mouseX(lParam), mouseY(lParam)));
}

// The notification-area icon's mouse message as a click at (65535, 65535).
void onTrayIcon(LPARAM mouseMessage) {
  struct TrayClick {
    LPARAM reported;
    UINT posted;
    WPARAM keys;
  };
  // The key masks hold the button alone, so the posted message passes the exact comparisons above
  // as a click without modifiers. Icon messages not listed here have no effect.
  constexpr TrayClick kTrayClicks[] = {{WM_LBUTTONDOWN, WM_LBUTTONDOWN, MK_LBUTTON},
                                       {WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, MK_LBUTTON},
                                       {WM_RBUTTONDOWN, WM_RBUTTONDOWN, MK_RBUTTON}};
  for (const TrayClick& click : kTrayClicks)
    if (click.reported == mouseMessage) PostMessageA(mainWindow, click.posted, click.keys, LPARAM(-1));
}

void guardedDestroy(WPARAM target) {
  // DestroyWindow sends WM_DESTROY before it returns, so the guard is up for exactly that message
  // and down again for a later close of the main window.
  secondaryCloseGuard = 1;
  DestroyWindow(reinterpret_cast<HWND>(target));
  secondaryCloseGuard = 0;
}

void onDropCount(HWND window, WPARAM count) {
  char caption[100];
  // A count of 3 gives "DropFiles - 3 image(s) to load."
  std::snprintf(caption, sizeof caption, "DropFiles - %d image(s) to load.", int(count));
  SetWindowTextA(window, caption);
}

}  // namespace

void repaint(HWND window) {
  beginDrawing();
  // The target is the main window's device context even when a secondary window is being painted.
  // It is used only between beginDrawing and endDrawing.
  BitBlt(drawSurfaces.windowDC, 0, 0, displayMetrics.horzRes, displayMetrics.vertRes, drawSurfaces.backingDC, 0, 0,
         drawingState.rasterOperation);
  // The copy may have covered the buttons, so they are redrawn after it.
  for (HWND button : windowState.buttons) {
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
  }
  endDrawing();
  // BeginPaint is not used here, so the update region must be cleared by hand; otherwise Windows
  // would keep generating WM_PAINT.
  ValidateRect(window, nullptr);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: onDestroy(); return 0;
    case WM_MOVE:
    case WM_SIZE: refresh(window); return 0;
    case WM_SETFOCUS: onSetFocus(window); return 0;
    case WM_PAINT: repaint(window); return 0;
    case WM_COPYDATA: receiveCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return 0;
    case WM_NOTIFY: return routeNotification(window, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONUP:
      onBitmapWindowFrameClick(window, wParam);
      // The default procedure still has to see the message, as it does the moving, sizing and
      // caption-button work.
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYDOWN: onKeyDown(window, wParam); return 0;
    // Independent of WM_KEYDOWN: one key press can run a handler for its virtual key and then
    // another for its character.
    case WM_CHAR: runIf(resolveCharacter(int(wParam))); return 0;
    case WM_COMMAND: return routeCommand(window, wParam, lParam);
    case WM_TIMER: onTimer(); return 0;
    case WM_HSCROLL: onScroll(window, wParam, lParam, true); return 0;
    case WM_VSCROLL: onScroll(window, wParam, lParam, false); return 0;
    case WM_MOUSEMOVE: onMouseMove(wParam, lParam); return 0;
    case WM_LBUTTONDOWN: return onLeftPress(window, wParam, lParam);
    case WM_LBUTTONDBLCLK: onDoubleClick(wParam, MK_LBUTTON, kMouseDoubleLeft, lParam); return 0;
    case WM_RBUTTONDOWN: onRightPress(window, wParam, lParam); return 0;
    case WM_RBUTTONDBLCLK: onDoubleClick(wParam, MK_RBUTTON, kMouseDoubleRight, lParam); return 0;
    case WM_MBUTTONDOWN: onMiddlePress(wParam, lParam); return 0;
    case WM_MBUTTONDBLCLK: onDoubleClick(wParam, MK_MBUTTON, kMouseDoubleMiddle, lParam); return 0;
    case WM_DROPFILES: receiveDroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case MM_JOY1MOVE:
    case MM_JOY2MOVE: return 0;
    case MM_JOY1BUTTONDOWN:
    case MM_JOY2BUTTONDOWN:
    case MM_JOY1BUTTONUP:
    case MM_JOY2BUTTONUP: MessageBeep(MB_ICONHAND); return 0;
    case kSizeToolbarMessage:
      if (windowState.mainToolbar) SendMessageA(windowState.mainToolbar, WM_SIZE, SIZE_RESTORED, 0);
      return 0;
    case kRunMessage: runScript(); return 0;
    case kResumeFromClipboardMessage: resumeFromClipboard(window); return 0;
    case kTrayIconMessage: onTrayIcon(lParam); return 0;
    case kCloseToolWindowMessage:
    case kCloseHistogramMessage:
    // These three messages carry the handle of the window to destroy in wParam.
    case kCloseImageWindowMessage: guardedDestroy(wParam); return 0;
    case kDropCountMessage: onDropCount(window, wParam); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace qrn
