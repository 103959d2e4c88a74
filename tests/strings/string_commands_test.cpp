// The string commands through the whole engine, one table per family.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builtins/strings/random.h"
#include "tests/interp/interpreter.h"
#include "tests/strings/command_cases.h"

namespace qrn::testing {
namespace {

// Case conversion covers accented letters by their Windows-1252 codes: 0xE9 becomes 0xC9 and 0xFF
// becomes 0x9F. ANSI reads the byte as unsigned, so 0xE9 gives 233 and not a negative number. CHR
// takes 0 to 255; 256 and -1 stop the script with message 21.
TEST(StringCommands, CaseCodesLengthAndComparison) {
  // STRCMP returns 0 for less, 1 for equal and 2 for greater, so 1 and not 0 means a match. "ABC"
  // sorts before "abc" because capitals have lower codes. INSTR counts from 1 and returns 0 when
  // the text is absent or empty.
  const CommandCase cases[] = {
      {"s$ = \"abc xyz\" UCASE(s$)", {{"s$", "ABC XYZ"}}},
      {"s$ = \"\xe9t\xe9 \xff\" UCASE(s$)", {{"s$", "\xc9T\xc9 \x9f"}}},
      {"s$ = \"AbC \xc0\" LCASE(s$)", {{"s$", "abc \xe0"}}},
      {"ANSI(\"AB\", n)", {{"n", "65"}}},
      {"ANSI(\"\xe9\", n)", {{"n", "233"}}},
      {"n = 7 ANSI(\"\", n)", {{"n", "0"}}},
      {"CHR(65, s$)", {{"s$", "A"}}},
      {"s$ = \"x\" CHR(256, s$)", {{"s$", "x"}}, 21},
      {"CHR(-1, s$)", {}, 21},
      // A NUL character: one byte long, though text-based commands see nothing.
      {"CHR(0, s$) LEN(s$, n) ANSI(s$, c) STRCMP(s$, \"\", r)", {{"n", "1"}, {"c", "0"}, {"r", "1"}}},
      {"LEN(\"abc\", n) LEN(never$, m)", {{"n", "3"}, {"m", "0"}}},
      {"STRCMP(\"a\", \"b\", r)", {{"r", "0"}}},
      {"STRCMP(\"b\", \"b\", r)", {{"r", "1"}}},
      {"STRCMP(\"b\", \"a\", r)", {{"r", "2"}}},
      {"STRCMP(\"ABC\", \"abc\", r)", {{"r", "0"}}},
      {"STRCMPI(\"ABC\", \"abc\", r)", {{"r", "1"}}},
      {"INSTR(\"hello\", \"l\", p)", {{"p", "3"}}},
      {"INSTR(\"hello\", \"lo\", p)", {{"p", "4"}}},
      {"INSTR(\"hello\", \"\", p)", {{"p", "0"}}},
      {"INSTR(\"hello\", \"L\", p)", {{"p", "0"}}},
      {"INSTR(\"he\", \"hello\", p)", {{"p", "0"}}},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// PAD adds that many spaces and does not fill up to a width: "ab" with 2 becomes four characters
// long. A count of 0 is valid, while a negative one stops with message 53 before the string
// changes.
TEST(StringCommands, Blanks) {
  // TRIM cuts spaces at the end only, and a tab stops it. TRIMEXT takes its side as a bare letter,
  // L, R or A for both; the B row ends with message 69.
  const CommandCase cases[] = {
      {"SPACE(s$, 3)", {{"s$", "   "}}},
      {"s$ = \"x\" SPACE(s$, 0)", {{"s$", ""}}},
      {"s$ = \"x\" SPACE(s$, -1)", {{"s$", "x"}}, 53},
      {"s$ = \"ab\" PAD(s$, 2)", {{"s$", "ab  "}}},
      {"s$ = \"ab\" PAD(s$, 0)", {{"s$", "ab"}}},
      {"s$ = \"ab\" PAD(s$, -2)", {{"s$", "ab"}}, 53},
      {"s$ = \"  ab  \" TRIM(s$)", {{"s$", "  ab"}}},
      {"s$ = \"   \" TRIM(s$)", {{"s$", ""}}},
      {"s$ = \"ab\t\" TRIM(s$)", {{"s$", "ab\t"}}},
      {"s$ = \"  ab  \" TRIMEXT(s$, L)", {{"s$", "ab  "}}},
      {"s$ = \"  ab  \" TRIMEXT(s$, R)", {{"s$", "  ab"}}},
      {"s$ = \"  ab  \" TRIMEXT(s$, A)", {{"s$", "ab"}}},
      {"s$ = \"    \" TRIMEXT(s$, A)", {{"s$", ""}}},
      {"s$ = \" ab \" TRIMEXT(s$, B)", {{"s$", " ab "}}, 69},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// VAL takes an optional minus and decimal digits, nothing else: blanks, a plus sign or a point
// make it fail, and failure writes 0 to both n and ok. A lone "-" still counts as 0 with ok 1.
// Leading zeros are accepted.
TEST(StringCommands, NumbersAndText) {
  // HEXTONUM is looser than VAL. It skips leading blanks, accepts a minus and 0x, and stops at the
  // first character that is no hex digit, so "12zz" gives 0x12 = 18. Too many digits keep the low
  // 32 bits: "123456789" becomes 0x23456789 = 591751049. It fails when no digit is found, as in "-
  // 1". NEGATE of the lowest 32-bit number returns that number, since its opposite does not fit.
  const CommandCase cases[] = {
      {"STR(0, s$)", {{"s$", "0"}}},
      {"STR(-42, s$)", {{"s$", "-42"}}},
      {"STR(-2147483648, s$)", {{"s$", "-2147483648"}}},
      {"VAL(\"123\", n, ok)", {{"n", "123"}, {"ok", "1"}}},
      {"VAL(\"-42\", n, ok)", {{"n", "-42"}, {"ok", "1"}}},
      {"VAL(\"0000000042\", n, ok)", {{"n", "42"}, {"ok", "1"}}},
      {"VAL(\"-\", n, ok)", {{"n", "0"}, {"ok", "1"}}},
      {"VAL(\"-2147483648\", n, ok)", {{"n", "-2147483648"}, {"ok", "1"}}},
      {"VAL(\"2147483647\", n, ok)", {{"n", "2147483647"}, {"ok", "1"}}},
      // Ten digits that do not fit 32 bits are no number either.
      {"n = 5 VAL(\"2147483648\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"n = 5 VAL(\"-2147483649\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"n = 5 VAL(\"12345678901\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"n = 5 VAL(\"12a\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"VAL(\" 12\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"VAL(\"+5\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"VAL(\"1.5\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"VAL(\"\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"VAL(\"--1\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"NUMTOHEX(255, s$)", {{"s$", "ff"}}},
      {"NUMTOHEX(-1, s$)", {{"s$", "ffffffff"}}},
      {"NUMTOHEX(0, s$)", {{"s$", "0"}}},
      {"HEXTONUM(\"FF\", n, ok)", {{"n", "255"}, {"ok", "1"}}},
      {"HEXTONUM(\"0x10\", n, ok)", {{"n", "16"}, {"ok", "1"}}},
      {"HEXTONUM(\"1f\", n, ok)", {{"n", "31"}, {"ok", "1"}}},
      {"HEXTONUM(\"12zz\", n, ok)", {{"n", "18"}, {"ok", "1"}}},
      {"HEXTONUM(\" \t-a\", n, ok)", {{"n", "-10"}, {"ok", "1"}}},
      {"HEXTONUM(\"ffffffff\", n, ok)", {{"n", "-1"}, {"ok", "1"}}},
      {"HEXTONUM(\"123456789\", n, ok)", {{"n", "591751049"}, {"ok", "1"}}},
      {"HEXTONUM(\"0x\", n, ok)", {{"n", "0"}, {"ok", "1"}}},
      {"n = 5 ok = 5 HEXTONUM(\"zz\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"n = 5 HEXTONUM(\"\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"HEXTONUM(\"- 1\", n, ok)", {{"n", "0"}, {"ok", "0"}}},
      {"v = 5 NEGATE(v)", {{"v", "-5"}}},
      {"v = 0 NEGATE(v)", {{"v", "0"}}},
      {"v = -2147483648 NEGATE(v)", {{"v", "-2147483648"}}},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// SUBSTR takes the length first and the 1-based start second: 3, 2 on "Hello" gives "ell". Too
// great a length is cut to what is left, but a start beyond the end stops with message 68, even
// for length 0 on an empty string. LEFT and RIGHT do not cut: 6 characters of "Hello" stop with
// 113.
TEST(StringCommands, SubstringsReplacementAndReversal) {
  // LEFTOF and RIGHTOF leave out the character at the given position: with 3, "Hello" yields "He"
  // and "lo". RIGHTOF accepts 0 and returns everything, where LEFTOF stops with 53. STRREPL
  // changes the first match, and an empty search text matches at the front. STRREPLALL goes on
  // after the inserted text, so replacing "b" by "bb" ends. Its d is a flag and not a count:
  // "a.b.c" loses two dots and d is 1.
  const CommandCase cases[] = {
      {"SUBSTR(\"Hello\", 3, 2, s$)", {{"s$", "ell"}}},
      {"SUBSTR(\"Hello\", 10, 4, s$)", {{"s$", "lo"}}},
      {"SUBSTR(\"Hello\", 0, 5, s$)", {{"s$", ""}}},
      {"SUBSTR(\"Hello\", 1, 6, s$)", {}, 68},
      {"SUBSTR(\"Hello\", 1, 0, s$)", {}, 67},
      {"SUBSTR(\"Hello\", -1, 1, s$)", {}, 53},
      {"SUBSTR(\"\", 0, 1, s$)", {}, 68},
      {"s$ = \"Hello\" SUBSTR(s$, 2, 2, s$)", {{"s$", "el"}}},
      {"s$ = \"Hello\" LEFT(s$, 5, d$)", {{"d$", "Hello"}}},
      {"s$ = \"Hello\" LEFT(s$, 0, d$)", {{"d$", ""}}},
      {"s$ = \"Hello\" LEFT(s$, 2, s$)", {{"s$", "He"}}},
      {"s$ = \"Hello\" d$ = \"x\" LEFT(s$, 6, d$)", {{"d$", "x"}}, 113},
      {"s$ = \"Hello\" LEFT(s$, -1, d$)", {}, 53},
      {"s$ = \"Hello\" RIGHT(s$, 2, d$)", {{"d$", "lo"}}},
      {"s$ = \"Hello\" RIGHT(s$, 5, s$)", {{"s$", "Hello"}}},
      {"s$ = \"Hello\" RIGHT(s$, 6, d$)", {}, 113},
      {"s$ = \"Hello\" LEFTOF(s$, 3, d$)", {{"d$", "He"}}},
      {"s$ = \"Hello\" LEFTOF(s$, 1, d$)", {{"d$", ""}}},
      {"s$ = \"Hello\" LEFTOF(s$, 5, s$)", {{"s$", "Hell"}}},
      {"s$ = \"Hello\" LEFTOF(s$, 0, d$)", {}, 53},
      {"s$ = \"Hello\" LEFTOF(s$, 6, d$)", {}, 114},
      {"s$ = \"Hello\" RIGHTOF(s$, 3, d$)", {{"d$", "lo"}}},
      {"s$ = \"Hello\" RIGHTOF(s$, 0, d$)", {{"d$", "Hello"}}},
      {"s$ = \"Hello\" RIGHTOF(s$, 5, d$)", {{"d$", ""}}},
      {"s$ = \"Hello\" RIGHTOF(s$, 6, d$)", {}, 114},
      {"s$ = \"Hello\" RIGHTOF(s$, -1, d$)", {}, 53},
      {"s$ = \"abcb\" STRREPL(s$, \"b\", \"XY\", d)", {{"s$", "aXYcb"}, {"d", "1"}}},
      {"s$ = \"abc\" d = 7 STRREPL(s$, \"x\", \"y\", d)", {{"s$", "abc"}, {"d", "0"}}},
      {"s$ = \"abc\" STRREPL(s$, \"\", \"x\", d)", {{"s$", "xabc"}, {"d", "1"}}},
      {"s$ = \"abc\" STRREPL(s$, s$, \"\", d)", {{"s$", ""}, {"d", "1"}}},
      {"s$ = \"aaaa\" STRREPLALL(s$, \"aa\", \"b\", d)", {{"s$", "bb"}, {"d", "1"}}},
      {"s$ = \"aaa\" STRREPLALL(s$, \"aa\", \"b\", d)", {{"s$", "ba"}, {"d", "1"}}},
      {"s$ = \"abc\" STRREPLALL(s$, \"b\", \"bb\", d)", {{"s$", "abbc"}, {"d", "1"}}},
      {"s$ = \"a.b.c\" STRREPLALL(s$, \".\", \"\", d)", {{"s$", "abc"}, {"d", "1"}}},
      {"s$ = \"abc\" d = 7 STRREPLALL(s$, \"x\", \"y\", d)", {{"s$", "abc"}, {"d", "0"}}},
      // An empty search text leaves the string alone rather than matching everywhere.
      {"s$ = \"abc\" d = 7 STRREPLALL(s$, \"\", \"y\", d)", {{"s$", "abc"}, {"d", "0"}}},
      {"s$ = \"abc\" STRREV(s$)", {{"s$", "cba"}}},
      {"s$ = \"\" STRREV(s$)", {{"s$", ""}}},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

TEST(StringCommands, ResizeFailuresStopWithTheirMessage) {
  checkOutOfMemory({}, "CHR(65, s$)", 44);
  checkOutOfMemory({}, "SPACE(s$, 4)", 44);
  checkOutOfMemory({"s$ = \"ab\""}, "PAD(s$, 1)", 44);
  // The trailing spaces give TRIM something to cut; shortening a string can fail for lack of
  // memory too.
  checkOutOfMemory({"s$ = \"ab  \""}, "TRIM(s$)", 44);
  checkOutOfMemory({"s$ = \"ab  \""}, "TRIMEXT(s$, A)", 44);
  checkOutOfMemory({}, "STR(12, s$)", 44);
  checkOutOfMemory({}, "NUMTOHEX(12, s$)", 44);
  checkOutOfMemory({}, "SUBSTR(\"Hello\", 2, 2, s$)", 44);
  // The setup gives s$ five characters, so 2 passes the range check and the handler gets as far as
  // the allocation. This command and the three after it report 45 where the others report 44.
  checkOutOfMemory({"s$ = \"Hello\""}, "LEFT(s$, 2, d$)", 45);
  checkOutOfMemory({"s$ = \"Hello\""}, "RIGHT(s$, 2, d$)", 45);
  checkOutOfMemory({"s$ = \"Hello\""}, "LEFTOF(s$, 2, d$)", 45);
  checkOutOfMemory({"s$ = \"Hello\""}, "RIGHTOF(s$, 2, d$)", 45);
  checkOutOfMemory({"s$ = \"abc\""}, "STRREPL(s$, \"b\", \"x\", d)", 44);
  checkOutOfMemory({"s$ = \"abc\""}, "STRREPLALL(s$, \"b\", \"x\", d)", 44);
}

// A length no string can have is refused before anything is allocated.
TEST(StringCommands, OverlongResultsFailWithNotEnoughMemory) {
  checkCommandCase({"s$ = \"x\" SPACE(s$, 2147483647)", {{"s$", "x"}}, 44});
  // One existing character plus 2147483647 more exceeds the signed 32-bit range, so the sum must
  // be checked before it is used as a size.
  checkCommandCase({"s$ = \"x\" PAD(s$, 2147483647)", {{"s$", "x"}}, 44});
  // 65536 replacements of 65536 bytes each: four gigabytes.
  checkCommandCase({"SPACE(s$, 65536) SPACE(r$, 65536) d = 7 STRREPLALL(s$, \" \", r$, d)",
                    {{"d", "0"}},
                    44});
}

// RANDOM draws from 0 up to, but not including, its argument. The sign is ignored, so -10 acts
// like 10, and 1 can give nothing but 0. For 100000 the result still stays below 32767.
TEST(StringCommands, RandomStaysInItsRange) {
  Interpreter run;
  ASSERT_TRUE(run.run("a = 0 b = 0 c = 0\r\n"
                      "RANDOM(1, a) RANDOM(-10, b) RANDOM(100000, c)\r\n"));
  EXPECT_EQ(run.number("a"), 0);
  EXPECT_GE(run.number("b"), 0);
  EXPECT_LT(run.number("b"), 10);
  EXPECT_GE(run.number("c"), 0);
  EXPECT_LT(run.number("c"), 32767);
  // Many draws of RANDOM 10 stay in 0..9 and reach every value.
  std::string script;
  // Each draw goes to its own variable, r0 to r399, so one run leaves all the values to be read
  // afterwards.
  for (int i = 0; i < 400; ++i) script += "RANDOM(10, r" + std::to_string(i) + ")\r\n";
  ASSERT_TRUE(run.run(script));
  std::set<int32_t> seen;
  for (int i = 0; i < 400; ++i) {
    int32_t r = run.number("r" + std::to_string(i));
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    seen.insert(r);
  }
  // With uniform draws the chance that 400 of them miss a given value is 0.9 to the power 400,
  // about 5e-19.
  EXPECT_EQ(seen.size(), 10u);
}

TEST(StringCommands, RandomGeneratorIsUniformOverFifteenBits) {
  // A fixed seed makes the counts the same in every run, so the statistical check cannot fail by
  // chance now and then.
  RandomGenerator generator(12345u);
  constexpr int kBuckets = 16, kDraws = 160000;
  int counts[kBuckets] = {};
  for (int i = 0; i < kDraws; ++i) {
    int32_t value = generator.next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
    // Each bucket is 32768 / 16 = 2048 wide, and 32767 / 2048 is 15. The range asserts above must
    // come first, as they keep this index inside the array.
    ++counts[value / (32768 / kBuckets)];
  }
  // Chi-square with 15 degrees of freedom: 37.7 is its 0.1 % tail.
  double expected = double(kDraws) / kBuckets, chiSquare = 0;
  // 10000 draws are expected per bucket; a count of 10100 would add 100 * 100 / 10000 = 1.
  for (int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chiSquare, 37.7);
}

}  // namespace
}  // namespace qrn::testing
