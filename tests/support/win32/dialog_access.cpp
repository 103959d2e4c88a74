/*
 * Reads dialogs and presses their buttons through window handles and control ids. A caller
 * recognises a dialog by its class, reads its texts, turns a Reply into a command id and posts
 * that id.
 */
#include "tests/support/win32/dialog_access.h"

namespace qrn::testing {
namespace {

constexpr int kMessageTextId = 0xFFFF;

// A null handle gives an empty string, so a dialog without the text control reads as empty text.
// The buffer has room for the closing zero, which the final resize cuts off.
std::string windowText(HWND window) {
  if (!window) return std::string();
  int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = GetWindowTextA(window, &text[0], length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

}  // namespace

// Wine's message box holds every button and hides those the style leaves out.
bool hasButton(HWND dialog, int commandId) {
  HWND button = GetDlgItem(dialog, commandId);
  return button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE);
}

// Wine's dialogs do not answer DM_GETDEFID truthfully; the default push
// button carries BS_DEFPUSHBUTTON once the dialog has taken the focus.
int defaultButton(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = {};
    LONG style = GetWindowLongA(child, GWL_STYLE);
    // The mask isolates the button kind from the other style bits. The class check is needed
    // because the same low bits mean something else in other controls, such as SS_CENTER in a
    // static.
    if ((style & WS_VISIBLE) && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        GetClassNameA(child, name, sizeof name) > 0 && lstrcmpiA(name, "Button") == 0) {
      return GetDlgCtrlID(child);
    }
  }
  return 0;
}

bool isDialogWindow(HWND window) {
  char name[16] = {};
  return GetClassNameA(window, name, sizeof name) > 0 && lstrcmpA(name, "#32770") == 0;
}

BoxContent readBox(HWND dialog) {
  return BoxContent{windowText(dialog), windowText(GetDlgItem(dialog, kMessageTextId))};
}

// An explicit reply is mapped without checking that the dialog has such a button. With kDefault, a
// Yes/No box whose default is No gives IDNO.
int buttonFor(HWND dialog, Reply reply) {
  switch (reply) {
    case Reply::kOk: return IDOK;
    case Reply::kCancel: return IDCANCEL;
    case Reply::kYes: return IDYES;
    case Reply::kNo: return IDNO;
    case Reply::kRetry: return IDRETRY;
    case Reply::kIgnore: return IDIGNORE;
    case Reply::kAbort: return IDABORT;
    case Reply::kDefault: break;
  }
  if (hasButton(dialog, IDOK)) return IDOK;
  int defaultId = defaultButton(dialog);
  return defaultId ? defaultId : IDCANCEL;
}

void pressButton(HWND dialog, int commandId) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(commandId, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, commandId)));
}

}  // namespace qrn::testing
