// Turns the input into a short script of string and item-list commands:
// two string variables with random texts, then commands with random
// literals, positions, counts and delimiters.  The script runs on the fuzz
// host; afterwards every string variable must be intact and nothing may be
// left allocated.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/interp/fuzz_host.h"
#include "interp/variables.h"

namespace {

// A literal's bytes: anything but what ends a literal or a line.
std::string literal(FuzzedDataProvider& in, size_t maxLength) {
  std::string text = in.ConsumeRandomLengthString(maxLength);
  for (char& c : text)
    if (c == '"' || c == 0 || c == '\r' || c == '\n' || c == 26) c = ',';
  return "\"" + text + "\"";
}

// A string argument: one of the variables or a literal.
std::string stringArg(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return "s$";
    case 1: return "t$";
    default: return literal(in, 8);
  }
}

std::string numberArg(FuzzedDataProvider& in, int32_t largest) {
  static const int32_t kEdges[] = {-2147483647 - 1, -1, 0, 1, 2, 3, 4, 2147483647};
  int32_t value = in.ConsumeBool() ? kEdges[in.ConsumeIntegralInRange<size_t>(0, 7)]
                                   : in.ConsumeIntegralInRange<int32_t>(-3, largest);
  return std::to_string(value);
}

std::string command(FuzzedDataProvider& in) {
  auto str = [&] { return stringArg(in); };
  auto num = [&] { return numberArg(in, 40); };
  auto var = [&] { return std::string(in.ConsumeBool() ? "s$" : "t$"); };
  switch (in.ConsumeIntegralInRange(0, 21)) {
    case 0: return "SUBSTR(" + str() + ", " + num() + ", " + num() + ", " + var() + ")";
    case 1: return "LEFT(" + var() + ", " + num() + ", " + var() + ")";
    case 2: return "RIGHT(" + var() + ", " + num() + ", " + var() + ")";
    case 3: return "LEFTOF(" + var() + ", " + num() + ", " + var() + ")";
    case 4: return "RIGHTOF(" + var() + ", " + num() + ", " + var() + ")";
    case 5: return "STRREPL(" + var() + ", " + str() + ", " + str() + ", n)";
    // A literal replacement keeps the growth of repeated replacements (and the
    // fuzzer's memory) bounded; the refusal of overlong results has its tests.
    case 6: return "STRREPLALL(" + var() + ", " + str() + ", " + literal(in, 8) + ", n)";
    case 7: return "INSTR(" + str() + ", " + str() + ", n)";
    case 8: return "PAD(" + var() + ", " + std::to_string(in.ConsumeIntegralInRange(-1, 300)) + ")";
    case 9: return "SPACE(" + var() + ", " + std::to_string(in.ConsumeIntegralInRange(-1, 300)) + ")";
    case 10: return "TRIMEXT(" + var() + ", " + (in.ConsumeBool() ? "L" : in.ConsumeBool() ? "R" : "A") + ")";
    case 11: return "TRIM(" + var() + ") STRREV(" + var() + ") UCASE(" + var() + ") LCASE(" + var() + ")";
    case 12: return "VAL(" + str() + ", n, ok) HEXTONUM(" + str() + ", n, ok)";
    case 13: return "STR(" + num() + ", " + var() + ") NUMTOHEX(" + num() + ", " + var() + ")";
    case 14: return "CHR(" + numberArg(in, 300) + ", " + var() + ") ANSI(" + str() + ", n)";
    case 15: return "STRCMP(" + str() + ", " + str() + ", n) STRCMPI(" + str() + ", " + str() + ", n)";
    case 16: return "ITEMCOUNT(" + str() + ", " + str() + ", n)";
    case 17: return "ITEMEXTRACT(" + str() + ", " + str() + ", " + num() + ", " + var() + ", ok)";
    case 18: return "ITEMINSERT(" + var() + ", " + str() + ", " + num() + ", " + str() + ", ok)";
    case 19: return "ITEMLOCATE(" + str() + ", " + str() + ", " + str() + ", n)";
    case 20: return "ITEMREMOVE(" + var() + ", " + str() + ", " + num() + ", ok)";
    default: return "RANDOM(" + num() + ", n) LEN(" + str() + ", n) NEGATE(n)";
  }
}

void checkStringVariables() {
  for (const qrn::StringVariable* v = &qrn::stringVariables; v->next; v = v->next) {
    if (v->size == 0 || v->text[v->size - 1] != 0) {
      std::fprintf(stderr, "string variable without its terminator\n");
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string script = "s$ = " + literal(in, 48) + "\r\nt$ = " + literal(in, 16) + "\r\n";
  int commands = in.ConsumeIntegralInRange(1, 8);
  for (int i = 0; i < commands && in.remaining_bytes() > 0; ++i) script += command(in) + "\r\n";

  qrn::fuzzing::runFuzzScript(reinterpret_cast<const uint8_t*>(script.data()), script.size(),
                              checkStringVariables);
  return 0;
}
