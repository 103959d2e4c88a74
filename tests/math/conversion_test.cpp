// FLOAT, INT, FPVAL and FPSTR, and the text forms behind FPSTR.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "interp/conversion_commands.h"
#include "interp/conversion_text.h"
#include "tests/strings/command_cases.h"

namespace qrn::testing {
namespace {

// The Win32 build calls the runtime's _gcvt.  Wine's runtime prints "%.16g"
// instead of the Windows rules (no point after whole numbers, no exponent
// for 0.0123), so under Wine the second column is the reference.
bool underWine() {
#ifdef _WIN32
  // Wine's ntdll exports wine_get_version and the Windows one does not, which makes the export a
  // usable test. The library is already loaded in each process, so asking for its handle is
  // enough.
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

// Sixteen significant digits are kept, so 1e15 is still written out and 1e16 turns to an exponent,
// which has at least three digits. A float widened to double shows its rounding: 0.1f prints as
// 0.1000000014901161.
TEST(FloatText, MatchesTheRuntimeGcvtWithSixteenDigits) {
  struct Case {
    double value;
    const char* windows;
    const char* wine;
  } cases[] = {
      {0.0, "0.", "0"},
      {7.0, "7.", "7"},
      {-7.0, "-7.", "-7"},
      {100.0, "100.", "100"},
      {2.5, "2.5", "2.5"},
      {0.5, "0.5", "0.5"},
      {0.25, "0.25", "0.25"},
      {-0.125, "-0.125", "-0.125"},
      {double(0.1f), "0.1000000014901161", "0.1000000014901161"},
      {double(3.14159274f), "3.141592741012573", "3.141592741012573"},
      {double(6.28318548f), "6.283185482025146", "6.283185482025146"},
      {double(1.41421354f), "1.414213538169861", "1.414213538169861"},
      {123456.789, "123456.789", "123456.789"},
      {1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
      {1e15, "1000000000000000.", "1000000000000000"},
      {1234567890123456.0, "1234567890123456.", "1234567890123456"},
      {1e16, "1.e+016", "1e+016"},
      {1e20, "1.e+020", "1e+020"},
      {-2.5e30, "-2.5e+030", "-2.5e+030"},
      {1e300, "1.e+300", "1e+300"},
      {1e-5, "1.e-005", "1e-005"},
      {-1.5e-7, "-1.5e-007", "-1.5e-007"},
      {9.5367431640625e-07, "9.5367431640625e-007", "9.5367431640625e-007"},
      {0.0123456789, "1.23456789e-002", "0.0123456789"},
  };
  bool wine = underWine();
  for (const Case& c : cases) EXPECT_EQ(gcvtText(c.value), wine ? c.wine : c.windows) << c.windows;
}

// Reading stops at the first character that does not continue a decimal number, and an exponent
// without digits is dropped, so "1e+" is 1. Text with no number gives 0. Unlike C99 strtod, it
// does not recognise hexadecimal, inf or nan.
TEST(FloatText, LeadingDecimalReadsLikeAtof) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12.5abc", 12.5}, {"  -1.5e2x", -150.0}, {"1e5", 100000.0}, {"3.", 3.0},    {".5", 0.5},
      {"+2", 2.0},       {"1e", 1.0},           {"1e+", 1.0},      {"abc", 0.0},   {"", 0.0},
      {"-", 0.0},        {".", 0.0},            {"0x1A", 0.0},     {"inf", 0.0},   {"nan", 0.0},
      {"\t\n7", 7.0},
  };
  for (const Case& c : cases) EXPECT_EQ(leadingDecimalValue(c.text, std::strlen(c.text)), c.value) << c.text;
  // The length bounds the read even without a terminator in reach.
  EXPECT_EQ(leadingDecimalValue("123456", 3), 123.0);
}

// INT keeps the low 32 bits: 3.0e9 becomes 3000000000 - 4294967296 = -1294967296. FPVAL's ok is 1
// only for a nonzero result, so "0.0" looks the same as "abc", and "1e-50" fails because it is too
// small for a float. Setting ok to 5 first proves that the command writes the 0.
TEST(ConversionCommands, Table) {
  const CommandCase cases[] = {
      {"FLOAT(7, r&)", {{"r&", "7"}}},
      {"FLOAT(-2147483648, r&)", {{"r&", "-2147483648"}}},
      {"INT(-2.7, n)", {{"n", "-2"}}},
      {"INT(2.9999, n)", {{"n", "2"}}},
      {"INT(3.0e9, n)", {{"n", "-1294967296"}}},
      {"INT(1.0e30, n)", {{"n", "0"}}},
      {"INT(2, n)", {}, 28},
      {"FPVAL(\"12.5abc\", r&, ok)", {{"r&", "12.5"}, {"ok", "1"}}},
      {"FPVAL(\" -0.25\", r&, ok)", {{"r&", "-0.25"}, {"ok", "1"}}},
      {"ok = 5 FPVAL(\"abc\", r&, ok)", {{"r&", "0"}, {"ok", "0"}}},
      {"ok = 5 FPVAL(\"0.0\", r&, ok)", {{"r&", "0"}, {"ok", "0"}}},
      {"FPVAL(\"1e-50\", r&, ok)", {{"r&", "0"}, {"ok", "0"}}},
      {"FPSTR(2.5, s$)", {{"s$", "2.5"}}},
      {"FPSTR(-0.125, s$)", {{"s$", "-0.125"}}},
      {"FPSTR(@PI, s$)", {{"s$", "3.141592741012573"}}},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// The fraction goes first, then the upper half: -4294967296 - 5.9 truncates to -4294967301, whose
// low 32 bits are -5. Values outside the signed 64-bit range and NaN give 0; a plain C++ cast of
// those is undefined. For 1e19 this is not the remainder, since its own low bits are not zero.
TEST(ConversionCommands, TruncationKeepsTheLowBitsOfSixtyFourBits) {
  EXPECT_EQ(truncatedLow32(4294967296.0 + 5.0), 5);
  EXPECT_EQ(truncatedLow32(-4294967296.0 - 5.9), -5);
  EXPECT_EQ(truncatedLow32(1e19), 0);
  EXPECT_EQ(truncatedLow32(std::nan("")), 0);
}

TEST(ConversionCommands, FpstrResizeFailureStopsWithNotEnoughMemory) {
  checkOutOfMemory({}, "FPSTR(2.5, s$)", 44);
}

}  // namespace
}  // namespace qrn::testing
