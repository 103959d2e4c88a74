/*
 * Exercises the scanning functions that work on the shared scriptCursor. Each test loads a text,
 * puts the cursor on the first occurrence of a marker and calls a scanner, which moves the cursor
 * past what it accepted. Failures return false or -1 and leave the place and message in
 * errorState, which is shared as well. Most tests use loadRaw so that the scanners meet the text
 * unprepared; the label table test needs the full load.
 */
#include <gtest/gtest.h>

#include "interp/script.h"
#include "shell/errors.h"
#include "tests/support/script_fixture.h"

namespace qrn::testing {
namespace {

class LexerTest : public ::testing::Test {
 protected:
  ScriptFixture script;
};

// Braces are counted, so the comment ends at the outer closing brace; the bar, tab and blanks
// after it are then skipped up to X.
TEST_F(LexerTest, NestedCommentIsOneCommentAndBlanksIncludeBar) {
  script.loadRaw("{ outer { inner } still comment } | \t X");
  script.placeCursorAt("{ outer");
  ASSERT_TRUE(skipBlanksAndComments());
  EXPECT_EQ(*scriptCursor, 'X');
}

// Two braces open and one closes, so the end is reached one level deep. The error names the
// outermost opening brace, not the end of the text.
TEST_F(LexerTest, UnclosedCommentFailsAtItsBrace) {
  script.loadRaw("A { open { closed }");
  script.placeCursorAt("{ open");
  char* brace = scriptCursor;
  // The error state outlives single calls; clearing it makes sure the message checked below comes
  // from this one.
  clearErrorMessage();
  EXPECT_FALSE(skipBlanksAndComments());
  EXPECT_EQ(errorState.position, brace);
  EXPECT_EQ(std::string(errorState.message), messageText(26));
}

TEST_F(LexerTest, ExpectPunctuationFailsWithSyntaxErrorAtCursor) {
  script.loadRaw("(),x");
  script.placeCursorAt("(");
  EXPECT_TRUE(expectOpen());
  EXPECT_TRUE(expectClose());
  EXPECT_TRUE(expectComma());
  // Three marks have been passed, so the cursor is on x; the failed call must report exactly this
  // place.
  char* at = scriptCursor;
  EXPECT_FALSE(expectClose());
  EXPECT_EQ(errorState.position, at);
  EXPECT_EQ(std::string(errorState.message), messageText(69));
}

// A word ends at the first character that cannot belong to it, such as a blank, a bracket or the
// byte 0xC3, so "Set(" equals "SET". Case is ignored, and a prefix sorts before the longer word:
// "setmouse" follows "SET".
TEST(WordComparison, OrdersUnderscoreDigitsLettersAndPrefixes) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"setmouse", "SET", 1},  {"Set(", "SET", 0},   {"SET x", "SET", 0},  {"A_", "A0", -1},
      {"A0", "AA", -1},         {"a", "B", -1},        {"SETX", "SET_", 1}, {"", "A", -1},
      {"total[]", "TOTAL", 0},  {"abc\xC3", "ABC", 0}, {"Z9", "z9", 0},
  };
  for (const Case& c : cases) {
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1.
    int got = compareWords(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
  // Here the $ belongs to the name: what follows it is ignored, but a name without it does not
  // match.
  EXPECT_EQ(compareStringVarNames("name$ =", "NAME$"), 0);
  EXPECT_NE(compareStringVarNames("name$", "NAME"), 0);
}

// The closing bracket is optional: "total[]" is passed whole, while in "list[x" the cursor stops
// right after the opening bracket.
TEST_F(LexerTest, PassIdentifierTakesTheBracketSuffix) {
  script.loadRaw("total[]+ list[x");
  script.placeCursorAt("total");
  passIdentifier();
  EXPECT_EQ(*scriptCursor, '+');
  script.placeCursorAt("list");
  passIdentifier();
  EXPECT_EQ(*scriptCursor, 'x');
}

TEST_F(LexerTest, SigilsFollowTheWordAtOnce) {
  script.loadRaw("a$ b & c&");
  script.placeCursorAt("a$");
  EXPECT_TRUE(stringVarSigil());
  EXPECT_EQ(*scriptCursor, ' ');
  script.placeCursorAt("b &");
  // The blank between b and & breaks the pair. The word has still been passed, so the cursor rests
  // on that blank.
  EXPECT_FALSE(floatVarSigil());
  EXPECT_EQ(*scriptCursor, ' ');
  script.placeCursorAt("c&");
  EXPECT_TRUE(floatVarSigil());
}

// An indented name, a blank before the colon and a leading digit each rule out a label; an empty
// bracket pair before the colon does not.
TEST_F(LexerTest, LabelDefinitionNeedsLineStartAndDirectColon) {
  struct Case {
    const char* text;
    const char* at;
    bool isLabel;
  } cases[] = {
      {"Start: x", "Start", true},  {"x\r\n  Start: y", "Start", false}, {"x\nStart :", "Start", false},
      {"x\nloop[]: y", "loop", true}, {"x\n9lives: y", "9lives", false},
  };
  for (const Case& c : cases) {
    script.loadRaw(c.text);
    script.placeCursorAt(c.at);
    EXPECT_EQ(labelDefinition(), c.isLabel) << c.text;
  }
}

// The closing quote is overwritten with a zero byte, so the returned pointer into the script is a
// C string of its own. The result is the length, and -1 means no closing quote was found.
TEST_F(LexerTest, StringLiteralsCloseInPlaceAndKeepLineBreaks) {
  script.loadRaw("\"a{b}c\" \"\" \"two\r\nlines\" \"open");
  char* text = nullptr;
  script.placeCursorAt("\"a{b}c");
  EXPECT_EQ(readStringLiteral(&text), 5);
  EXPECT_STREQ(text, "a{b}c");
  EXPECT_EQ(*scriptCursor, ' ');
  // Read again after closing: it ends at the zero byte.
  script.placeCursorAt("\"a{b}c");
  EXPECT_EQ(readStringLiteral(&text), 5);
  // Steps over the blank between two literals, since reading starts on an opening quote.
  ++scriptCursor;
  EXPECT_EQ(readStringLiteral(&text), 0);
  ++scriptCursor;
  // Both bytes of the line break count: 3 + 2 + 5 = 10.
  EXPECT_EQ(readStringLiteral(&text), 10);
  EXPECT_STREQ(text, "two\r\nlines");
  ++scriptCursor;
  char* open = scriptCursor;
  EXPECT_EQ(readStringLiteral(&text), -1);
  EXPECT_EQ(errorState.position, open);
  EXPECT_EQ(std::string(errorState.message), messageText(69));
}

TEST_F(LexerTest, LabelTableFindsFirstDefinitionCaseInsensitively) {
  ASSERT_TRUE(script.load("Start:\nGOTO start\nOther: x\n"));
  script.placeCursorAt("start\nOther");
  LabelEntry* found = findLabel();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(script.offsetOf(found->position), 0);
  EXPECT_EQ(labelTable.position, found->position);
  ASSERT_NE(labelTable.next, nullptr);
  // "Start:" with its line break takes 7 bytes and "GOTO start" with its own 11, so Other begins
  // at 18.
  EXPECT_EQ(script.offsetOf(labelTable.next->position), 18);
  // The list ends with an entry whose position is null, not with a null next pointer.
  EXPECT_EQ(labelTable.next->next->position, nullptr);
  script.placeCursorAt("GOTO");
  EXPECT_EQ(findLabel(), nullptr);
}

}  // namespace
}  // namespace qrn::testing
