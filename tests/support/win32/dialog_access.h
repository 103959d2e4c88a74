// Reading and answering message boxes and dialogs, in this process or in
// another one: the caption, the message text (static control 0xFFFF, as
// MessageBoxA lays it out) and a button press by command id.
#pragma once
#include <windows.h>

#include <string>

#include "tests/support/expect_file.h"

namespace qrn::testing {

struct BoxContent {
  std::string caption, text;
};

// True for windows of the standard dialog class "#32770" (message boxes,
// dialog templates and the common dialogs).
bool isDialogWindow(HWND window);

BoxContent readBox(HWND dialog);

// True when the dialog shows a button with this command id.
bool hasButton(HWND dialog, int commandId);

// The id of the visible default push button, 0 when there is none.  Only
// reliable once the dialog runs its modal loop (the focus is set by then).
int defaultButton(HWND dialog);

// The command id that `reply` stands for.  kDefault is IDOK when the box has
// an OK button, else its default push button, else IDCANCEL.
int buttonFor(HWND dialog, Reply reply);

// Posts the button's BN_CLICKED to the dialog, as a click would.
void pressButton(HWND dialog, int commandId);

}  // namespace qrn::testing
