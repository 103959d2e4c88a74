/*
 * Converts script integers, floats and text into one another for main-table commands whose
 * arguments the dispatcher has already parsed into the ArgBlock. Handlers read operands by slot
 * and write through the variable in a later slot, so slot numbers and descriptors must change
 * together.
 */
#include "interp/conversion_commands.h"

#include <cmath>
#include <string>

#include "interp/args.h"
#include "interp/conversion_text.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

int32_t truncatedLow32(double x) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  double t = std::trunc(x);
  // Written as a negated range test so that a NaN, which fails both comparisons, also returns 0.
  if (!(t > -kTwoTo63 && t < kTwoTo63)) return 0;
  // Going through unsigned wraps instead of saturating: 3000000000.0 gives -1294967296.
  return int32_t(uint32_t(uint64_t(int64_t(t))));
}

namespace {

int floatCommand() {
  argFpVar(1)->value = float(argInt(0));
  return 1;
}

int intCommand() {
  argNumVar(1)->value = truncatedLow32(double(argFloat(0)));
  return 1;
}

// FPVAL(s, v&, ok): ok tells whether a non-zero number was read.
int fpvalCommand() {
  // The string fills slots 0 and 1, text and length, so the variables start at 2.
  FloatVariable* v = argFpVar(2);
  v->value = float(leadingDecimalValue(argText(0), size_t(argInt(1))));
  // Tested after narrowing to float: "1e-60" becomes 0 and reports 0, as does "0".
  argNumVar(3)->value = v->value != 0.0f ? 1 : 0;
  return 1;
}

int fpstrCommand() {
  std::string text = gcvtText(double(argFloat(0)));
  if (setStringValue(argStrVar(1), text.data(), text.size())) return 1;
  recordErrorMessage(44);
  return 0;
}

constexpr ArgElement kIntToFloatArgs[] = {kOpen, kNumber, kComma, kFpVariable, kClose, kEnd};
constexpr ArgElement kFloatToIntArgs[] = {kOpen, kFpNumber, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kFpvalArgs[] = {kOpen, kString, kComma, kFpVariable, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kFpstrArgs[] = {kOpen, kFpNumber, kComma, kStrVariable, kClose, kEnd};

constexpr CommandRow kRows[] = {
    {"FLOAT", CommandTable::kMain, kIntToFloatArgs, floatCommand, kNoFacts},
    {"INT", CommandTable::kMain, kFloatToIntArgs, intCommand, kNoFacts},
    {"FPVAL", CommandTable::kMain, kFpvalArgs, fpvalCommand, kNoFacts},
    {"FPSTR", CommandTable::kMain, kFpstrArgs, fpstrCommand, kNoFacts},
};

}  // namespace

CommandSet conversionCommands() { return commandSet("conversions", kRows); }

}  // namespace qrn
