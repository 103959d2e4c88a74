// The single readers and the argument parser, at the cursor.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "interp/args.h"
#include "interp/float_values.h"
#include "interp/runtime_state.h"
#include "interp/variables.h"
#include "shell/display_metrics.h"
#include "shell/errors.h"
#include "tests/support/script_fixture.h"

namespace qrn::testing {
namespace {

// Each test loads a text, runs one reader at the cursor and checks the value, the cursor and the
// error state. These live in globals, so the destructor releases what a test created, such as
// variables, before the next one starts. Its body runs before the member `script` is destroyed.
class ReaderTest : public ::testing::Test {
 protected:
  ~ReaderTest() override { releaseInterpreterState(); }
  // The text loaded without the pre-scan, the cursor on its first byte.
  void at(const std::string& text) {
    script.loadRaw(text);
    // Text offset 0 is scriptBuffer + 1, so the offsets the cases expect count from the first byte
    // of the text, not from the start of the buffer.
    scriptCursor = scriptBuffer + 1;
    clearErrorMessage();
  }
  long cursorOffset() const { return script.offsetOf(scriptCursor); }
  long errorOffset() const { return script.offsetOf(errorState.position); }
  // A null message becomes an empty string, because building a std::string from a null pointer is
  // undefined.
  std::string message() const { return errorState.message ? errorState.message : ""; }

  ScriptFixture script;
};

// Ten digits are accepted even beyond INT32_MAX and wrap to 32 bits: 4294967295 reads as -1 and
// 2147483648 as INT32_MIN. After a constant the cursor also passes an attached operator without
// computing it: "@TRUE+1 ," stays 1 and stops at offset 7, on the space.
TEST_F(ReaderTest, IntegerValues) {
  struct Case {
    const char* text;
    int32_t value;
    long cursorAfter;
  } cases[] = {
      {"-2147483648", INT32_MIN, 11}, {"2147483647", INT32_MAX, 10}, {"4294967295", -1, 10},
      {"2147483648", INT32_MIN, 10},  {"-1234567890", -1234567890, 11}, {"3x", 3, 1},
      {"007)", 7, 3},                 {"@true", 1, 5},               {"@TRUE+1 ,", 1, 7},
      {"@No)", 0, 3},                 {"@RDB_USERS", INT32_MIN + 3, 10}, {"@RDB_CLASSES_ROOT", INT32_MIN, 17},
  };
  for (const Case& c : cases) {
    at(c.text);
    EXPECT_EQ(readIntegerValue(), c.value) << c.text;
    EXPECT_FALSE(errorPending()) << c.text;
    EXPECT_EQ(cursorOffset(), c.cursorAfter) << c.text;
  }
}

// Eleven digits are refused by length with message 27, and a sign needs a digit after it. For an
// unknown constant the recorded position is the byte after the @, so "@MAYBE" reports 1, while
// failures of a literal report its first byte.
TEST_F(ReaderTest, IntegerFailuresNameTheirMessageAndPosition) {
  struct Case {
    const char* text;
    int message;
    long position;
  } cases[] = {
      {"12345678901", 27, 0}, {"-12345678901", 27, 0}, {"3.5", 36, 0}, {"-x", 28, 0},
      {"+5", 69, 0},          {"@MAYBE", 69, 1},       {"@", 69, 1},
  };
  for (const Case& c : cases) {
    at(c.text);
    readIntegerValue();
    ASSERT_TRUE(errorPending()) << c.text;
    EXPECT_EQ(message(), messageText(c.message)) << c.text;
    EXPECT_EQ(errorOffset(), c.position) << c.text;
  }
  at("3.5");
  readIntegerValue();
  EXPECT_EQ(cursorOffset(), 0) << "the cursor goes back to the literal";
}

// Reading an unknown name is no error: it enters the variable in the store with the value 0. A
// non-null `next` on the first entry is the sign that the entry is in use.
TEST_F(ReaderTest, IntegerValueFromVariableCreatesIt) {
  at("count+");
  EXPECT_EQ(readIntegerValue(), 0);
  EXPECT_FALSE(errorPending());
  EXPECT_EQ(*scriptCursor, '+');
  ASSERT_NE(numericVariables.next, nullptr);
  EXPECT_EQ(compareWords(numericVariables.name, "COUNT"), 0);
}

// Metric values scale by pixels over millimetres: x = 10 gives 10 * 1024 / 320 = 32, and y = 20
// gives 20 * 768 / 240 = 64. An x of 400 would give 1280 and is limited to the width, 1024. Pixel
// mode passes the numbers through unchanged.
TEST_F(ReaderTest, MetricCoordinatesConvertWithTheDisplayMetrics) {
  // The metrics are global, so the test saves them here and puts them back at its end; otherwise
  // later tests would convert with these invented sizes.
  DisplayMetrics saved = displayMetrics;
  displayMetrics = {320, 240, 1024, 768, 32};
  struct Case {
    const char* text;
    int32_t mode, x, y;
  } cases[] = {
      {"10, 20", kMetricCoordinates, 32, 64},   {"400,20", kMetricCoordinates, 1024, 64},
      {"-10 , 240", kMetricCoordinates, -32, 768}, {"10 {c} ,{c} 20", kPixelCoordinates, 10, 20},
  };
  for (const Case& c : cases) {
    at(c.text);
    coordinateMode = c.mode;
    int32_t x = 0, y = 0;
    EXPECT_TRUE(readCoordinate(&x, &y)) << c.text;
    EXPECT_EQ(x, c.x) << c.text;
    EXPECT_EQ(y, c.y) << c.text;
  }
  // A display that reports no size in millimetres must not divide by zero.
  displayMetrics = {0, 0, 800, 600, 32};
  coordinateMode = kMetricCoordinates;
  at("-5, 5");
  int32_t x, y;
  EXPECT_TRUE(readCoordinate(&x, &y));
  // With a size of zero millimetres the result is the full pixel size of the axis, even for the
  // negative x.
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 600);
  displayMetrics = saved;
  coordinateMode = kMetricCoordinates;
}

// Each part is checked as it is read, and on failure both the cursor and the error position stay
// on the offending number, here the 256 at offset 8. Negative parts pass: -1 reaches the caller as
// -1.
TEST_F(ReaderTest, ColourAbove255FailsAtThatValue) {
  at("255, 0, 256)");
  int32_t r, g, b;
  EXPECT_FALSE(readColour(&r, &g, &b));
  EXPECT_EQ(message(), messageText(59));
  EXPECT_EQ(errorOffset(), 8);
  EXPECT_EQ(cursorOffset(), 8);
  at("-1,2,3");
  EXPECT_TRUE(readColour(&r, &g, &b));
  EXPECT_EQ(r, -1);
  EXPECT_EQ(b, 3);
}

// Only < and > extend to a second character. A leading = is complete by itself, so "==" and "=<"
// both read as equal with one byte consumed, and the second byte is left for whatever reads next.
TEST_F(ReaderTest, ComparisonOperatorsTakeTheLongestMatch) {
  struct Case {
    const char* text;
    CompareOp op;
    long length;
  } cases[] = {
      {"<", CompareOp::kLess, 1},     {"<=", CompareOp::kLessEqual, 2}, {"<>", CompareOp::kNotEqual, 2},
      {"=", CompareOp::kEqual, 1},    {"==", CompareOp::kEqual, 1},     {"=<", CompareOp::kEqual, 1},
      {">", CompareOp::kGreater, 1},  {">=", CompareOp::kGreaterEqual, 2},
  };
  for (const Case& c : cases) {
    at(c.text);
    EXPECT_EQ(readIntCompare(), c.op) << c.text;
    EXPECT_EQ(cursorOffset(), c.length) << c.text;
  }
  at("!=");
  EXPECT_EQ(readIntCompare(), CompareOp::kNone);
  EXPECT_EQ(message(), messageText(69));
  at("!=");
  EXPECT_EQ(readStrCompare(), CompareOp::kNone);
  EXPECT_FALSE(errorPending()) << "the string form records nothing of its own";
  EXPECT_TRUE(compareIntegers(CompareOp::kNotEqual, 3, 4));
  EXPECT_FALSE(compareIntegers(CompareOp::kGreaterEqual, -1, 0));
  // Text comparison respects case: 'Y' (0x59) sorts before 'y' (0x79), and "yes" does not equal
  // "YES".
  EXPECT_TRUE(compareTexts(CompareOp::kLess, "Yes", "yes"));
  EXPECT_FALSE(compareTexts(CompareOp::kEqual, "yes", "YES"));
}

// Message 55 reports a result above the range, 72 one below it, 31 a zero divisor and 47 a zero
// modulus; each failure leaves -1 in the result. The sign of the true product picks the message:
// 65536 * 65536 is 2^32, whose low 32 bits are 0 and would show nothing. INT32_MIN % -1 must
// succeed with 0 although the plain C++ expression is undefined.
TEST(IntegerOperators, OverflowAndZeroDivisorMessages) {
  ScriptFixture script;  // a host for the message table
  struct Case {
    IntOp op;
    int32_t a, b;
    int message;  // 0: succeeds with `result`
    int32_t result;
  } cases[] = {
      {IntOp::kAdd, INT32_MAX, 1, 55, -1},       {IntOp::kAdd, INT32_MIN, -1, 72, -1},
      {IntOp::kAdd, INT32_MAX, -1, 0, INT32_MAX - 1},
      {IntOp::kSubtract, INT32_MIN, 1, 72, -1},  {IntOp::kSubtract, INT32_MAX, -1, 55, -1},
      {IntOp::kSubtract, 0, INT32_MIN, 55, -1},  {IntOp::kMultiply, 65536, 65536, 55, -1},
      {IntOp::kMultiply, -65536, 65536, 72, -1}, {IntOp::kMultiply, 65536, -65536, 72, -1},
      {IntOp::kMultiply, -65536, -65536, 55, -1}, {IntOp::kMultiply, -46341, 46340, 0, -2147441940},
      {IntOp::kDivide, 7, 0, 31, -1},            {IntOp::kDivide, -7, 2, 0, -3},
      {IntOp::kDivide, INT32_MIN, -1, 55, -1},   {IntOp::kModulo, 7, 0, 47, -1},
      {IntOp::kModulo, -7, 2, 0, -1},            {IntOp::kModulo, 7, -2, 0, 1},
      {IntOp::kModulo, INT32_MIN, -1, 0, 0},
  };
  for (const Case& c : cases) {
    clearErrorMessage();
    // The starting value differs from all the expected results, so a call that leaves the result
    // unwritten fails the comparison.
    int32_t result = 12345;
    bool ok = applyIntOperator(c.op, c.a, c.b, &result);
    EXPECT_EQ(ok, c.message == 0) << c.a << " op" << int(c.op) << " " << c.b;
    EXPECT_EQ(result, c.result) << c.a << " op" << int(c.op) << " " << c.b;
    if (c.message) {
      EXPECT_EQ(std::string(errorState.message), messageText(c.message));
    }
  }
}

TEST_F(ReaderTest, FloatValues) {
  struct Case {
    const char* text;
    double value;
    long cursorAfter;
  } cases[] = {
      {"2.5", 2.5, 3},       {"-0.5)", -0.5, 4},  {"1.5e3,", 1500.0, 5},    {"3. x", 3.0, 2},
      {"1.5*2.0 ", 1.5, 7},  {"0x1.8p1 ", 0.0, 7}, {"2.5\n|x ", 2.5, 6},
      {"@PI*2.0 ", double(3.1415927f), 7}, {"@e)", double(2.7182817f), 2},
  };
  for (const Case& c : cases) {
    at(c.text);
    EXPECT_EQ(readFloatValue(), c.value) << c.text;
    EXPECT_FALSE(errorPending()) << c.text;
    EXPECT_EQ(cursorOffset(), c.cursorAfter) << c.text;
  }
}

// A float literal needs a decimal point after a digit. Without one, message 28 is recorded at the
// end of the literal, so "1e5)" reports offset 3, while the cursor returns to the literal's start.
TEST_F(ReaderTest, FloatFailures) {
  struct Case {
    const char* text;
    int message;
    long position;
  } cases[] = {{"3 ", 28, 1}, {"1e5)", 28, 3}, {"-.5", 28, 0}, {".5", 69, 0}, {"@TRUE", 69, 1}, {"x ", 69, 0}};
  for (const Case& c : cases) {
    at(c.text);
    readFloatValue();
    ASSERT_TRUE(errorPending()) << c.text;
    EXPECT_EQ(message(), messageText(c.message)) << c.text;
    EXPECT_EQ(errorOffset(), c.position) << c.text;
  }
  at("12 ");
  readFloatValue();
  EXPECT_EQ(cursorOffset(), 0) << "the cursor goes back to the literal";
}

// Both operands lose their fraction before the remainder is taken: 7.5 % 2.0 is 7 % 2 = 1, where
// fmod would give 1.5. A divisor between -1 and 1 therefore becomes 0 and fails with message 47.
// The 1e12 case shows that the truncation reaches beyond 32 bits.
TEST(FloatOperators, ModulusTruncatesAndZeroDivisorsFail) {
  ScriptFixture script;
  double result = 0;
  EXPECT_TRUE(applyFloatOperator(FloatOp::kModulo, 7.5, 2.0, &result));
  EXPECT_EQ(result, 1.0);
  EXPECT_TRUE(applyFloatOperator(FloatOp::kModulo, -7.9, 2.9, &result));
  EXPECT_EQ(result, -1.0);
  EXPECT_TRUE(applyFloatOperator(FloatOp::kModulo, 1e12, 7.0, &result));
  EXPECT_EQ(result, std::fmod(1e12, 7.0));
  struct Case {
    FloatOp op;
    double a, b;
    int message;
  } failures[] = {{FloatOp::kModulo, 5.0, 0.5, 47}, {FloatOp::kModulo, 5.0, -0.99, 47}, {FloatOp::kDivide, 1.0, 0.0, 31}};
  for (const Case& c : failures) {
    clearErrorMessage();
    EXPECT_FALSE(applyFloatOperator(c.op, c.a, c.b, &result));
    EXPECT_EQ(std::string(errorState.message), messageText(c.message));
  }
}

// Punctuation takes no slot, a string takes two (text, then length) and a colour three. Here the
// number is slot 0, the string 1 and 2, the keyword 3, the colour 4 to 6, the any-argument 7 and
// the variable 8.
TEST_F(ReaderTest, ParserFillsSlotsInDescriptorOrderAcrossComments) {
  static constexpr KeywordEntry kModes[] = {{"FOCUS", 1}, {"NULL", 0}, {nullptr, 0}};
  constexpr ArgElement kArgs[] = {kOpen,     kNumber, kComma, kString, kComma,       keywordArg(kModes), kComma,
                                  kRgb,      kComma,  kAny,   kComma,  kNumVariable, kClose,
                                  kEnd};
  at("( 7 {a}, \"abc\" ,{b}null, 1,2,3, 2.5 ,n {c} ) next");
  ASSERT_TRUE(parseArguments(kArgs)) << message();
  EXPECT_EQ(argInt(0), 7);
  EXPECT_STREQ(argText(1), "abc");
  EXPECT_EQ(argInt(2), 3);
  EXPECT_EQ(argInt(3), 0);
  EXPECT_EQ(argInt(6), 3);
  EXPECT_EQ(argFloat(7), 2.5f);
  EXPECT_EQ(anyTypeCode, kAnyFloat);
  EXPECT_NE(argNumVar(8), nullptr);
  EXPECT_EQ(*scriptCursor, 'n') << "the parse ends on the next command";
}

TEST_F(ReaderTest, AnyArgumentRecordsTheKindFound) {
  struct Case {
    const char* text;
    int32_t code;
  } cases[] = {{"\"x\" ", kAnyString, }, {"2.5 ", kAnyFloat}, {"7 ", kAnyInteger}, {"@TRUE ", kAnyInteger},
               {"s$ ", kAnyString},    {"r& ", kAnyFloat},  {"n ", kAnyInteger}};
  constexpr ArgElement kArgs[] = {kAny, kEnd};
  for (const Case& c : cases) {
    at(c.text);
    // Reset for each case, since neighbouring cases expect the same code and a stale one would
    // pass unnoticed.
    anyTypeCode = kAnyNone;
    EXPECT_TRUE(parseArguments(kArgs)) << c.text;
    EXPECT_EQ(anyTypeCode, c.code) << c.text;
  }
  at("@TRUE ");
  parseArguments(kArgs);
  EXPECT_EQ(argInt(0), 1);
  at("-x");
  EXPECT_FALSE(parseArguments(kArgs));
  EXPECT_EQ(message(), messageText(28)) << "the integer reader's message";
}

// Each string fills two slots, so the lengths are in slots 1 and 3. An unterminated literal fails
// with the general message 69.
TEST_F(ReaderTest, StringArguments) {
  constexpr ArgElement kArgs[] = {kString, kComma, kString, kEnd};
  at("\"abc\", name$");
  ASSERT_TRUE(parseArguments(kArgs));
  EXPECT_EQ(argInt(1), 3);
  EXPECT_EQ(argInt(3), 0) << "a new string variable is empty";
  ASSERT_NE(stringVariables.next, nullptr) << "and exists";
  at("\"open");
  EXPECT_FALSE(parseArguments(kArgs));
  EXPECT_EQ(message(), messageText(69));
  at("5");
  EXPECT_FALSE(parseArguments(kArgs));
  EXPECT_EQ(errorOffset(), 0);
}

TEST_F(ReaderTest, DescriptorLongerThanTheArgBlockFailsInsteadOfOverrunning) {
  // Each colour needs three slots, so this count exceeds the block whatever its size: with 10
  // slots it would be 4 colours and 12 slots.
  std::vector<ArgElement> descriptor(kArgBlockSlots / 3 + 1, kRgb);
  descriptor.push_back(kEnd);
  std::string text;
  // One colour of text for each element before kEnd, so the parse cannot fail merely because the
  // input ran out.
  for (size_t i = 0; i + 1 < descriptor.size(); ++i) text += "1,2,3 ";
  at(text);
  EXPECT_FALSE(parseArguments(descriptor.data()));
  EXPECT_EQ(message(), messageText(69));
  EXPECT_GT(descriptorSlots(descriptor.data()), kArgBlockSlots);
}

TEST_F(ReaderTest, KeywordsAndLabels) {
  static constexpr KeywordEntry kList[] = {{"TRUE", 1}, {"YES", 1}, {"FALSE", 0}, {nullptr, 0}};
  at("yes)");
  EXPECT_EQ(readKeyword(kList), 1);
  EXPECT_EQ(*scriptCursor, ')');
  // The whole word must match: "yesno" begins with a listed keyword but returns -1.
  at("yesno");
  EXPECT_EQ(readKeyword(kList), -1);
  EXPECT_EQ(message(), messageText(69));
  // Labels need the full load, because its pre-scan collects them; the raw load in at() skips that
  // step.
  ASSERT_TRUE(script.load("Start: x\nGOTO start"));
  script.placeCursorAt("start");
  clearErrorMessage();
  LabelEntry* label = readLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(script.offsetOf(label->position), 0);
  script.placeCursorAt("GOTO");
  EXPECT_EQ(readLabel(), nullptr);
  EXPECT_EQ(message(), messageText(43));
}

}  // namespace
}  // namespace qrn::testing
