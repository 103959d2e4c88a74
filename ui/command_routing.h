// WM_COMMAND and WM_NOTIFY: routed by the identifier ranges of their
// owners to the resolvers and updaters those owners plug in (event_hooks.h).
#pragma once
#include <windows.h>

namespace qrn {

LRESULT routeCommand(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT routeNotification(HWND window, WPARAM wParam, LPARAM lParam);

}  // namespace qrn
