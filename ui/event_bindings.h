// Mouse, keyboard and BUTTON bindings.  A binding is only the position of
// its command's argument list in the script (the anchor, just behind the
// keyword); the command checks the whole list once, and at each event the
// resolver reads the list again, so regions, keys and labels take the
// values their variables hold at that moment and the first match wins.
#pragma once
#include <cstdint>

#include "interp/commands.h"

namespace qrn {

// The twelve mouse kinds, in the order they are indexed.
enum MouseKind : int {
  kMouseLeft,
  kMouseShiftLeft,
  kMouseCtrlLeft,
  kMouseDoubleLeft,
  kMouseRight,
  kMouseShiftRight,
  kMouseCtrlRight,
  kMouseDoubleRight,
  kMouseMiddle,
  kMouseShiftMiddle,
  kMouseCtrlMiddle,
  kMouseDoubleMiddle,
  kMouseKindCount
};

// Null while a binding is off.
struct EventAnchors {
  char* mouse[kMouseKindCount];
  char* keyboard;
  char* button;
};

extern EventAnchors eventAnchors;

// The coordinates of a click on the notification-area icon: a hit on the
// first region of every mouse binding.
constexpr int kTrayClickCoordinate = 65535;

// Resolvers: true after moving the cursor to the bound label.  x and y are
// client pixels of the receiving window.
bool resolveMouse(int kind, int x, int y);
bool resolveVirtualKey(int code);
bool resolveCharacter(int code);
bool resolveButton(int id);

// SETMOUSE and its eleven siblings, SETKEYBOARD and BUTTON.
CommandSet eventBindingCommands();

// Destroys the BUTTON windows (BUTTON itself and shutdown).
void destroyButtons();
// All bindings off (tests).
void clearEventBindings();

}  // namespace qrn
