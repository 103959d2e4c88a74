// The item-list commands report bad item numbers through their ok or index
// variable and never stop the script for them; only a list or item variable
// that cannot be given its new text stops it, with "Not enough memory.".
#include "builtins/items/item_commands.h"

#include <string>

#include "builtins/items/item_list.h"
#include "builtins/strings/string_args.h"

namespace qrn {

namespace {

// ITEMCOUNT(list, delimiter, count)
int itemCountCommand() {
  // The list fills slots 0 and 1 and the delimiter slots 2 and 3, which puts the count variable in
  // slot 4.
  argNumVar(4)->value = countItems(argTextView(0), argTextView(2));
  return 1;
}

// ITEMEXTRACT(list, delimiter, n, item$, ok)
int itemExtractCommand() {
  NumericVariable* ok = argNumVar(6);
  // Cleared first, so each early return leaves ok at 0; it becomes 1 only once the item has been
  // stored.
  ok->value = 0;
  std::string_view item;
  // A bad number returns 1 with item$ untouched, so the script goes on and can test ok.
  if (!extractItem(argTextView(0), argTextView(2), argInt(4), &item)) return 1;
  if (!storeText(argStrVar(5), item, kNotEnoughMemory)) return 0;
  ok->value = 1;
  return 1;
}

// ITEMINSERT(list$, delimiter, n, item, ok)
int itemInsertCommand() {
  // A string variable takes one slot, not two, so the delimiter starts at slot 1, n is in slot 3
  // and the item starts at slot 4.
  StringVariable* list = argStrVar(0);
  std::string_view delimiter = argTextView(1), item = argTextView(4);
  NumericVariable* ok = argNumVar(6);
  ok->value = 0;
  std::string result;
  bool inserted = false;
  // The exact length of the new list, summed in 64 bits so that three long texts cannot wrap
  // before buildText checks the limit.
  uint64_t length = uint64_t(stringLength(list)) + delimiter.size() + item.size();
  bool built = buildText(length, &result, [&](std::string& out) {
    inserted = insertItem(variableText(list), delimiter, argInt(3), item, &out);
  });
  // Built but not inserted means that n was refused: the list keeps its text and ok stays 0. A
  // failed build goes on to storeBuiltText, which records the memory message.
  if (built && !inserted) return 1;
  if (!storeBuiltText(list, built, result, kNotEnoughMemory)) return 0;
  ok->value = 1;
  return 1;
}

// ITEMLOCATE(list, delimiter, item, index)
int itemLocateCommand() {
  // The index variable doubles as the result flag: items count from 1, so 0 means not found.
  argNumVar(6)->value = locateItem(argTextView(0), argTextView(2), argTextView(4));
  return 1;
}

// ITEMREMOVE(list$, delimiter, n, ok)
int itemRemoveCommand() {
  StringVariable* list = argStrVar(0);
  NumericVariable* ok = argNumVar(4);
  ok->value = 0;
  std::string result;
  bool removed = false;
  // The old list's length is enough room, since removal only shortens it. The result is built
  // apart from the variable, whose text is still being read.
  bool built = buildText(uint64_t(stringLength(list)), &result, [&](std::string& out) {
    removed = removeItem(variableText(list), argTextView(1), argInt(3), &out);
  });
  if (built && !removed) return 1;
  if (!storeBuiltText(list, built, result, kNotEnoughMemory)) return 0;
  ok->value = 1;
  return 1;
}

// These patterns decide the slot numbers used above: a string fills two slots, a number or a
// variable one, and punctuation none. Changing a pattern shifts the slots of the arguments after
// it.
constexpr ArgElement kCountArgs[] = {kOpen, kString, kComma, kString, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kExtractArgs[] = {kOpen,   kString, kComma,       kString, kComma,      kNumber,
                                       kComma,  kStrVariable, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kInsertArgs[] = {kOpen,  kStrVariable, kComma,       kString, kComma,      kNumber,
                                      kComma, kString,      kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kLocateArgs[] = {kOpen,   kString, kComma,       kString, kComma,
                                      kString, kComma,  kNumVariable, kClose,  kEnd};
constexpr ArgElement kRemoveArgs[] = {kOpen,   kStrVariable, kComma,       kString, kComma,
                                      kNumber, kComma,       kNumVariable, kClose,  kEnd};

constexpr CommandRow kRows[] = {
    {"ITEMCOUNT", CommandTable::kMain, kCountArgs, itemCountCommand, kNoFacts},
    {"ITEMEXTRACT", CommandTable::kMain, kExtractArgs, itemExtractCommand, kNoFacts},
    {"ITEMINSERT", CommandTable::kMain, kInsertArgs, itemInsertCommand, kNoFacts},
    {"ITEMLOCATE", CommandTable::kMain, kLocateArgs, itemLocateCommand, kNoFacts},
    {"ITEMREMOVE", CommandTable::kMain, kRemoveArgs, itemRemoveCommand, kNoFacts},
};

}  // namespace

CommandSet itemCommands() { return commandSet("item lists", kRows); }

}  // namespace qrn
