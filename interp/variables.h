// The three variable stores and assignment.
//
// All variables are global and come into being the first time their name is
// read where a variable may stand: `count` is numeric (signed 32-bit),
// `title$` a string, `ratio&` a 32-bit float; the three are separate
// namespaces.  A variable's name is a pointer to its first use in the script
// (or a copy when it came from other text); names compare case-insensitively
// with the word comparison.  The entry layouts are handed to extension
// libraries: keep the field order.
//
// Handlers reach variables through the ArgBlock (argNumVar, argStrVar,
// argFpVar) and use the operations below; a string whose new value cannot be
// allocated stops the script with message 44 or 45, as the command states.
#pragma once
#include <cstddef>
#include <cstdint>

#include "interp/host.h"

namespace qrn {

struct NumericVariable {
  const char* name;
  int32_t value;
  MemHandle block;
  NumericVariable* next;
};

struct StringVariable {
  const char* name;
  MemHandle block;
  MemHandle textBlock;
  char* text;       // zero-terminated
  uint32_t size;    // bytes of text including the terminating zero
  StringVariable* next;
  StringVariable* previous;
};

struct FloatVariable {
  const char* name;
  float value;
  MemHandle block;
  FloatVariable* next;
};

// In the 32-bit product every field is one 32-bit word, in this order.
static_assert(sizeof(void*) != 4 || (sizeof(NumericVariable) == 16 && offsetof(NumericVariable, value) == 4 &&
                                     offsetof(NumericVariable, next) == 12),
              "numeric variable layout");
static_assert(sizeof(void*) != 4 || (sizeof(StringVariable) == 28 && offsetof(StringVariable, text) == 12 &&
                                     offsetof(StringVariable, size) == 16 && offsetof(StringVariable, previous) == 24),
              "string variable layout");
static_assert(sizeof(void*) != 4 || (sizeof(FloatVariable) == 16 && offsetof(FloatVariable, value) == 4 &&
                                     offsetof(FloatVariable, next) == 12),
              "floating-point variable layout");

// First entries of the stores; each list ends with one empty entry.
extern NumericVariable numericVariables;
extern StringVariable stringVariables;
extern FloatVariable floatVariables;

// --- Readers at the cursor (find, or create when new) ----------------------
// A numeric variable; message 69 at the cursor when no identifier stands
// there, 44 when a new one cannot be allocated.
NumericVariable* readNumericVariable();
// `name$`; 69 at the cursor without the '$', 44 out of memory.
StringVariable* readStringVariable();
// `name&`; 69 at the name without the '&', 44 out of memory.
FloatVariable* readFloatVariable();

inline int32_t stringLength(const StringVariable* v) { return int32_t(v->size - 1); }
// Replaces the text with `length` bytes of `bytes` (which may be the old
// text itself).  False, with the variable unchanged, when out of memory;
// the caller records the message its command specifies.
bool setStringValue(StringVariable* v, const char* bytes, size_t length);

// FREEVAR: frees the text and removes the variable; its name comes back
// empty on the next use.
void freeStringVariable(StringVariable* v);
void freeAllStringVariables();   // FREEVARALL and shutdown
void freeAllNumericVariables();  // shutdown
void freeAllFloatVariables();    // tests; the program leaves them to the process end

// SET and the keyword-less assignment: `v = a [op b]`, `v++`, `v += a`,
// `s$ = "a" + t$ + ...`, `r& = 1.5 * x&`.
bool runAssignment();
// The numeric variable the last numeric assignment set (null after a string
// or floating-point assignment); FOR takes its control variable from it.
extern NumericVariable* lastAssignedNumeric;

}  // namespace qrn
