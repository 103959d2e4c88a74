/*
 * Carries out the string commands: each function reads its arguments from numbered slots, works in
 * place or through the host and text helpers, and returns 1, or 0 once an error message has been
 * recorded. The row table ties a command name to its argument pattern and function. The pattern
 * fixes the slot numbers, a string taking two slots and the other arguments one, so pattern and
 * function must change together. Padding and replacement build their result in a separate string
 * first, since they still read the variable's old text while building.
 */
#include "builtins/strings/string_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "builtins/strings/random.h"
#include "builtins/strings/string_args.h"
#include "builtins/strings/text_ops.h"
#include "interp/host.h"
#include "shell/errors.h"

namespace qrn {

namespace {

constexpr int kAnsiCodeRange = 21;
// Used for counts below 0 and also for a LEFTOF position of 0.
constexpr int kNegativeNumber = 53;
constexpr int kStartBelowOne = 67;
constexpr int kStartBeyondLength = 68;
constexpr int kExtractBeyondLength = 113;
constexpr int kPositionBeyondLength = 114;

// Returns false so that a command can record its message and leave with 0 in one statement.
bool fail(int message) {
  recordErrorMessage(message);
  return false;
}

// --- Case, codes, length and comparison -------------------------------------

int upperCaseCommand() {
  StringVariable* s = argStrVar(0);
  // The bytes are changed where they lie and the length stays the same, so nothing is stored
  // afterwards and there is no memory error to report.
  host().upperCaseBuffer(s->text, size_t(stringLength(s)));
  return 1;
}

int lowerCaseCommand() {
  StringVariable* s = argStrVar(0);
  host().lowerCaseBuffer(s->text, size_t(stringLength(s)));
  return 1;
}

int ansiCommand() {
  std::string_view s = argTextView(0);
  // The cast keeps codes 128 to 255 positive where char is signed: byte 0xE9 gives 233, not -23.
  // An empty text gives 0, as does one that starts with a zero byte.
  argNumVar(2)->value = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
  return 1;
}

int chrCommand() {
  int32_t code = argInt(0);
  if (code < 0 || code > 255) return fail(kAnsiCodeRange);
  char c = static_cast<char>(code);
  // The length of 1 is given explicitly, so code 0 makes a text of one zero byte and not an empty
  // one.
  return storeText(argStrVar(1), std::string_view(&c, 1), kNotEnoughMemory);
}

int lenCommand() {
  // Slot 1 already holds the length of the string in slot 0, so the text itself is not read.
  argNumVar(2)->value = argInt(1);
  return 1;
}

// The comparison's order as 0 (before), 1 (equal) or 2 (after).
int32_t orderCode(int comparison) { return comparison < 0 ? 0 : comparison == 0 ? 1 : 2; }

int strcmpCommand() {
  // Only the text pointers go to the host; the length slots 1 and 3 are not passed on.
  argNumVar(4)->value = orderCode(host().compareText(argText(0), argText(2)));
  return 1;
}

int strcmpiCommand() {
  argNumVar(4)->value = orderCode(host().compareTextNoCase(argText(0), argText(2)));
  return 1;
}

int instrCommand() {
  std::string_view s = argTextView(0), find = argTextView(2);
  // findText would match an empty search text at the start and so report position 1; this test
  // makes the answer 0. Found positions count from 1: 'c' in 'abc' gives 3.
  size_t at = find.empty() ? std::string_view::npos : findText(s, find);
  argNumVar(4)->value = at == std::string_view::npos ? 0 : int32_t(at + 1);
  return 1;
}

// --- Blanks -------------------------------------------------------------------

int spaceCommand() {
  int32_t n = argInt(1);
  // Must come before the casts to unsigned types below, where a negative count would become a huge
  // length.
  if (n < 0) return fail(kNegativeNumber);
  std::string blanks;
  bool built = buildText(uint64_t(n), &blanks, [n](std::string& out) { out.assign(size_t(n), ' '); });
  return storeBuiltText(argStrVar(0), built, blanks, kNotEnoughMemory);
}

int padCommand() {
  StringVariable* s = argStrVar(0);
  int32_t n = argInt(1);
  if (n < 0) return fail(kNegativeNumber);
  std::string padded;
  // n is the number of blanks to add, not a target width: 'ab' padded with 3 becomes 5 bytes long.
  // The sum is taken in 64 bits, so it cannot wrap before the limit is checked.
  bool built = buildText(uint64_t(stringLength(s)) + uint64_t(n), &padded, [s, n](std::string& out) {
    out.assign(variableText(s)).append(size_t(n), ' ');
  });
  return storeBuiltText(s, built, padded, kNotEnoughMemory);
}

int trimCommand() {
  StringVariable* s = argStrVar(0);
  // Only the end is trimmed; TRIMEXT handles the other sides. A text of blanks alone becomes
  // empty.
  return storeText(s, withoutTrailingBlanks(variableText(s)), kNotEnoughMemory);
}

// The keyword table below maps L, R and A to these values, and trimExtCommand reads the chosen one
// from slot 1.
enum TrimSide : int32_t { kTrimLeading = 0, kTrimTrailing = 1, kTrimBoth = 2 };
constexpr KeywordEntry kTrimSides[] = {{"L", kTrimLeading}, {"R", kTrimTrailing}, {"A", kTrimBoth}, {nullptr, 0}};

int trimExtCommand() {
  StringVariable* s = argStrVar(0);
  int32_t side = argInt(1);
  std::string_view text = variableText(s);
  // Each test rules out the one side that must stay, so kTrimBoth passes both. With L, '  a  '
  // becomes 'a  '.
  if (side != kTrimTrailing) text = withoutLeadingBlanks(text);
  if (side != kTrimLeading) text = withoutTrailingBlanks(text);
  return storeText(s, text, kNotEnoughMemory);
}

// --- Numbers and text -----------------------------------------------------------

int strCommand() { return storeText(argStrVar(1), formatDecimal(argInt(0)), kNotEnoughMemory); }

// VAL and HEXTONUM: (s, n, ok); n and ok stay 0 unless the text reads as a number.
using NumberParser = bool (*)(std::string_view, int32_t*);
// The parser is a template argument, so each instance is a plain function without parameters that
// fits a table row. The ok variable tells a text that reads as 0 from one that is no number;
// neither case stops the script.
template <NumberParser Parse>
int parsedNumberCommand() {
  NumericVariable* n = argNumVar(2);
  NumericVariable* ok = argNumVar(3);
  n->value = 0;
  ok->value = 0;
  int32_t value;
  if (!Parse(argTextView(0), &value)) return 1;
  n->value = value;
  ok->value = 1;
  return 1;
}

int numToHexCommand() { return storeText(argStrVar(1), formatHex(argInt(0)), kNotEnoughMemory); }

int negateCommand() {
  NumericVariable* v = argNumVar(0);
  // Negating as unsigned avoids signed overflow: -2147483648, which has no positive counterpart in
  // 32 bits, stays as it is.
  v->value = int32_t(0u - uint32_t(v->value));
  return 1;
}

// The largest modulus, used also when no usable limit is given. Results then run over 0..32766,
// because a draw of 32767 folds to 0.
constexpr int32_t kRandomRange = 32767;

int randomCommand() {
  // Takes the limit's absolute value in unsigned arithmetic, so that even -2147483648 does not
  // overflow. A limit of -10 acts as 10 and yields 0..9; 0 or anything above 32767 falls back to
  // kRandomRange, which also rules out a division by zero.
  uint32_t limit = argInt(0) < 0 ? 0u - uint32_t(argInt(0)) : uint32_t(argInt(0));
  int32_t m = (limit == 0 || limit > uint32_t(kRandomRange)) ? kRandomRange : int32_t(limit);
  argNumVar(1)->value = nextRandom() % m;
  return 1;
}

// --- Substrings, replacement, reversal ------------------------------------------

int substrCommand() {
  std::string_view s = argTextView(0);
  // The count comes before the start position in the argument list.
  int32_t count = argInt(2), start = argInt(3);
  if (count < 0) return fail(kNegativeNumber);
  if (start < 1) return fail(kStartBelowOne);
  // Keeps start - 1 inside the text, as substr throws when its offset lies past the end. An empty
  // source is therefore refused for every start, even with a count of 0.
  if (size_t(start) > s.size()) return fail(kStartBeyondLength);
  // A count that reaches past the end is clipped: from 'hello', count 10 and start 4 give 'lo'.
  return storeText(argStrVar(4), s.substr(size_t(start) - 1, size_t(count)), kNotEnoughMemory);
}

// LEFT and RIGHT: the count is checked against the source's length.
bool checkExtractCount(int32_t n, const StringVariable* src) {
  if (n < 0) return fail(kNegativeNumber);
  if (n > stringLength(src)) return fail(kExtractBeyondLength);
  return true;
}

int leftCommand() {
  StringVariable* src = argStrVar(0);
  int32_t n = argInt(1);
  if (!checkExtractCount(n, src)) return 0;
  // The count has been checked against the length, so the result holds exactly n bytes: 'hello'
  // and 2 give 'he'.
  return storeText(argStrVar(2), variableText(src).substr(0, size_t(n)), kCannotReallocateString);
}

int rightCommand() {
  StringVariable* src = argStrVar(0);
  int32_t n = argInt(1);
  if (!checkExtractCount(n, src)) return 0;
  std::string_view text = variableText(src);
  // The subtraction cannot go below zero because checkExtractCount has refused larger counts.
  // 'hello' and 2 start at offset 3 and give 'lo'; a count of 0 starts at the end and gives an
  // empty text.
  return storeText(argStrVar(2), text.substr(text.size() - size_t(n)), kCannotReallocateString);
}

// LEFTOF refuses position 0 as well; RIGHTOF takes it as "before the first".
bool checkPosition(int32_t pos, int32_t lowest, const StringVariable* src) {
  if (pos < lowest) return fail(kNegativeNumber);
  if (pos > stringLength(src)) return fail(kPositionBeyondLength);
  return true;
}

int leftOfCommand() {
  StringVariable* src = argStrVar(0);
  int32_t pos = argInt(1);
  // The lowest position of 1 keeps pos - 1 below from wrapping. The byte at pos is left out:
  // 'hello' and 3 give 'he'.
  if (!checkPosition(pos, 1, src)) return 0;
  return storeText(argStrVar(2), variableText(src).substr(0, size_t(pos) - 1), kCannotReallocateString);
}

int rightOfCommand() {
  StringVariable* src = argStrVar(0);
  int32_t pos = argInt(1);
  if (!checkPosition(pos, 0, src)) return 0;
  // The byte at pos, counted from 1, is left out here too: 'hello' and 3 give 'lo'. Position 0
  // gives the whole text, and the last position an empty one.
  return storeText(argStrVar(2), variableText(src).substr(size_t(pos)), kCannotReallocateString);
}

// STRREPL and STRREPLALL: s, find, repl, done.
int strReplCommand() {
  StringVariable* s = argStrVar(0);
  std::string_view text = variableText(s), find = argTextView(1), repl = argTextView(3);
  NumericVariable* done = argNumVar(5);
  done->value = 0;
  std::string result;
  bool found = false;
  // The length is an upper bound that ignores the bytes replaced; it is reached when the search
  // text is empty and repl is put in front of the text.
  bool built = buildText(uint64_t(text.size()) + repl.size(), &result,
                         [&](std::string& out) { found = replaceFirst(text, find, repl, &out); });
  // No match leaves s untouched and done at 0, and the script goes on.
  if (built && !found) return 1;
  if (!storeBuiltText(s, built, result, kNotEnoughMemory)) return 0;
  done->value = 1;
  return 1;
}

int strReplAllCommand() {
  StringVariable* s = argStrVar(0);
  std::string_view text = variableText(s), find = argTextView(1), repl = argTextView(3);
  NumericVariable* done = argNumVar(5);
  done->value = 0;
  // Counting first allows the exact length to be checked before anything is built. It also returns
  // 0 for an empty search text, so replaceAll is never called with one from here.
  uint64_t count = countOccurrences(text, find);
  if (count == 0) return 1;
  // Matches do not overlap, so the subtraction cannot go below zero. Replacing 'X' by '--' in
  // 'aXbXc' gives 5 - 2 + 4 = 7.
  uint64_t length = uint64_t(text.size()) - count * find.size() + count * repl.size();
  std::string result;
  bool built = buildText(length, &result, [&](std::string& out) { replaceAll(text, find, repl, &out); });
  if (!storeBuiltText(s, built, result, kNotEnoughMemory)) return 0;
  done->value = 1;
  return 1;
}

int strRevCommand() {
  StringVariable* s = argStrVar(0);
  // Reverses the bytes in place over the stored length, so zero bytes inside the text move like
  // the others.
  std::reverse(s->text, s->text + stringLength(s));
  return 1;
}

// --- Rows ---------------------------------------------------------------------------

constexpr ArgElement kStrVarArgs[] = {kOpen, kStrVariable, kClose, kEnd};
constexpr ArgElement kStringToNumArgs[] = {kOpen, kString, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kNumberToStrArgs[] = {kOpen, kNumber, kComma, kStrVariable, kClose, kEnd};
// Slots 0 and 2 hold the two texts and slot 4 the result variable; INSTR shares this pattern with
// the comparisons.
constexpr ArgElement kCompareArgs[] = {kOpen, kString, kComma, kString, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kStrVarCountArgs[] = {kOpen, kStrVariable, kComma, kNumber, kClose, kEnd};
constexpr ArgElement kTrimExtArgs[] = {kOpen, kStrVariable, kComma, keywordArg(kTrimSides), kClose, kEnd};
// The text takes slots 0 and 1, which puts the number in slot 2 and ok in slot 3, as
// parsedNumberCommand expects.
constexpr ArgElement kParseArgs[] = {kOpen, kString, kComma, kNumVariable, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kNumVarArgs[] = {kOpen, kNumVariable, kClose, kEnd};
constexpr ArgElement kRandomArgs[] = {kOpen, kNumber, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kSubstrArgs[] = {kOpen,   kString, kComma, kNumber,      kComma,
                                      kNumber, kComma,  kStrVariable, kClose, kEnd};
// The source has to be a string variable, so it takes one slot: the count or position is in slot 1
// and the target in slot 2.
constexpr ArgElement kExtractArgs[] = {kOpen, kStrVariable, kComma, kNumber, kComma, kStrVariable, kClose, kEnd};
constexpr ArgElement kReplaceArgs[] = {kOpen,  kStrVariable, kComma,       kString, kComma,
                                       kString, kComma,      kNumVariable, kClose,  kEnd};

// Nothing in a command function checks its argument types, so the pattern in its row has to match
// the slots it reads.
constexpr CommandRow kRows[] = {
    {"UCASE", CommandTable::kMain, kStrVarArgs, upperCaseCommand, kNoFacts},
    {"LCASE", CommandTable::kMain, kStrVarArgs, lowerCaseCommand, kNoFacts},
    {"ANSI", CommandTable::kMain, kStringToNumArgs, ansiCommand, kNoFacts},
    {"CHR", CommandTable::kMain, kNumberToStrArgs, chrCommand, kNoFacts},
    {"LEN", CommandTable::kMain, kStringToNumArgs, lenCommand, kNoFacts},
    {"STRCMP", CommandTable::kMain, kCompareArgs, strcmpCommand, kNoFacts},
    {"STRCMPI", CommandTable::kMain, kCompareArgs, strcmpiCommand, kNoFacts},
    {"INSTR", CommandTable::kMain, kCompareArgs, instrCommand, kNoFacts},
    {"SPACE", CommandTable::kMain, kStrVarCountArgs, spaceCommand, kNoFacts},
    {"PAD", CommandTable::kMain, kStrVarCountArgs, padCommand, kNoFacts},
    {"TRIM", CommandTable::kMain, kStrVarArgs, trimCommand, kNoFacts},
    {"TRIMEXT", CommandTable::kMain, kTrimExtArgs, trimExtCommand, kNoFacts},
    {"STR", CommandTable::kMain, kNumberToStrArgs, strCommand, kNoFacts},
    {"VAL", CommandTable::kMain, kParseArgs, parsedNumberCommand<parseDecimal>, kNoFacts},
    {"NUMTOHEX", CommandTable::kMain, kNumberToStrArgs, numToHexCommand, kNoFacts},
    {"HEXTONUM", CommandTable::kMain, kParseArgs, parsedNumberCommand<parseHex>, kNoFacts},
    {"NEGATE", CommandTable::kMain, kNumVarArgs, negateCommand, kNoFacts},
    {"RANDOM", CommandTable::kMain, kRandomArgs, randomCommand, kNoFacts},
    {"SUBSTR", CommandTable::kMain, kSubstrArgs, substrCommand, kNoFacts},
    {"LEFT", CommandTable::kMain, kExtractArgs, leftCommand, kNoFacts},
    {"RIGHT", CommandTable::kMain, kExtractArgs, rightCommand, kNoFacts},
    {"LEFTOF", CommandTable::kMain, kExtractArgs, leftOfCommand, kNoFacts},
    {"RIGHTOF", CommandTable::kMain, kExtractArgs, rightOfCommand, kNoFacts},
    {"STRREPL", CommandTable::kMain, kReplaceArgs, strReplCommand, kNoFacts},
    {"STRREPLALL", CommandTable::kMain, kReplaceArgs, strReplAllCommand, kNoFacts},
    {"STRREV", CommandTable::kMain, kStrVarArgs, strRevCommand, kNoFacts},
};

}  // namespace

CommandSet stringCommands() { return commandSet("strings", kRows); }

}  // namespace qrn
