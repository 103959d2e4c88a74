/*
 * Checks what the user sees when a script fails, using a test host that records message boxes and
 * answers them with prepared replies. A script is loaded, the shared cursor is put on a marker, an
 * error is recorded there and then shown; the recorded box is compared with the expected source
 * line. The last tests cover the title-captioned boxes and the message table.
 */
#include <gtest/gtest.h>

#include "interp/script.h"
#include "shell/errors.h"
#include "shell/window_title.h"
#include "tests/support/script_fixture.h"

namespace qrn::testing {
namespace {

// Shows message 69 at the first occurrence of `marker` and returns the box.
RecordedBox errorBoxAt(ScriptFixture& script, const std::string& text, const std::string& marker) {
  EXPECT_TRUE(script.load(text));
  script.placeCursorAt(marker);
  recordError(69, scriptCursor);
  showPendingError();
  // An EXPECT does not leave the function, so the return below must still cope with an empty list.
  EXPECT_EQ(script.host.boxes.size(), 1u);
  return script.host.boxes.empty() ? RecordedBox{} : script.host.boxes.back();
}

// Loading overwrites closing quotes with zero bytes, so the body has to put them back to show the
// line as written. The message goes into the caption, the source line into the text.
TEST(ErrorBox, ShowsTheWholeLineWithItsQuotes) {
  struct Case {
    const char* script;
    const char* marker;
    const char* body;
  } cases[] = {
      {"SET a = 1\nDRAWTEXT(\"hi\", 1 2)\nEND", "2)", "DRAWTEXT(\"hi\", 1 2)"},
      {"FIRST LINE x\nSECOND", "x", "FIRST LINE x"},
      {"A\nS$ = \"a\" + \"b\" ?\nB", "?", "S$ = \"a\" + \"b\" ?"},
      // Inside a literal that spans lines: only the physical line of the error.
      {"P(\"one\r\ntwo three\")\n", "three", "two three\")"},
  };
  for (const Case& c : cases) {
    ScriptFixture script;
    RecordedBox box = errorBoxAt(script, c.script, c.marker);
    EXPECT_EQ(box.text, c.body) << c.script;
    EXPECT_EQ(box.caption, messageText(69));
    EXPECT_EQ(box.style, kMbIconError);
  }
}

TEST(ErrorBox, PositionOnAClosedLiteralEndRestoresThatQuote) {
  ScriptFixture script;
  // After loading, the closing quote of "lit" is a zero byte. The length 4 is needed because a
  // marker starting with zero would otherwise become an empty string.
  RecordedBox box = errorBoxAt(script, "A\nX(\"lit\") y\n", std::string("\0) y", 4));
  EXPECT_EQ(box.text, "X(\"lit\") y");
}

TEST(ErrorBox, PositionAtLineEndGivesAnEmptyBody) {
  ScriptFixture script;
  // The error sits on the line break itself, so nothing of the line before it is shown.
  RecordedBox box = errorBoxAt(script, "DRAWLINE(1, 2\nNEXT", "\nNEXT");
  EXPECT_EQ(box.text, "");
  EXPECT_EQ(box.caption, messageText(69));
}

TEST(ErrorBox, PlainBoxAndConfirmationUseTheWindowTitle) {
  TestHost host;
  windowTitle() = "Quarn - demo.qrn";
  plainErrorBox("Not enough memory.");
  // Each confirmation uses one prepared reply, so the list is refilled before the second call.
  host.replies = {kIdNo};
  EXPECT_FALSE(confirmEnd());
  host.replies = {kIdYes};
  EXPECT_TRUE(confirmEnd());
  ASSERT_EQ(host.boxes.size(), 3u);
  EXPECT_EQ(host.boxes[0].caption, "Quarn - demo.qrn");
  EXPECT_EQ(host.boxes[0].style, kMbIconError);
  EXPECT_EQ(host.boxes[1].text, "Are you sure you want to end this Windows application?");
  // The second button of a Yes/No box is No, so pressing Enter at once keeps the program running.
  EXPECT_EQ(host.boxes[1].style, kMbYesNo | kMbIconWarning | kMbDefButton2);
}

TEST(MessageTable, HoldsAllTextsWithLineBreaks) {
  TestHost host;
  EXPECT_STREQ(loadMessage(1), "11.025 kHz, mono, 8-bit");
  EXPECT_STREQ(loadMessage(70), "Timer not available.\nClose some applications and restart.");
  EXPECT_STREQ(loadMessage(116), "Unable to insert a rectangle into the specified bitmap format.");
  // Ids run from 1 to 116 without a gap.
  for (int id = 1; id <= 116; ++id) EXPECT_FALSE(messageText(id).empty()) << id;
}

}  // namespace
}  // namespace qrn::testing
