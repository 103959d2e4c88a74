// The assignment statement, with or without SET: numeric, string and
// floating-point forms, told apart by the sigil after the target's name.
#include <cstring>

#include "interp/args.h"
#include "interp/float_values.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

// Set as soon as the target's name has been read, so it points to the target even when the rest of
// the statement fails. runAssignment() clears it first, which leaves it null after a string or
// floating-point assignment.
NumericVariable* lastAssignedNumeric = nullptr;

namespace {

// The two bytes of ++, --, += and -= stand together.
enum class Update { kNone, kIncrement, kDecrement, kAddValue, kSubtractValue, kAssign };

Update readUpdateOperator() {
  char a = scriptCursor[0];
  if (a == '=') {
    ++scriptCursor;
    return Update::kAssign;
  }
  if (a != '+' && a != '-') return Update::kNone;
  // The sign is passed before the second byte is examined, so for "N + 1" the caller's message 69
  // lands on the byte after the '+'.
  ++scriptCursor;
  char b = *scriptCursor;
  if (b == a) {
    ++scriptCursor;
    return a == '+' ? Update::kIncrement : Update::kDecrement;
  }
  if (b == '=') {
    ++scriptCursor;
    return a == '+' ? Update::kAddValue : Update::kSubtractValue;
  }
  return Update::kNone;  // the cursor stays after the lone sign
}

bool readIntegerOperand(int32_t* value) { return skipBlanksAndComments() && readIntegerArgument(value); }

bool readFloatOperand(double* value) {
  if (!skipBlanksAndComments()) return false;
  clearErrorMessage();
  *value = readFloatValue();
  return !errorPending();
}

// Unsigned addition wraps without undefined behaviour. With N at 2147483647, "N++" therefore gives
// -2147483648 and no message, whereas "N = N + 1" fails with an overflow in applyIntOperator().
int32_t wrappingAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

bool numericAssignment() {
  NumericVariable* v = readNumericVariable();
  if (!v) return false;
  lastAssignedNumeric = v;
  if (!skipBlanksAndComments()) return false;
  Update update = readUpdateOperator();
  int32_t value;
  switch (update) {
    case Update::kIncrement: v->value = wrappingAdd(v->value, 1); return true;
    case Update::kDecrement: v->value = wrappingAdd(v->value, -1); return true;
    case Update::kAddValue:
      if (!readIntegerOperand(&value)) return false;
      v->value = wrappingAdd(v->value, value);
      return true;
    case Update::kSubtractValue:
      if (!readIntegerOperand(&value)) return false;
      v->value = int32_t(uint32_t(v->value) - uint32_t(value));
      return true;
    case Update::kAssign: break;
    case Update::kNone: recordError(69, scriptCursor); return false;
  }
  if (!readIntegerOperand(&value)) return false;
  // Blanks must be skipped to look for an operator; when there is none, the cursor returns here so
  // that they stay unread.
  char* afterValue = scriptCursor;
  if (!skipBlanksAndComments()) return false;
  IntOp op = readIntOperator();
  if (op == IntOp::kNone) {
    scriptCursor = afterValue;
    v->value = value;
    return true;
  }
  // At most one operator is handled: "N = 2 + 3 * 4" stores 5 and leaves the cursor right after
  // the 3. The variable is written last, so a failed operand or operation keeps its old value.
  int32_t second, result;
  if (!readIntegerOperand(&second)) return false;
  if (!applyIntOperator(op, value, second, &result)) return false;
  v->value = result;
  return true;
}

// Owns the new text while it is built, so a failure frees it.
class TextBuilder {
 public:
  ~TextBuilder() {
    if (block_) {
      host().memUnlock(block_);
      host().memFree(block_);
    }
  }
  bool start(const char* text, size_t length) { return add(text, length); }
  bool add(const char* text, size_t length) {
    // Taken before resize(), which moves length_ to the new end. Adding "cd" to "ab" copies to
    // offset 2 and leaves length_ at 4.
    size_t at = length_;
    if (!resize(length_ + length)) return false;
    if (length) std::memcpy(text_ + at, text, length);
    return true;
  }
  // Hands the block to the variable, freeing its old text.
  void giveTo(StringVariable* v) {
    // The old text is released only here, after the operands have been copied, which lets "A$ = A$
    // + B$" read A$ while the new text is built.
    if (v->textBlock) {
      host().memUnlock(v->textBlock);
      host().memFree(v->textBlock);
    }
    v->textBlock = block_;
    v->text = text_;
    v->size = uint32_t(length_ + 1);
    // Ownership has passed to the variable, so the destructor must find nothing to free. length_
    // is not reset, so giveTo() has to be the last call on a builder.
    block_ = nullptr;
  }

 private:
  bool resize(size_t length) {
    // The terminator must fit into the variable's 32-bit size as well: the longest accepted
    // length, 4294967294, gives a size of 4294967295.
    if (length >= UINT32_MAX) return false;
    MemHandle grown = block_ ? host().memRealloc(block_, length + 1) : host().memAlloc(length + 1);
    // On failure block_ keeps its earlier handle, which the destructor then releases.
    if (!grown) return false;
    block_ = grown;
    text_ = static_cast<char*>(host().memLock(block_));
    if (!text_) return false;  // the destructor frees the block
    length_ = length;
    text_[length_] = 0;
    return true;
  }
  MemHandle block_ = nullptr;
  char* text_ = nullptr;
  size_t length_ = 0;
};

bool readStringOperand(const char** text, int32_t* length) {
  if (!skipBlanksAndComments()) return false;
  *length = readString(text);
  return *length >= 0;
}

bool stringAssignment() {
  StringVariable* v = readStringVariable();
  if (!v) return false;
  if (!skipBlanksAndComments()) return false;
  // Strings have no update forms, so anything but '=' is refused here, "+=" included.
  if (*scriptCursor != '=') {
    recordError(69, scriptCursor);
    return false;
  }
  ++scriptCursor;
  const char* text;
  int32_t length;
  if (!readStringOperand(&text, &length)) return false;
  TextBuilder value;
  if (!value.start(text, size_t(length))) {
    recordError(44, scriptCursor);
    return false;
  }
  // Appends one operand per pass for as long as a '+' follows. A failure returns before giveTo(),
  // so the variable keeps its old text.
  for (;;) {
    char* afterOperand = scriptCursor;
    if (!skipBlanksAndComments()) return false;
    if (*scriptCursor != '+') {
      scriptCursor = afterOperand;
      break;
    }
    ++scriptCursor;
    if (!readStringOperand(&text, &length)) return false;
    if (!value.add(text, size_t(length))) {
      recordError(44, scriptCursor);
      return false;
    }
  }
  value.giveTo(v);
  return true;
}

bool floatAssignment() {
  FloatVariable* v = readFloatVariable();
  if (!v) return false;
  if (!skipBlanksAndComments()) return false;
  Update update = readUpdateOperator();
  double value;
  switch (update) {
    // The sum is formed in double and rounded to float only when stored, as in the other branches.
    case Update::kIncrement: v->value = float(double(v->value) + 1.0); return true;
    case Update::kDecrement: v->value = float(double(v->value) - 1.0); return true;
    case Update::kAddValue:
      if (!readFloatOperand(&value)) return false;
      v->value = float(double(v->value) + value);
      return true;
    case Update::kSubtractValue:
      if (!readFloatOperand(&value)) return false;
      v->value = float(double(v->value) - value);
      return true;
    case Update::kAssign: break;
    case Update::kNone: recordError(69, scriptCursor); return false;
  }
  if (!readFloatOperand(&value)) return false;
  char* afterValue = scriptCursor;
  if (!skipBlanksAndComments()) return false;
  FloatOp op = readFloatOperator();
  if (op == FloatOp::kNone) {
    scriptCursor = afterValue;
    v->value = float(value);
    return true;
  }
  double second, result;
  if (!readFloatOperand(&second)) return false;
  if (!applyFloatOperator(op, value, second, &result)) return false;
  v->value = float(result);
  return true;
}

}  // namespace

bool runAssignment() {
  lastAssignedNumeric = nullptr;
  if (!skipBlanksAndComments()) return false;
  // The sigil right after the name decides the kind.
  const char* afterName = scriptCursor;
  while (isIdentByte(*afterName)) ++afterName;
  // The name has only been peeked at; scriptCursor still stands on its first byte because the
  // chosen form reads the name again. Anything other than these two sigils means a numeric target.
  if (*afterName == '$') return stringAssignment();
  if (*afterName == '&') return floatAssignment();
  return numericAssignment();
}

}  // namespace qrn
