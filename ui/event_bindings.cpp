#include "ui/event_bindings.h"

#include <windows.h>

#include "draw/drawing_state.h"
#include "interp/args.h"
#include "interp/variables.h"
#include "shell/display_metrics.h"
#include "shell/errors.h"
#include "shell/win32_app.h"
#include "ui/window_state.h"

namespace qrn {

EventAnchors eventAnchors = {};

namespace {

constexpr int kMessageNoMemory = 44;

// One region: x1, y1, x2, y2, label, x variable, y variable.
constexpr ArgElement kMouseItem[] = {kCoordinate, kComma, kCoordinate, kComma, kLabel,
                                     kComma,      kNumVariable, kComma, kNumVariable, kEnd};
enum MouseItemSlot { kRegionLeft, kRegionTop, kRegionRight, kRegionBottom, kRegionLabel, kRegionX, kRegionY };

constexpr KeywordEntry kButtonKinds[] = {{"PUSH", BS_PUSHBUTTON},     {"RADIO", BS_RADIOBUTTON},
                                         {"AUTORADIO", BS_AUTORADIOBUTTON}, {"CHECK", BS_CHECKBOX},
                                         {"AUTOCHECK", BS_AUTOCHECKBOX}, {"GROUP", BS_GROUPBOX},
                                         {nullptr, 0}};
// One button: x1, y1, x2, y2, kind, caption, label.
constexpr ArgElement kButtonItem[] = {kCoordinate, kComma, kCoordinate, kComma, keywordArg(kButtonKinds),
                                      kComma,      kString, kComma,     kLabel, kEnd};
enum ButtonItemSlot { kButtonLeft, kButtonTop, kButtonRight, kButtonBottom, kButtonKind, kButtonCaption,
                      kButtonCaptionLength, kButtonLabel };

bool passIf(char c) {
  if (*scriptCursor != c) return false;
  ++scriptCursor;
  return true;
}

// Common start of a binding command: the anchor is set and the '(' passed.
// An empty list turns the binding off.
enum class ListStart { kItems, kEmpty, kFailed };

ListStart startBindingList(char** anchor, bool blanksBeforeClose) {
  *anchor = scriptCursor;
  if (!skipBlanksAndComments() || !expectOpen()) return ListStart::kFailed;
  if (blanksBeforeClose && !skipBlanksAndComments()) return ListStart::kFailed;
  if (!passIf(')')) return ListStart::kItems;
  *anchor = nullptr;
  return ListStart::kEmpty;
}

// After an item: true at a ',' (passed), false at the closing ')' (passed)
// or on a syntax error (recorded in *failed).
bool nextItem(bool* failed) {
  *failed = !skipBlanksAndComments();
  if (*failed) return false;
  if (passIf(',')) return true;
  *failed = !expectClose();
  return false;
}

// --- Mouse --------------------------------------------------------------------
int bindMouse(int kind) {
  ListStart start = startBindingList(&eventAnchors.mouse[kind], true);
  if (start != ListStart::kItems) return start == ListStart::kEmpty;
  bool failed = false;
  do {
    if (!parseArguments(kMouseItem)) return 0;
  } while (nextItem(&failed));
  return !failed;
}

template <int kind>
int bindMouseCommand() {
  return bindMouse(kind);
}

int32_t pixelsToMillimetres(int32_t pixels, int32_t size, int32_t resolution) {
  if (resolution <= 0 || pixels >= resolution) return size;
  return int32_t(int64_t(pixels) * size / resolution);
}

bool regionHolds(int x, int y) {
  if (x == kTrayClickCoordinate && y == kTrayClickCoordinate) return true;
  return argInt(kRegionLeft) <= x && x < argInt(kRegionRight) && argInt(kRegionTop) <= y && y < argInt(kRegionBottom);
}

// Puts the cursor on the list's first item; false when the anchor is off.
bool enterList(char* anchor) {
  if (!anchor) return false;
  scriptCursor = anchor;
  skipBlanksAndComments();
  return passIf('(');
}

// Reads the bound list again, item by item: `readItem` reads one item and
// returns the label position to resume at when it matches, else null.  The
// cursor is left on that position, or put back when nothing matches.  An
// item that no longer reads is passed over as far as it was read.
template <class ReadItem>
bool resolveList(char* anchor, ReadItem&& readItem) {
  char* saved = scriptCursor;
  if (enterList(anchor)) {
    bool failed = false;
    do {
      char* target = readItem();
      clearErrorMessage();
      if (target) {
        scriptCursor = target;
        return true;
      }
    } while (nextItem(&failed));
  }
  clearErrorMessage();
  scriptCursor = saved;
  return false;
}

// --- Keyboard -------------------------------------------------------------------
// A key is a string (literal or string variable) or an integer value.
bool stringKeyFollows() {
  if (*scriptCursor == '"') return true;
  const char* p = scriptCursor;
  if (!isIdentStartByte(*p)) return false;
  while (isIdentByte(*p)) ++p;
  return *p == '$';
}

struct Key {
  bool isString;
  const char* text;  // string keys
  int32_t code;      // integer keys
};

bool readKey(Key* key) {
  key->isString = stringKeyFollows();
  if (key->isString) return readString(&key->text) >= 0;
  clearErrorMessage();
  key->code = readIntegerValue();
  return !errorPending();
}

// The key, the comma and the label of one pair; blanks around them.
bool readKeyPair(Key* key, LabelEntry** label) {
  if (!skipBlanksAndComments() || !readKey(key)) return false;
  if (!skipBlanksAndComments() || !expectComma() || !skipBlanksAndComments()) return false;
  *label = readLabel();
  return *label != nullptr;
}

int setKeyboardCommand() {
  ListStart start = startBindingList(&eventAnchors.keyboard, true);
  if (start != ListStart::kItems) return start == ListStart::kEmpty;
  bool failed = false;
  Key key;
  LabelEntry* label;
  do {
    if (!readKeyPair(&key, &label)) return 0;
  } while (nextItem(&failed));
  return !failed;
}

// A caret and a letter stand for the control character: ^A is 1, ^M 13.
int characterOfKey(const char* text) {
  if (text[0] == '^' && text[1] != 0) return (unsigned char)text[1] - 64;
  return (unsigned char)text[0];
}

template <class Matches>
bool resolveKey(Matches&& matches) {
  return resolveList(eventAnchors.keyboard, [&matches]() -> char* {
    Key key;
    LabelEntry* label = nullptr;
    return readKeyPair(&key, &label) && matches(key) ? label->position : nullptr;
  });
}

// --- Buttons --------------------------------------------------------------------
HWND createButton(int id, bool first, bool transparent) {
  DWORD style = DWORD(argInt(kButtonKind)) | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_MULTILINE |
                (first ? WS_GROUP : 0);
  DWORD exStyle = WS_EX_CONTROLPARENT | (transparent ? WS_EX_TRANSPARENT | WS_EX_TOPMOST : 0);
  int x = argInt(kButtonLeft), y = argInt(kButtonTop);
  return CreateWindowExA(exStyle, "BUTTON", argText(kButtonCaption), style, x, y, argInt(kButtonRight) - x,
                         argInt(kButtonBottom) - y, mainWindow, reinterpret_cast<HMENU>(INT_PTR(id)), appInstance,
                         nullptr);
}

int buttonCommand() {
  destroyButtons();
  // The empty list is "()" exactly: a blank inside is read as an item.
  ListStart start = startBindingList(&eventAnchors.button, false);
  if (start != ListStart::kItems) return start == ListStart::kEmpty;
  char* anchor = eventAnchors.button;
  bool transparent = false;
  bool failed = false;
  int id = kFirstButtonId;
  do {
    if (!parseArguments(kButtonItem)) return 0;
    if (argInt(kButtonKind) == BS_GROUPBOX) transparent = true;
    HWND button = createButton(id, id == kFirstButtonId, transparent);
    if (!button) {
      recordError(kMessageNoMemory, anchor);
      return 0;
    }
    if (drawingState.fontInUse) SendMessageA(button, WM_SETFONT, WPARAM(drawingState.font), TRUE);
    windowState.buttons.push_back(button);
    ++id;
  } while (nextItem(&failed));
  return !failed;
}

constexpr CommandRow kRows[] = {
    {"BUTTON", CommandTable::kSpecial, nullptr, buttonCommand, kNoFacts},
    {"SETCTRLMIDMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseCtrlMiddle>, kNoFacts},
    {"SETCTRLMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseCtrlLeft>, kNoFacts},
    {"SETCTRLRIGHTMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseCtrlRight>, kNoFacts},
    {"SETDBLMIDMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseDoubleMiddle>, kNoFacts},
    {"SETDBLMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseDoubleLeft>, kNoFacts},
    {"SETDBLRIGHTMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseDoubleRight>, kNoFacts},
    {"SETKEYBOARD", CommandTable::kSpecial, nullptr, setKeyboardCommand, kNoFacts},
    {"SETMIDMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseMiddle>, kNoFacts},
    {"SETMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseLeft>, kNoFacts},
    {"SETRIGHTMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseRight>, kNoFacts},
    {"SETSHFTMIDMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseShiftMiddle>, kNoFacts},
    {"SETSHFTMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseShiftLeft>, kNoFacts},
    {"SETSHFTRIGHTMOUSE", CommandTable::kSpecial, nullptr, bindMouseCommand<kMouseShiftRight>, kNoFacts},
};

}  // namespace

bool resolveMouse(int kind, int x, int y) {
  if (kind < 0 || kind >= kMouseKindCount) return false;
  return resolveList(eventAnchors.mouse[kind], [x, y]() -> char* {
    if (!parseArguments(kMouseItem) || !regionHolds(x, y)) return nullptr;
    bool metric = coordinateMode == kMetricCoordinates;
    argNumVar(kRegionX)->value = metric ? pixelsToMillimetres(x, displayMetrics.horzSize, displayMetrics.horzRes) : x;
    argNumVar(kRegionY)->value = metric ? pixelsToMillimetres(y, displayMetrics.vertSize, displayMetrics.vertRes) : y;
    return argLabel(kRegionLabel)->position;
  });
}

bool resolveVirtualKey(int code) {
  return resolveKey([code](const Key& key) { return !key.isString && key.code == code; });
}

bool resolveCharacter(int code) {
  int character = code & 0xFF;
  return resolveKey(
      [character](const Key& key) { return key.isString && key.text[0] != 0 && characterOfKey(key.text) == character; });
}

bool resolveButton(int id) {
  int number = kFirstButtonId;
  return resolveList(eventAnchors.button, [id, &number]() -> char* {
    bool hit = parseArguments(kButtonItem) && number == id;
    ++number;
    return hit ? argLabel(kButtonLabel)->position : nullptr;
  });
}

void destroyButtons() {
  for (HWND button : windowState.buttons) DestroyWindow(button);
  windowState.buttons.clear();
}

void clearEventBindings() { eventAnchors = {}; }

CommandSet eventBindingCommands() { return commandSet("event bindings", kRows); }

}  // namespace qrn
