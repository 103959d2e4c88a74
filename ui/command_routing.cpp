#include "ui/command_routing.h"

#include <climits>

#include "interp/dispatch.h"
#include "ui/event_bindings.h"
#include "ui/event_hooks.h"
#include "ui/main_window_proc.h"
#include "ui/script_runner.h"
#include "ui/window_state.h"

namespace qrn {

namespace {

struct Command {
  HWND window;
  WPARAM wParam;
  LPARAM lParam;
  int id() const { return LOWORD(wParam); }
  int code() const { return HIWORD(wParam); }
};

// The about box opens while the script waits; its time-out must not fire
// underneath it, and fires afterwards if it has run out meanwhile.
void aboutItem(const Command&) {
  bool armed = timedWaitArmed;
  timedWaitArmed = false;
  if (eventHooks.showAboutBox) eventHooks.showAboutBox();
  timedWaitArmed = armed;
}

// A button runs the script even when no binding resolves: it then goes on
// after the WAITINPUT at which it stopped.
void buttonClick(const Command& c) {
  resolveButton(c.id());
  runScript();
}

void editNotification(const Command& c) {
  switch (c.code()) {
    case EN_SETFOCUS:
    case EN_KILLFOCUS:
    case EN_UPDATE:
      return;
    case EN_CHANGE:
      if (windowState.editNotify && eventHooks.updateEditControl) eventHooks.updateEditControl(c.wParam, c.lParam, 0);
      return;
    default:
      repaint(c.window);
  }
}

void comboNotification(const Command& c) {
  int code = c.code();
  if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS || code == CBN_EDITCHANGE || code == CBN_SELENDCANCEL) {
    if (windowState.comboNotify && eventHooks.updateComboBox) eventHooks.updateComboBox(c.wParam, c.lParam, 0);
  } else if (code == CBN_DBLCLK || code == 0 || code > CBN_SELENDCANCEL) {
    repaint(c.window);
  }
}

bool resolveFromToolWindow(const Command& c) {
  HWND toolbar = reinterpret_cast<HWND>(c.lParam);
  const auto& tools = windowState.toolWindows;
  for (size_t i = 0; i < tools.size(); ++i)
    if (tools[i].toolbar == toolbar)
      return eventHooks.resolveToolWindowButton && eventHooks.resolveToolWindowButton(int(i), c.id());
  return false;
}

// Menus, toolbars and tool windows; the script runs in every case.
void otherCommand(const Command& c) {
  HWND source = reinterpret_cast<HWND>(c.lParam);
  if (windowState.mainToolbar && source == windowState.mainToolbar) {
    if (eventHooks.resolveToolbarButton) eventHooks.resolveToolbarButton(c.id());
  } else if (c.wParam >= WPARAM(kFirstMenuItemId) || windowState.toolWindows.empty()) {
    if (eventHooks.resolveMenuItem) eventHooks.resolveMenuItem(c.id());
  } else if (source) {
    resolveFromToolWindow(c);
  }
  runScript();
}

struct CommandRange {
  int first, last;
  void (*route)(const Command&);
};

// The first range that holds the identifier wins; the rest go to
// otherCommand.
constexpr CommandRange kCommandRanges[] = {
    {kAboutItemId, kAboutItemId, aboutItem},
    {kFirstButtonId, kLastButtonId, buttonClick},
    {kFirstEditId, 32100, editNotification},
    {kFirstComboBoxId, INT_MAX, comboNotification},
};

LRESULT toolbarNotification(HWND window, WPARAM wParam, LPARAM lParam) {
  return eventHooks.toolbarNotification ? eventHooks.toolbarNotification(window, wParam, lParam) : 0;
}

}  // namespace

LRESULT routeCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  Command command = {window, wParam, lParam};
  int id = command.id();
  for (const CommandRange& range : kCommandRanges) {
    if (id >= range.first && id <= range.last) {
      range.route(command);
      return 0;
    }
  }
  otherCommand(command);
  return 0;
}

LRESULT routeNotification(HWND window, WPARAM wParam, LPARAM lParam) {
  WPARAM id = wParam;
  if (id < WPARAM(kFirstEditId)) return toolbarNotification(window, wParam, lParam);
  if (id <= 32000) {
    if (eventHooks.updateEditControl) eventHooks.updateEditControl(id, lParam, 1);
    return 0;
  }
  if (id <= 33000) {
    // The common-control codes from -256 to -1 are answered here.
    int code = int(reinterpret_cast<const NMHDR*>(lParam)->code);
    if ((code >> 8) == -1) return 0;
    return toolbarNotification(window, wParam, lParam);
  }
  if (id <= 34000) return 0;
  if (eventHooks.updateComboBox) eventHooks.updateComboBox(id, lParam, 1);
  return 0;
}

}  // namespace qrn
