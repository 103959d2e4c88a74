// Argument descriptors, the argument block and the readers of single values.
//
// A main-table command carries an ArgDescriptor: the list of argument kinds
// that make up its whole text after the keyword, punctuation included, ended
// by kEnd.  Before the handler runs, parseArguments() reads the script at the
// cursor according to that list and fills the ArgBlock from slot 0; the
// handler then reads the slots of its own descriptor and nothing else.
//
//   constexpr KeywordEntry kWaitModes[] = {{"FOCUS", 1}, {"NULL", 0}, {nullptr, 0}};
//   constexpr ArgElement kSetWaitModeArgs[] = {kOpen, keywordArg(kWaitModes), kClose, kEnd};
//   constexpr ArgElement kAcosArgs[] = {kOpen, kFpNumber, kComma, kFpVariable, kClose, kEnd};
//
//   int acosCommand() {            // slots: 0 = x, 1 = result variable
//     argFpVar(1)->value = float(std::acos(double(argFloat(0))));
//     return 1;
//   }
//
// Special-table handlers read their own text and call the single readers
// below directly.  Readers that return a number report failure only through
// the ErrorState: clear the message first, test errorPending() afterwards.
#pragma once
#include <cstddef>
#include <cstdint>

#include "interp/script.h"

namespace qrn {

struct NumericVariable;
struct StringVariable;
struct FloatVariable;

// The kind codes are fixed: extension libraries pass them as numbers.
enum class ArgKind : int32_t {
  kOpen = 0,           // '('                                  0 slots
  kClose = 1,          // ')'                                  0 slots
  kComma = 2,          // ','                                  0 slots
  kNumber = 3,         // integer value                        1: value
  kCoordinate = 4,     // x, y (converted to pixels)           2: x, y
  kRgb = 5,            // red, green, blue                     3
  kString = 6,         // literal or string variable           2: text, length
  kNumVariable = 7,    // numeric variable name                1: variable
  kLabel = 8,          // label name                           1: label entry
  kCompare = 9,        // integer comparison operator          1: CompareOp
  kKeyword = 10,       // one name of the element's list       1: its value
  kEnd = 12,           // ends the descriptor (so do 11 and codes above 17)
  kStrVariable = 13,   // string variable name                 1: variable
  kStrCompare = 14,    // string comparison operator           1: CompareOp
  kFpVariable = 15,    // floating-point variable name         1: variable
  kFpNumber = 16,      // floating-point value                 1: float
  kAny = 17,           // string, float or integer             2, 1 or 1; sets anyTypeCode
};

// A keyword list ends with an entry whose name is null.
struct KeywordEntry {
  const char* name;
  int32_t value;
};

struct ArgElement {
  ArgKind kind;
  const KeywordEntry* keywords;  // only for kKeyword
};

inline constexpr ArgElement kOpen{ArgKind::kOpen, nullptr};
inline constexpr ArgElement kClose{ArgKind::kClose, nullptr};
inline constexpr ArgElement kComma{ArgKind::kComma, nullptr};
inline constexpr ArgElement kNumber{ArgKind::kNumber, nullptr};
inline constexpr ArgElement kCoordinate{ArgKind::kCoordinate, nullptr};
inline constexpr ArgElement kRgb{ArgKind::kRgb, nullptr};
inline constexpr ArgElement kString{ArgKind::kString, nullptr};
inline constexpr ArgElement kNumVariable{ArgKind::kNumVariable, nullptr};
inline constexpr ArgElement kLabel{ArgKind::kLabel, nullptr};
inline constexpr ArgElement kCompare{ArgKind::kCompare, nullptr};
inline constexpr ArgElement kEnd{ArgKind::kEnd, nullptr};
inline constexpr ArgElement kStrVariable{ArgKind::kStrVariable, nullptr};
inline constexpr ArgElement kStrCompare{ArgKind::kStrCompare, nullptr};
inline constexpr ArgElement kFpVariable{ArgKind::kFpVariable, nullptr};
inline constexpr ArgElement kFpNumber{ArgKind::kFpNumber, nullptr};
inline constexpr ArgElement kAny{ArgKind::kAny, nullptr};
constexpr ArgElement keywordArg(const KeywordEntry* list) { return {ArgKind::kKeyword, list}; }

// --- The argument block ---------------------------------------------------
// One slot is 32 bits in the Win32 build, where extension libraries receive
// the block; natively the slots that hold pointers are pointer-sized.
union ArgSlot {
  int32_t number;            // kNumber, kCoordinate, kRgb, kKeyword, kCompare, kStrCompare, string length
  float real;                // kFpNumber
  const char* text;          // kString: the text (zero-terminated)
  NumericVariable* numVar;   // kNumVariable
  StringVariable* strVar;    // kStrVariable
  FloatVariable* fpVar;      // kFpVariable
  LabelEntry* label;         // kLabel
};

// Extension libraries of the 32-bit product see one 32-bit word a slot.
static_assert(sizeof(void*) != 4 || sizeof(ArgSlot) == 4, "argument slots are 32-bit words");

// The largest built-in descriptor (sixteen colours) fills 48 slots.
constexpr int kArgBlockSlots = 48;
extern ArgSlot argBlock[kArgBlockSlots];

inline int32_t argInt(int slot) { return argBlock[slot].number; }
inline float argFloat(int slot) { return argBlock[slot].real; }
inline const char* argText(int slot) { return argBlock[slot].text; }
inline NumericVariable* argNumVar(int slot) { return argBlock[slot].numVar; }
inline StringVariable* argStrVar(int slot) { return argBlock[slot].strVar; }
inline FloatVariable* argFpVar(int slot) { return argBlock[slot].fpVar; }
inline LabelEntry* argLabel(int slot) { return argBlock[slot].label; }

// What the last kAny argument held; other readers leave it alone.
enum AnyTypeCode : int32_t { kAnyNone = 0, kAnyString = 1, kAnyInteger = 3, kAnyFloat = 5 };
extern int32_t anyTypeCode;

// Slots a descriptor fills (kAny counted as 2); used to check tables.
int descriptorSlots(const ArgElement* descriptor);

// Reads the arguments of `descriptor` at the cursor into the ArgBlock.
// On success the cursor stands on the first byte after the command that is
// not blank or comment; on failure the ErrorState names the cause.
bool parseArguments(const ArgElement* descriptor);

// --- Single readers ---------------------------------------------------------
// Integer value: a literal (wrapping at 32 bits, at most ten digits, no
// fraction), an @ constant or a numeric variable (created when new).
int32_t readIntegerValue();
// As P_NUMBER reads it: the message cleared, the value read, false when
// the read recorded an error.
bool readIntegerArgument(int32_t* value);
// The value of the first name of `list` equal to the word at the cursor;
// message 69 at the cursor and -1 when none is.
int32_t readKeyword(const KeywordEntry* list);
// x and y, converted from millimetres when the coordinate mode is metric.
bool readCoordinate(int32_t* x, int32_t* y);
bool readColour(int32_t* red, int32_t* green, int32_t* blue);
// A literal or a string variable: its length and *text, or -1.
int32_t readString(const char** text);
LabelEntry* readLabel();  // null: message 43 at the cursor

enum class CompareOp : int32_t { kNone = 0, kLess, kLessEqual, kNotEqual, kEqual, kGreater, kGreaterEqual };
// kNone on failure (message 69 at the offending byte for integers; the
// string form records nothing of its own).
CompareOp readIntCompare();
CompareOp readStrCompare();
bool compareIntegers(CompareOp op, int32_t a, int32_t b);
bool compareTexts(CompareOp op, const char* a, const char* b);  // lstrcmpA order

// The five overflow-guarded operators of numeric assignments.
enum class IntOp : int32_t { kNone = 0, kAdd, kSubtract, kMultiply, kDivide, kModulo };
// Passes + - * / % under the cursor; kNone (and no error) otherwise.
IntOp readIntOperator();
// False with *result = -1 and the message recorded (position unchanged) on
// overflow (55/72), division by zero (31) or a zero modulus (47).
bool applyIntOperator(IntOp op, int32_t a, int32_t b, int32_t* result);

// --- Coordinates ------------------------------------------------------------
enum CoordinateMode : int32_t { kPixelCoordinates = 0, kMetricCoordinates = 1 };
// Set by USECOORDINATES; metric until then.
extern int32_t coordinateMode;
int32_t millimetresToPixelsX(int32_t x);
int32_t millimetresToPixelsY(int32_t y);

// After an @ constant: passes what follows up to the next blank, ')', ',',
// '{' or the end marker, unread (so "@TRUE+1" is TRUE).
void passConstantTail();

// The named integer constants read after '@'.
extern const KeywordEntry kNamedConstants[];

}  // namespace qrn
