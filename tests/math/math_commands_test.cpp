// The floating-point operators, functions and statistics through the engine.
#include <gtest/gtest.h>

#include "tests/strings/command_cases.h"

namespace qrn::testing {
namespace {

// Assignment to a float variable needs float literals, so a bare 3 fails with message 28. The
// modulus truncates its divisor first, which turns 0.5 into 0 and gives message 47, while division
// by zero has its own message, 31.
TEST(MathCommands, AssignmentOperators) {
  const CommandCase cases[] = {
      {"r& = 2.5", {{"r&", "2.5"}}},
      {"r& = 3", {}, 28},
      {"r& = @PI * 2.0", {{"r&", "6.2831855"}}},
      {"r& = 7.5 % 2.0", {{"r&", "1.0"}}},
      {"r& = 5.0 % 0.5", {}, 47},
      {"r& = 1.0 / 0.0", {}, 31},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// Arguments outside a function's domain are not script errors: nan or an infinity is stored and
// the script goes on, as the trailing n = 1 shows. SIN(@PI) is not 0 because the single-precision
// constant lies about 8.7e-08 above pi. In the last POW cases -1.0e39 exceeds the float range and
// arrives as minus infinity.
TEST(MathCommands, Functions) {
  const CommandCase cases[] = {
      {"ACOS(1.0, r&)", {{"r&", "0"}}},
      {"ACOS(2.0, r&) n = 1", {{"r&", "nan"}, {"n", "1"}}},
      {"ASIN(1.0, r&)", {{"r&", "1.57079633"}}},
      {"ATAN(1.0, r&)", {{"r&", "0.785398163"}}},
      {"COS(0.0, r&)", {{"r&", "1"}}},
      {"SIN(@PI, r&)", {{"r&", "-8.74227766e-08"}}},
      {"TAN(0.0, r&)", {{"r&", "0"}}},
      {"COSH(0.0, r&)", {{"r&", "1"}}},
      {"SINH(1.0, r&)", {{"r&", "1.17520119"}}},
      {"TANH(100.0, r&)", {{"r&", "1"}}},
      {"EXP(1.0, r&)", {{"r&", "2.71828183"}}},
      {"EXP(1000.0, r&)", {{"r&", "inf"}}},
      {"LOG10(1000.0, r&)", {{"r&", "3"}}},
      {"LOG10(0.0, r&)", {{"r&", "-inf"}}},
      {"LOGE(-1.0, r&)", {{"r&", "nan"}}},
      {"FPABS(-2.5, r&)", {{"r&", "2.5"}}},
      {"SQRT(-1.0, r&) n = 1", {{"r&", "nan"}, {"n", "1"}}},
      {"SQRT(16.0, r&)", {{"r&", "4"}}},
      {"HYPOT(3.0, 4.0, r&)", {{"r&", "5"}}},
      {"POW(2.0, 0.5, r&)", {{"r&", "1.4142135"}}},
      {"POW(2.0, 10.0, r&)", {{"r&", "1024"}}},
      {"POW(-2.0, 3.0, r&)", {{"r&", "-8"}}},
      {"POW(1.5, 2.0, r&)", {{"r&", "2.25"}}},
      // The exact power 0.5 takes the square root, which refuses minus
      // infinity where the general power would give plus infinity.
      {"POW(-1.0e39, 0.5, r&)", {{"r&", "nan"}}},
      {"POW(-1.0e39, 0.25, r&)", {{"r&", "inf"}}},
      {"SQRT(4, r&)", {}, 28},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// The last argument receives the result, and float variables before it are values, so x& takes
// part in MIN and r& does not. With no values at all AVERAGE gives nan (nothing divided by a count
// of zero) and MAX gives 0, replacing the old 9. An integer literal fails with 28, and a numeric
// variable as the target with 69.
TEST(MathCommands, AverageMaxAndMin) {
  const CommandCase cases[] = {
      {"AVERAGE(1.0, 2.0, 6.0, r&)", {{"r&", "3"}}},
      {"AVERAGE(2.5, r&)", {{"r&", "2.5"}}},
      {"AVERAGE(r&)", {{"r&", "nan"}}},
      {"MAX(1.5, -2.0, r&)", {{"r&", "1.5"}}},
      {"MAX(-3.0, -2.0, -7.5, r&)", {{"r&", "-2"}}},
      {"r& = 9.0 MAX(r&)", {{"r&", "0"}}},
      {"MIN(3.0, r&)", {{"r&", "3"}}},
      {"x& = -1.0 MIN(2.0, x&, 0.5, r&)", {{"r&", "-1"}}},
      {"MAX( 1.0 ,\r\n 2.0 , { comment } r& )", {{"r&", "2"}}},
      {"AVERAGE(1.0, 2, r&)", {}, 28},
      {"MAX 1.0, r&)", {}, 69},
      {"MIN(1.0, 2.0, r)", {}, 69},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

}  // namespace
}  // namespace qrn::testing
