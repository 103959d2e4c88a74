/*
 * Turns script text at the shared cursor into typed values, either a whole argument list or one
 * value at a time. parseArguments() walks a descriptor, readElement() passes each element to its
 * single reader, and the results land in consecutive slots of argBlock. The readers move
 * scriptCursor as they go and leave failures in the error state, so a stale message has to be
 * cleared before calling a reader whose result alone cannot show failure. The comparison and
 * arithmetic functions near the end work on operands that were already read.
 */
#include "interp/args.h"

#include "interp/float_values.h"
#include "interp/variables.h"
#include "shell/display_metrics.h"
#include "shell/errors.h"

namespace qrn {

// parseArguments() fills this from slot 0 on each call, so a handler must take what it needs
// before another descriptor is parsed. Pointers kept here are borrowed: the text of a string
// variable is the variable's own buffer, which a later assignment to it can free.
ArgSlot argBlock[kArgBlockSlots];
int32_t anyTypeCode = kAnyNone;
int32_t coordinateMode = kMetricCoordinates;

// readKeyword() scans this in order up to the null name, so that entry must stay last. Values with
// the top bit set come out negative as int32_t: 0x80000002 is read as -2147483646.
const KeywordEntry kNamedConstants[] = {
    {"RDB_CLASSES_ROOT", int32_t(0x80000000u)},
    {"RDB_CURRENT_USER", int32_t(0x80000001u)},
    {"RDB_LOCAL_MACHINE", int32_t(0x80000002u)},
    {"RDB_USERS", int32_t(0x80000003u)},
    {"RDB_PERFORMANCE_DATA", int32_t(0x80000004u)},
    {"RDB_CURRENT_CONFIG", int32_t(0x80000005u)},
    {"RDB_DYN_DATA", int32_t(0x80000006u)},
    {"TRUE", 1},
    {"YES", 1},
    {"FALSE", 0},
    {"NO", 0},
    {nullptr, 0},
};

namespace {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

int32_t readNamedConstant() {
  clearErrorMessage();
  ++scriptCursor;  // '@'
  // When no name fits, readKeyword() does not move the cursor, so it stays just after the '@',
  // where message 69 was recorded.
  int32_t value = readKeyword(kNamedConstants);
  if (errorPending()) return value;
  passConstantTail();
  return value;
}

constexpr int kMaxLiteralDigits = 10;

int32_t readIntegerLiteral() {
  char* start = scriptCursor;
  char* p = start;
  bool negative = *p == '-';
  if (negative) ++p;
  uint32_t value = 0;
  int digits = 0;
  // Unsigned arithmetic makes the wrapping well defined: 4294967295 has ten digits, is accepted
  // and gives -1 after the cast. The limit counts digits, not size, so leading zeros use it up
  // too.
  for (; isDigit(*p); ++p, ++digits) value = value * 10u + uint32_t(*p - '0');
  // Message 27 wins over 36 when there are too many digits and a point as well. The cursor goes
  // back to the sign or first digit, so the message covers the literal from its start.
  if (digits > kMaxLiteralDigits || *p == '.') {
    recordError(digits > kMaxLiteralDigits ? 27 : 36, start);
    scriptCursor = start;
    return 0;
  }
  scriptCursor = p;
  return int32_t(negative ? 0u - value : value);
}

// Scales a length by pixels per millimetre, truncating towards zero: with 400 mm and 1600 pixels,
// 100 becomes 100 * 1600 / 400 = 400. The product is taken in 64 bits because it can exceed 32. A
// value at or beyond the full size gives the full pixel count, and the same branch keeps a zero
// size away from the division.
int32_t convertMillimetres(int32_t value, int32_t sizeMm, int32_t pixels) {
  if (sizeMm <= 0 || value >= sizeMm) return pixels;
  return int32_t(uint32_t(int64_t(value) * pixels / sizeMm));
}

bool readConvertedCoordinate(int32_t* value, int32_t (*convert)(int32_t)) {
  int32_t v;
  // Reading into a local leaves *value untouched when the read fails.
  if (!readIntegerArgument(&v)) return false;
  *value = coordinateMode == kMetricCoordinates ? convert(v) : v;
  return true;
}

// Needed inside elements that hold several values, since parseArguments() skips blanks only
// between elements.
bool skipCommaBetweenValues() { return skipBlanksAndComments() && expectComma() && skipBlanksAndComments(); }

// Must agree with the slots readElement() writes for the same kind, because parseArguments()
// advances by this count. kAny is given its larger size, that of a string.
int kindSlots(int32_t code) {
  switch (ArgKind(code)) {
    case ArgKind::kOpen:
    case ArgKind::kClose:
    case ArgKind::kComma: return 0;
    case ArgKind::kCoordinate:
    case ArgKind::kString:
    case ArgKind::kAny: return 2;
    case ArgKind::kRgb: return 3;
    default: return 1;
  }
}

// Codes may arrive as raw numbers, so an unknown or negative one ends the list here and never
// reaches kindSlots() or readElement() from the loops below.
bool endsDescriptor(int32_t code) { return code == int32_t(ArgKind::kEnd) || code == 11 || code < 0 || code > 17; }

// P_ANY: a string, then a float, then an integer, each from the same start.
bool readAnyArgument(ArgSlot* slots) {
  char* start = scriptCursor;
  clearErrorMessage();
  const char* text;
  int32_t length = readString(&text);
  if (length >= 0) {
    slots[0].text = text;
    slots[1].number = length;
    anyTypeCode = kAnyString;
    return true;
  }
  // The failed attempt may have moved the cursor and left a message, so both are reset before the
  // next type is tried.
  scriptCursor = start;
  clearErrorMessage();
  double real = readFloatValue();
  if (!errorPending()) {
    slots[0].real = float(real);
    anyTypeCode = kAnyFloat;
    return true;
  }
  scriptCursor = start;
  clearErrorMessage();
  int32_t value = readIntegerValue();
  // The integer is the last attempt, so its message is the one left for the caller; anyTypeCode
  // then keeps its earlier value.
  if (errorPending()) return false;
  slots[0].number = value;
  anyTypeCode = kAnyInteger;
  return true;
}

bool readElement(const ArgElement& element, ArgSlot* slots) {
  switch (element.kind) {
    case ArgKind::kOpen: return expectOpen();
    case ArgKind::kClose: return expectClose();
    case ArgKind::kComma: return expectComma();
    case ArgKind::kNumber: return readIntegerArgument(&slots[0].number);
    case ArgKind::kCoordinate: return readCoordinate(&slots[0].number, &slots[1].number);
    case ArgKind::kRgb: return readColour(&slots[0].number, &slots[1].number, &slots[2].number);
    case ArgKind::kString: {
      const char* text;
      int32_t length = readString(&text);
      if (length < 0) return false;
      slots[0].text = text;
      slots[1].number = length;
      return true;
    }
    case ArgKind::kNumVariable: return (slots[0].numVar = readNumericVariable()) != nullptr;
    case ArgKind::kLabel: return (slots[0].label = readLabel()) != nullptr;
    case ArgKind::kCompare: {
      CompareOp op = readIntCompare();
      slots[0].number = int32_t(op);
      return op != CompareOp::kNone;
    }
    case ArgKind::kStrCompare: {
      CompareOp op = readStrCompare();
      slots[0].number = int32_t(op);
      return op != CompareOp::kNone;
    }
    case ArgKind::kKeyword:
      // A list may give a name the value -1, so success is judged by the error state, which must
      // therefore be empty beforehand.
      clearErrorMessage();
      slots[0].number = readKeyword(element.keywords);
      return !errorPending();
    case ArgKind::kStrVariable: return (slots[0].strVar = readStringVariable()) != nullptr;
    case ArgKind::kFpVariable: return (slots[0].fpVar = readFloatVariable()) != nullptr;
    case ArgKind::kFpNumber: {
      clearErrorMessage();
      double real = readFloatValue();
      slots[0].real = float(real);
      return !errorPending();
    }
    case ArgKind::kAny: return readAnyArgument(slots);
    default: return true;
  }
}

}  // namespace

int descriptorSlots(const ArgElement* descriptor) {
  int slots = 0;
  for (const ArgElement* e = descriptor; !endsDescriptor(int32_t(e->kind)); ++e) slots += kindSlots(int32_t(e->kind));
  return slots;
}

// For kOpen, kString, kComma, kNumber, kClose, kEnd the text goes to slot 0, its length to slot 1
// and the number to slot 2, while the punctuation only moves the cursor. Slots filled before a
// failing element keep their new contents, so the block is meaningful only after true.
bool parseArguments(const ArgElement* descriptor) {
  int slot = 0;
  for (const ArgElement* e = descriptor;; ++e) {
    if (!skipBlanksAndComments()) return false;
    int32_t code = int32_t(e->kind);
    if (endsDescriptor(code)) return true;
    int needed = kindSlots(code);
    // Descriptors from registered libraries are not checked in advance.
    if (slot + needed > kArgBlockSlots) {
      recordError(69, scriptCursor);
      return false;
    }
    if (!readElement(*e, &argBlock[slot])) return false;
    // An integer or float found by kAny takes one slot, a string two.
    slot += e->kind == ArgKind::kAny && anyTypeCode != kAnyString ? 1 : needed;
  }
}

// --- Single readers ---------------------------------------------------------

void passConstantTail() {
  for (;;) {
    char c = *scriptCursor;
    // Testing for the end marker keeps the scan inside the script when the constant is the last
    // thing in it.
    if (isBlankByte(c) || c == ')' || c == ',' || c == '{' || c == kEndMarker) return;
    ++scriptCursor;
  }
}

bool readIntegerArgument(int32_t* value) {
  clearErrorMessage();
  *value = readIntegerValue();
  return !errorPending();
}

int32_t readIntegerValue() {
  char c = *scriptCursor;
  if (c == '@') return readNamedConstant();
  // A minus belongs to a literal only when a digit follows directly; before a blank, a name or an
  // '@' it gives message 28.
  if (isDigit(c) || (c == '-' && isDigit(scriptCursor[1]))) return readIntegerLiteral();
  if (c == '-') {
    recordError(28, scriptCursor);
    return 0;
  }
  NumericVariable* variable = readNumericVariable();
  return variable ? variable->value : 0;
}

int32_t readKeyword(const KeywordEntry* list) {
  for (const KeywordEntry* k = list; k->name; ++k) {
    if (compareWordAtCursor(k->name) == 0) {
      passIdentifier();
      return k->value;
    }
  }
  recordError(69, scriptCursor);
  return -1;
}

int32_t millimetresToPixelsX(int32_t x) {
  return convertMillimetres(x, displayMetrics.horzSize, displayMetrics.horzRes);
}
int32_t millimetresToPixelsY(int32_t y) {
  return convertMillimetres(y, displayMetrics.vertSize, displayMetrics.vertRes);
}

bool readCoordinate(int32_t* x, int32_t* y) {
  return readConvertedCoordinate(x, millimetresToPixelsX) && skipCommaBetweenValues() &&
         readConvertedCoordinate(y, millimetresToPixelsY);
}

bool readColour(int32_t* red, int32_t* green, int32_t* blue) {
  int32_t* components[] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !skipCommaBetweenValues()) return false;
    char* start = scriptCursor;
    // Each component is stored as soon as it passes, so a failure in green leaves red already
    // written.
    int32_t value;
    if (!readIntegerArgument(&value)) return false;
    if (value > 255) {
      recordError(59, start);
      scriptCursor = start;
      return false;
    }
    *components[i] = value;
  }
  return true;
}

// An empty string has length 0, so callers must test for a negative result, not for zero. *text is
// set only on success.
int32_t readString(const char** text) {
  if (*scriptCursor == '"') {
    char* literal;
    int length = readStringLiteral(&literal);
    if (length >= 0) *text = literal;
    return length;
  }
  StringVariable* variable = readStringVariable();
  if (!variable) return -1;
  *text = variable->text;
  return stringLength(variable);
}

LabelEntry* readLabel() {
  LabelEntry* label = findLabel();
  if (!label) {
    recordError(43, scriptCursor);
    return nullptr;
  }
  passIdentifier();
  return label;
}

namespace {

// The six operators, longest match first; kNone leaves the cursor.
CompareOp readCompareOperator() {
  // The two bytes of an operator must touch: "> =" yields kGreater with the cursor on the blank,
  // and "=<" yields kEqual with the cursor on '<'.
  char* p = scriptCursor;
  CompareOp op = CompareOp::kNone;
  int length = 1;
  switch (p[0]) {
    case '<':
      if (p[1] == '=') op = CompareOp::kLessEqual, length = 2;
      else if (p[1] == '>') op = CompareOp::kNotEqual, length = 2;
      else op = CompareOp::kLess;
      break;
    case '>':
      if (p[1] == '=') op = CompareOp::kGreaterEqual, length = 2;
      else op = CompareOp::kGreater;
      break;
    case '=': op = CompareOp::kEqual; break;
    default: return CompareOp::kNone;
  }
  scriptCursor += length;
  return op;
}

// order is negative, zero or positive as the left operand comes before, equals or comes after the
// right one.
bool holds(CompareOp op, int order) {
  switch (op) {
    case CompareOp::kLess: return order < 0;
    case CompareOp::kLessEqual: return order <= 0;
    case CompareOp::kNotEqual: return order != 0;
    case CompareOp::kEqual: return order == 0;
    case CompareOp::kGreater: return order > 0;
    case CompareOp::kGreaterEqual: return order >= 0;
    default: return false;
  }
}

}  // namespace

CompareOp readIntCompare() {
  CompareOp op = readCompareOperator();
  if (op == CompareOp::kNone) recordError(69, scriptCursor);
  return op;
}

CompareOp readStrCompare() { return readCompareOperator(); }

// Compares instead of subtracting, because a - b could overflow for operands of opposite sign.
bool compareIntegers(CompareOp op, int32_t a, int32_t b) { return holds(op, a < b ? -1 : a > b ? 1 : 0); }

bool compareTexts(CompareOp op, const char* a, const char* b) { return holds(op, host().compareText(a, b)); }

IntOp readIntOperator() {
  IntOp op;
  switch (*scriptCursor) {
    case '+': op = IntOp::kAdd; break;
    case '-': op = IntOp::kSubtract; break;
    case '*': op = IntOp::kMultiply; break;
    case '/': op = IntOp::kDivide; break;
    case '%': op = IntOp::kModulo; break;
    default: return IntOp::kNone;
  }
  ++scriptCursor;
  return op;
}

namespace {
constexpr int kOverflow = 55;
constexpr int kUnderflow = 72;

bool failOperator(int message, int32_t* result) {
  recordErrorMessage(message);
  *result = -1;
  return false;
}
}  // namespace

bool applyIntOperator(IntOp op, int32_t a, int32_t b, int32_t* result) {
  // 64 bits hold the exact result of each operation on two 32-bit operands, so an overflow shows
  // up as a value that changes when cast back.
  int64_t exact;
  switch (op) {
    case IntOp::kAdd:
      exact = int64_t(a) + b;
      // A sum can leave the range downwards only when b is negative: -2147483648 + -1 gives 72,
      // 2147483647 + 1 gives 55. Subtraction turns this test round, and a product goes by whether
      // the signs differ.
      if (exact != int32_t(exact)) return failOperator(b < 0 ? kUnderflow : kOverflow, result);
      break;
    case IntOp::kSubtract:
      exact = int64_t(a) - b;
      if (exact != int32_t(exact)) return failOperator(b < 0 ? kOverflow : kUnderflow, result);
      break;
    case IntOp::kMultiply:
      exact = int64_t(a) * b;
      if (exact != int32_t(exact)) return failOperator((a < 0) != (b < 0) ? kUnderflow : kOverflow, result);
      break;
    case IntOp::kDivide:
      if (b == 0) return failOperator(31, result);
      // The one quotient that does not fit: -2147483648 / -1.
      exact = int64_t(a) / b;
      if (exact != int32_t(exact)) return failOperator(kOverflow, result);
      break;
    case IntOp::kModulo:
      if (b == 0) return failOperator(47, result);
      // In 32 bits -2147483648 % -1 would be undefined; here it is 0. The remainder takes the sign
      // of a, so -7 % 3 is -1.
      exact = int64_t(a) % b;
      break;
    default: return failOperator(69, result);
  }
  *result = int32_t(exact);
  return true;
}

}  // namespace qrn
