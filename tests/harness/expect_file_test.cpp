/*
 * Feeds short .expect texts to the parser and checks the boxes, replies, arguments and exit code
 * it returns, or the exact error message. Texts that should parse go through one helper, which
 * reports the parser's error as a test failure; malformed ones call the parser directly. The last
 * tests cover the neighbouring text functions: quoting a string so that the parser reads it back,
 * and putting a window title in place of its token.
 */
#include "tests/support/expect_file.h"

#include <gtest/gtest.h>

namespace qrn::testing {
namespace {

// Uses EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
// After a failed parse the caller still gets an expectation, so callers check the number of boxes
// before indexing.
Expectation parsed(const std::string& content) {
  Expectation expectation;
  std::string error;
  EXPECT_TRUE(parseExpectFile(content, &expectation, &error)) << error;
  return expectation;
}

// A reply belongs to the next box only: "reply cancel" stands between the first and second box, so
// the second gets kCancel and the others keep kDefault.
TEST(ExpectFile, ReadsBoxesRepliesArgsAndExit) {
  Expectation e = parsed(
      "# a comment\n"
      "\n"
      "args 2798408 abc\n"
      "box \"Syntax error.\" \"  SET a$ = \\\"x\"\n"
      "reply cancel\n"
      "box \"{title}\" \"two\\nlines\\tand \\\\ \\r\"\r\n"
      "  box \"\" \"\"  \n"
      "exit -3\n");
  EXPECT_EQ(e.args, "2798408 abc");
  EXPECT_EQ(e.exitCode, -3);
  ASSERT_EQ(e.boxes.size(), 3u);
  EXPECT_EQ(e.boxes[0].caption, "Syntax error.");
  EXPECT_EQ(e.boxes[0].text, "  SET a$ = \"x");
  EXPECT_EQ(e.boxes[0].reply, Reply::kDefault);
  EXPECT_EQ(e.boxes[1].caption, "{title}");
  // The \r escape inside the quotes is kept as a character, while the real CR that ends the same
  // line is dropped.
  EXPECT_EQ(e.boxes[1].text, "two\nlines\tand \\ \r");
  EXPECT_EQ(e.boxes[1].reply, Reply::kCancel);
  EXPECT_EQ(e.boxes[2].reply, Reply::kDefault);
}

TEST(ExpectFile, EmptyFileMeansNoBoxesAndExitZero) {
  Expectation e = parsed("");
  EXPECT_TRUE(e.boxes.empty());
  EXPECT_EQ(e.args, "");
  EXPECT_EQ(e.exitCode, 0);
}

TEST(ExpectFile, EveryReplyWordIsKnown) {
  const struct {
    const char* word;
    Reply reply;
  } cases[] = {{"ok", Reply::kOk},       {"cancel", Reply::kCancel}, {"yes", Reply::kYes},
               {"no", Reply::kNo},       {"retry", Reply::kRetry},   {"ignore", Reply::kIgnore},
               {"abort", Reply::kAbort}};
  for (const auto& c : cases) {
    Expectation e = parsed(std::string("reply ") + c.word + "\nbox \"a\" \"b\"\n");
    ASSERT_EQ(e.boxes.size(), 1u) << c.word;
    EXPECT_EQ(e.boxes[0].reply, c.reply) << c.word;
    // Checks the way back too, so that parsing and naming agree on every word.
    EXPECT_STREQ(replyName(c.reply), c.word);
  }
}

// Each message names the line at fault, counting blank lines. A reply left over at the end has no
// such line, so its message carries no number.
TEST(ExpectFile, RejectsMalformedFilesWithTheLine) {
  const struct {
    const char* content;
    const char* error;
  } cases[] = {
      {"frob 1\n", "line 1: unknown directive 'frob'"},
      {"\nbox \"a\"\n", "line 2: expected a quoted string"},
      {"box a b\n", "line 1: expected a quoted string"},
      {"box \"a\" \"b\n", "line 1: unterminated quoted string"},
      {"box \"a\\q\" \"b\"\n", "line 1: unknown escape \\q"},
      {"box \"a\" \"b\" c\n", "line 1: text after the box's two strings"},
      {"reply maybe\n", "line 1: unknown reply 'maybe'"},
      {"reply ok\nreply no\nbox \"a\" \"b\"\n", "line 2: two replies for one box"},
      {"box \"a\" \"b\"\nreply ok\n", "reply without a box after it"},
      {"exit\n", "line 1: exit needs a number, got ''"},
      {"exit 1x\n", "line 1: exit needs a number, got '1x'"},
      {"exit 99999999999\n", "line 1: exit needs a number, got '99999999999'"},
      {"exit 1\nexit 2\n", "line 2: exit given twice"},
      {"args a\nargs b\n", "line 2: args given twice"},
      {"args\n", "line 1: args without text"},
  };
  for (const auto& c : cases) {
    Expectation e;
    // A value the parser would not set by itself, as the default is 0. In "exit 1\nexit 2" the
    // first line is valid, yet the 7 must survive, so results may be stored only once the whole
    // text has parsed.
    e.exitCode = 7;
    std::string error;
    EXPECT_FALSE(parseExpectFile(c.content, &e, &error)) << c.content;
    EXPECT_EQ(error, c.error) << c.content;
    EXPECT_EQ(e.exitCode, 7) << "output untouched on failure: " << c.content;
  }
}

TEST(ExpectFile, QuotedTextReadsBackUnchanged) {
  const std::string samples[] = {"", "plain", "a\"b", "back\\slash", "line\nbreak\r\n\tend", "\"\\\""};
  for (const std::string& sample : samples) {
    Expectation e = parsed("box " + expectQuoted(sample) + " " + expectQuoted(sample) + "\n");
    ASSERT_EQ(e.boxes.size(), 1u) << sample;
    EXPECT_EQ(e.boxes[0].caption, sample);
    EXPECT_EQ(e.boxes[0].text, sample);
  }
  // Pins the written form itself; the round trip above would also pass if both directions shared
  // the same odd escape.
  EXPECT_EQ(expectQuoted("a\"b\n"), "\"a\\\"b\\n\"");
}

TEST(ExpectFile, SubstitutesEveryTitleToken) {
  EXPECT_EQ(substituteTitle("{title}", "Quarn - a.qrn"), "Quarn - a.qrn");
  EXPECT_EQ(substituteTitle("[{title}|{title}]", "T"), "[T|T]");
  EXPECT_EQ(substituteTitle("no token {titl}", "T"), "no token {titl}");
  // The inserted title is not searched again; otherwise a title containing the token would be
  // replaced without end.
  EXPECT_EQ(substituteTitle("{title}", "{title}"), "{title}");
  EXPECT_EQ(substituteTitle("", "T"), "");
}

}  // namespace
}  // namespace qrn::testing
