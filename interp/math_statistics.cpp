// AVERAGE, MAX and MIN take any number of values: (x1, x2, ..., xn, v&).
// The count is the number of commas before the first ')' after the '(' —
// anywhere in the text, so a ')' inside a later line still ends the count.
#include <limits>

#include "interp/args.h"
#include "interp/math_commands.h"
#include "interp/script.h"
#include "interp/variables.h"

namespace qrn {

namespace {

constexpr ArgElement kValueArgs[] = {kFpNumber, kComma, kEnd};
constexpr ArgElement kResultArgs[] = {kFpVariable, kClose, kEnd};

long commasBeforeClose(const char* from) {
  const char* end = scriptBuffer + scriptBufferSize;
  long commas = 0;
  for (const char* p = from; p < end; ++p) {
    if (*p == ')') return commas;
    if (*p == ',') ++commas;
  }
  return 0;
}

// Reads the opening parenthesis and the values, folding each into the
// running result with `fold` (the first value starts it); then the result
// variable and the closing parenthesis.
template <typename Fold, typename Finish>
int statisticsCommand(Fold fold, Finish finish) {
  if (!skipBlanksAndComments() || !expectOpen()) return 0;
  long count = commasBeforeClose(scriptCursor);
  float kept = 0.0f;
  for (long i = 0; i < count; ++i) {
    if (!parseArguments(kValueArgs)) return 0;
    kept = i == 0 ? argFloat(0) : fold(kept, argFloat(0));
  }
  float result = finish(kept, count);
  if (!parseArguments(kResultArgs)) return 0;
  argFpVar(0)->value = result;
  return 1;
}

float keepValue(float kept, long) { return kept; }

int averageCommand() {
  return statisticsCommand([](float sum, float x) { return sum + x; },
                           [](float sum, long n) {
                             return n == 0 ? std::numeric_limits<float>::quiet_NaN() : float(double(sum) / double(n));
                           });
}

int maxCommand() {
  return statisticsCommand([](float kept, float x) { return x > kept ? x : kept; }, keepValue);
}

int minCommand() {
  return statisticsCommand([](float kept, float x) { return x < kept ? x : kept; }, keepValue);
}

constexpr CommandRow kRows[] = {
    {"AVERAGE", CommandTable::kSpecial, nullptr, averageCommand, kNoFacts},
    {"MAX", CommandTable::kSpecial, nullptr, maxCommand, kNoFacts},
    {"MIN", CommandTable::kSpecial, nullptr, minCommand, kNoFacts},
};

}  // namespace

CommandSet statisticsCommands() { return commandSet("statistics", kRows); }

}  // namespace qrn
