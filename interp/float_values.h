// Floating-point values: stored as 32-bit floats, computed in double.
#pragma once
#include <cstdint>

#include "interp/args.h"

namespace qrn {

// A floating-point keyword list ends with an entry whose name is null.
struct FloatKeywordEntry {
  const char* name;
  float value;
};

// The named floating-point constants read after '@' (PI, E, ...).
extern const FloatKeywordEntry kFloatConstants[];

// A literal with a decimal point (2.5, -0.5, 1.5e3, 3.), an @ constant or a
// floating-point variable.  Failure only through the ErrorState: clear the
// message first and test errorPending() afterwards.
double readFloatValue();

// The operators are the integer ones (+ - * / %), read the same way.
using FloatOp = IntOp;
inline FloatOp readFloatOperator() { return readIntOperator(); }
// False with the message recorded (position unchanged) for a division by
// zero (31) or a modulus that truncates to zero (47).
bool applyFloatOperator(FloatOp op, double a, double b, double* result);

}  // namespace qrn
