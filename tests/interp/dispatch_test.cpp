// The dispatch loop's exits and hooks: Ctrl+Break, the end of the text,
// leaving for an event, the drawing hooks, safe mode; the debug box's text.
#include <gtest/gtest.h>

#include "interp/commands.h"
#include "interp/dispatch.h"
#include "shell/errors.h"
#include "shell/window_title.h"
#include "tests/interp/interpreter.h"
#include "ui/debug_message_box.h"

namespace qrn::testing {
namespace {

TEST(DispatchLoop, CtrlBreakAnsweredNoGoesOnAndYesEndsTheScript) {
  Interpreter qrn;
  // breakDown stays true for the whole run, so the question comes back before a = 1, before b = 2
  // and at the end of the text: three boxes, three replies.
  qrn.host().breakDown = true;
  qrn.host().replies = {kIdNo, kIdNo, kIdNo};  // one question a command
  ASSERT_TRUE(qrn.run("a = 1\r\nb = 2\r\n"));
  EXPECT_EQ(qrn.number("b"), 2);
  EXPECT_TRUE(qrn.host().mainWindowDestroyed);
  ASSERT_EQ(qrn.host().boxes.size(), 3u) << "asked before each command and before the end";
  EXPECT_EQ(qrn.host().boxes[0].text, "Are you sure you want to end this Windows application?");
  EXPECT_EQ(qrn.host().boxes[0].caption, kTestTitle);

  Interpreter stopped;
  stopped.host().breakDown = true;
  stopped.host().replies = {kIdNo, kIdYes};
  ASSERT_TRUE(stopped.run("a = 1\r\nb = 2\r\n"));
  EXPECT_EQ(stopped.number("a"), 1);
  EXPECT_FALSE(stopped.hasNumber("b")) << "Yes ends before the next command";
  EXPECT_TRUE(stopped.host().mainWindowDestroyed);
}

// Back at 0 when each begin has had its end; drawingEntries only counts up during a test, so it
// tells how often the hooks were entered.
int drawingDepth = 0;
int drawingEntries = 0;
void begin() {
  ++drawingDepth;
  ++drawingEntries;
}
void end() { --drawingDepth; }

// Does nothing itself: the kLeavesLoop fact in its row is what makes the loop return.
int waitCommand() { return 1; }
int effectsRan = 0;
int outsideCommand() {
  ++effectsRan;
  return 1;
}
constexpr ArgElement kOneNumber[] = {kOpen, kNumber, kClose, kEnd};
constexpr CommandRow kTestRows[] = {
    {"WAITHERE", CommandTable::kSpecial, nullptr, waitCommand, kLeavesLoop},
    {"TOUCHDISK", CommandTable::kMain, kOneNumber, outsideCommand, kOutsideEffects},
};

class HookedLoop : public ::testing::Test {
 protected:
  // The member qrn is built before this body runs and may install the portable tables, so the test
  // rows go in last and stay.
  HookedLoop() {
    std::string problem;
    EXPECT_TRUE(installCommandTables({commandSet("test", kTestRows)}, &problem)) << problem;
    setDrawingHooks({begin, end});
    drawingDepth = drawingEntries = effectsRan = 0;
  }
  ~HookedLoop() override {
    std::string problem;
    // Called directly because installPortableTables returns at once after its first success and
    // would leave the test rows in place for later tests.
    installCommandTables({}, &problem);
    setDrawingHooks({[] {}, [] {}});
    safeCommandMode = false;
  }
  Interpreter qrn;
};

TEST_F(HookedLoop, LeavingForAnEventReleasesTheDrawingContextsAndResumesAfterIt) {
  ASSERT_TRUE(qrn.run("a = 1\r\nWAITHERE\r\nb = 2\r\n"));
  EXPECT_FALSE(qrn.host().mainWindowDestroyed) << "waiting, not ended";
  EXPECT_FALSE(qrn.hasNumber("b"));
  EXPECT_EQ(drawingDepth, 0);
  // Set by hand so that the check below can see runDispatchLoop clear it.
  timedWaitArmed = true;
  runDispatchLoop();  // the event re-enters where the script waits
  EXPECT_FALSE(timedWaitArmed) << "cleared on entry";
  EXPECT_EQ(qrn.number("b"), 2);
  EXPECT_TRUE(qrn.host().mainWindowDestroyed);
  EXPECT_EQ(drawingDepth, 0);
  // Two passes through the loop, one up to WAITHERE and one from there to the end, make two
  // entries.
  EXPECT_EQ(drawingEntries, 2);
}

TEST_F(HookedLoop, DrawingContextsAreReleasedOnTheErrorExitToo) {
  ASSERT_TRUE(qrn.run("a = 1 +\r\n"));
  EXPECT_EQ(qrn.host().boxes.size(), 1u);
  EXPECT_EQ(drawingDepth, 0);
  EXPECT_EQ(drawingEntries, 1);
}

TEST_F(HookedLoop, SafeModeReadsTheArgumentsOfOutsideCommandsButSkipsThem) {
  ASSERT_TRUE(qrn.run("TOUCHDISK(1)\r\n"));
  EXPECT_EQ(effectsRan, 1);
  // From here the count must stay at 1, although the arguments are still read: x$ where a number
  // belongs stops the script in this mode too.
  safeCommandMode = true;
  ASSERT_TRUE(qrn.run("TOUCHDISK(1)\r\n"));
  EXPECT_EQ(effectsRan, 1);
  ASSERT_TRUE(qrn.run("TOUCHDISK(x$)\r\n"));
  ASSERT_EQ(qrn.host().boxes.size(), 1u) << "bad arguments still stop the script";
  EXPECT_EQ(qrn.host().boxes[0].caption, messageText(69));
}

TEST(DispatchLoop, EndWordsAndTheEndOfTheText) {
  // Case does not matter, and the rest of an end word's line is not run, as QUIT b = 1 shows.
  // ENDING only begins like END, so it is an ordinary variable.
  struct Case {
    const char* script;
    bool ranB;
  } cases[] = {
      {"end\r\nb = 1", false},  {"QUIT b = 1", false},      {"Stop\r\nb = 1", false},
      {"ENDING = 5\r\nb = 1", true}, {"b = 1", true},       {"b = 1\r\nEND", true},
  };
  for (const Case& c : cases) {
    Interpreter qrn;
    ASSERT_TRUE(qrn.run(c.script));
    EXPECT_EQ(qrn.hasNumber("b"), c.ranB) << c.script;
    EXPECT_TRUE(qrn.host().mainWindowDestroyed) << c.script;
    EXPECT_TRUE(qrn.host().boxes.empty()) << c.script;
  }
}

TEST(DebugMessageBox, FloatTextHasSixDecimalsAndNoLeadingZero) {
  // Rounding has to come before the leading zero is dropped: 0.9999999 becomes 1.000000 and keeps
  // its 1. A minus sign stays in front of the point, as in -.125000.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.5f, ".500000"}, {-12.25f, "-12.250000"}, {0.0f, ".000000"},     {-0.125f, "-.125000"},
               {3.0f, "3.000000"}, {0.9999999f, "1.000000"}, {1e10f, "10000000000.000000"}};
  for (const Case& c : cases) EXPECT_EQ(debugFloatText(c.value), c.text) << c.value;
}

TEST(DebugMessageBox, CaptionKeepsAt127CharactersOfTheTitle) {
  Interpreter qrn;
  // Set after the Interpreter exists, because its constructor puts kTestTitle back.
  windowTitle() = std::string(200, 'T');
  ASSERT_TRUE(qrn.run("DEBUGMSGBOX(1)\r\nDEBUGMSGBOX(\"text\")\r\n"));
  ASSERT_EQ(qrn.host().boxes.size(), 2u);
  EXPECT_EQ(qrn.host().boxes[0].caption, std::string(127, 'T') + " : Debug Message");
  EXPECT_EQ(qrn.host().boxes[0].style, kMbIconInformation);
  EXPECT_EQ(qrn.host().boxes[1].text, "text");
  windowTitle() = kTestTitle;
}

}  // namespace
}  // namespace qrn::testing
