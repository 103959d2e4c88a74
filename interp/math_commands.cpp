/*
 * Provides the one- and two-operand maths commands. Each table row pairs an argument list with a
 * handler template instantiated over a plain double function. The handler takes the parsed
 * operands, calls the function in double and narrows the result into the float variable named
 * last.
 */
#include "interp/math_commands.h"

#include <cmath>

#include "interp/args.h"
#include "interp/variables.h"

namespace qrn {

// The comparisons are exact, which works because 0.5, 2 and 3 have exact float and double forms. A
// base of 9 with power 0.5 gives sqrt(9) = 3; power 2.5 matches no case and goes to pow. The
// shortcut can differ from pow: for minus infinity, sqrt gives NaN where pow gives plus infinity.
double powerOf(double base, double power) {
  if (power == 0.5) return std::sqrt(base);
  if (power == 2.0) return base * base;
  if (power == 3.0) return base * base * base;
  return std::pow(base, power);
}

namespace {

using UnaryFunction = double (*)(double);
using BinaryFunction = double (*)(double, double);

// (x, v&)
template <UnaryFunction F>
int unaryCommand() {
  // Brackets and commas take no argument index, so x is 0 and v& is 1. Narrowing can overflow: EXP
  // of 100 is about 2.7e43, beyond the float maximum of about 3.4e38.
  argFpVar(1)->value = float(F(double(argFloat(0))));
  return 1;
}

// (a, b, v&)
template <BinaryFunction F>
int binaryCommand() {
  // Stored only after F has returned, so the result variable may also be an operand.
  argFpVar(2)->value = float(F(double(argFloat(0)), double(argFloat(1))));
  return 1;
}

double arcCosine(double x) { return std::acos(x); }
double arcSine(double x) { return std::asin(x); }
double arcTangent(double x) { return std::atan(x); }
// Angles are in radians: COS of 180 gives about -0.598, not -1.
double cosine(double x) { return std::cos(x); }
double sine(double x) { return std::sin(x); }
double tangent(double x) { return std::tan(x); }
double hyperbolicCosine(double x) { return std::cosh(x); }
double hyperbolicSine(double x) { return std::sinh(x); }
double hyperbolicTangent(double x) { return std::tanh(x); }
double exponential(double x) { return std::exp(x); }
double commonLogarithm(double x) { return std::log10(x); }
double naturalLogarithm(double x) { return std::log(x); }
double absoluteValue(double x) { return std::fabs(x); }
double squareRoot(double x) { return std::sqrt(x); }
// Squares of finite floats stay below about 1.2e77, so they cannot overflow a double; 3 and 4 give
// sqrt(9 + 16) = 5.
double hypotenuse(double a, double b) { return std::sqrt(a * a + b * b); }

constexpr ArgElement kUnaryArgs[] = {kOpen, kFpNumber, kComma, kFpVariable, kClose, kEnd};
constexpr ArgElement kBinaryArgs[] = {kOpen, kFpNumber, kComma, kFpNumber, kComma, kFpVariable, kClose, kEnd};

// The argument list must fit the template: unaryCommand stores through index 1 and binaryCommand
// through index 2.
constexpr CommandRow kRows[] = {
    {"ACOS", CommandTable::kMain, kUnaryArgs, unaryCommand<arcCosine>, kNoFacts},
    {"ASIN", CommandTable::kMain, kUnaryArgs, unaryCommand<arcSine>, kNoFacts},
    {"ATAN", CommandTable::kMain, kUnaryArgs, unaryCommand<arcTangent>, kNoFacts},
    {"COS", CommandTable::kMain, kUnaryArgs, unaryCommand<cosine>, kNoFacts},
    {"SIN", CommandTable::kMain, kUnaryArgs, unaryCommand<sine>, kNoFacts},
    {"TAN", CommandTable::kMain, kUnaryArgs, unaryCommand<tangent>, kNoFacts},
    {"COSH", CommandTable::kMain, kUnaryArgs, unaryCommand<hyperbolicCosine>, kNoFacts},
    {"SINH", CommandTable::kMain, kUnaryArgs, unaryCommand<hyperbolicSine>, kNoFacts},
    {"TANH", CommandTable::kMain, kUnaryArgs, unaryCommand<hyperbolicTangent>, kNoFacts},
    {"EXP", CommandTable::kMain, kUnaryArgs, unaryCommand<exponential>, kNoFacts},
    {"LOG10", CommandTable::kMain, kUnaryArgs, unaryCommand<commonLogarithm>, kNoFacts},
    {"LOGE", CommandTable::kMain, kUnaryArgs, unaryCommand<naturalLogarithm>, kNoFacts},
    {"FPABS", CommandTable::kMain, kUnaryArgs, unaryCommand<absoluteValue>, kNoFacts},
    {"SQRT", CommandTable::kMain, kUnaryArgs, unaryCommand<squareRoot>, kNoFacts},
    {"HYPOT", CommandTable::kMain, kBinaryArgs, binaryCommand<hypotenuse>, kNoFacts},
    {"POW", CommandTable::kMain, kBinaryArgs, binaryCommand<powerOf>, kNoFacts},
};

}  // namespace

CommandSet mathCommands() { return commandSet("maths", kRows); }

}  // namespace qrn
