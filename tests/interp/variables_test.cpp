// The variable stores: their lists and index, FREEVAR's two cases, and what
// a failed allocation leaves behind.
#include <gtest/gtest.h>

#include "interp/script.h"
#include "interp/variables.h"
#include "shell/errors.h"
#include "tests/interp/interpreter.h"

namespace qrn::testing {
namespace {

// The first entry is the global object itself, and the list ends in an unused entry whose `next`
// is null. That last entry is not counted, so an empty store gives 0.
int stringCount() {
  int n = 0;
  for (const StringVariable* v = &stringVariables; v->next; v = v->next) {
    EXPECT_EQ(v->next->previous, v) << "the list is doubly linked";
    ++n;
  }
  return n;
}

// a$ occupies the global first entry, which cannot be released like a later one, so freeing it
// moves the second entry's contents into it. Freeing c$ covers the other case. Five creations less
// two releases leave b$, d$ and the new a$.
TEST(Variables, FreevarOfTheFirstAndOfALaterEntryKeepsTheStoreConsistent) {
  Interpreter qrn;
  ASSERT_TRUE(qrn.run(
      "a$ = \"one\"\r\nb$ = \"two\"\r\nc$ = \"three\"\r\n"
      "FREEVAR(a$)\r\nFREEVAR(c$)\r\nd$ = b$ + \"!\"\r\nA$ = \"again\"\r\n"));
  EXPECT_EQ(qrn.text("b$"), "two");
  EXPECT_EQ(qrn.text("d$"), "two!");
  EXPECT_EQ(qrn.text("a$"), "again") << "a freed name comes back as a new variable";
  EXPECT_EQ(stringCount(), 3);
  EXPECT_EQ(compareStringVarNames(stringVariables.name, "b$"), 0) << "the first entry took over the second";
}

TEST(Variables, FreevarOfTheOnlyVariableEmptiesTheStore) {
  Interpreter qrn;
  ASSERT_TRUE(qrn.run("s$ = \"x\"\r\nFREEVAR(s$)\r\n"));
  EXPECT_EQ(stringCount(), 0);
  // A variable is created after each way of emptying the store, which shows that the first entry
  // can be filled again after both FREEVAR and FREEVARALL.
  ASSERT_TRUE(qrn.run("s$ = \"x\"\r\nFREEVAR(s$)\r\nt$ = \"y\"\r\nFREEVARALL\r\nu$ = \"z\"\r\n"));
  EXPECT_EQ(stringCount(), 1);
  EXPECT_EQ(qrn.text("u$"), "z");
}

// The three spellings of count reach one variable: 1, then 2 after ++, then 3 after += 1. The
// suffix selects the store, so n, n$ and n& hold separate values.
TEST(Variables, NamesMatchWithoutCaseAndBracketsInThreeNamespaces) {
  Interpreter qrn;
  ASSERT_TRUE(qrn.run("Count = 1\r\nCOUNT++\r\ncount[] += 1\r\nn = 4\r\nn$ = \"t\"\r\nn& = 1.5\r\n"));
  EXPECT_EQ(qrn.number("count"), 3);
  EXPECT_EQ(qrn.number("n"), 4);
  EXPECT_EQ(qrn.text("N$"), "t");
  EXPECT_EQ(qrn.real("N"), 1.5f);
}

TEST(Variables, ThousandsOfNamesStayDistinctAcrossIndexGrowth) {
  // v0 ... v2999 each set to its number, then read back into a second set
  // of names whose case differs, through the index as it grows.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 3000; ++i) text += "W" + std::to_string(i) + "$ = \"\"\r\nw" + std::to_string(i) + " = V" + std::to_string(i) + "\r\n";
  Interpreter qrn;
  ASSERT_TRUE(qrn.run(text));
  // A true result from run() does not rule out a script error, which shows up as a message box;
  // the box list has to be checked as well.
  ASSERT_TRUE(qrn.host().boxes.empty());
  for (int i = 0; i < 3000; i += 7) EXPECT_EQ(qrn.number("w" + std::to_string(i)), i);
  EXPECT_EQ(stringCount(), 3000);
}

// Four characters and the terminator make the size 5, while stringLength leaves the terminator
// out.
TEST(Variables, StringSizeCountsTheTerminator) {
  Interpreter qrn;
  ASSERT_TRUE(qrn.run("s$ = \"ab\" + \"\" + \"cd\"\r\n"));
  const StringVariable& s = stringVariables;
  EXPECT_EQ(s.size, 5u);
  EXPECT_EQ(stringLength(&s), 4);
}

// The allocations a run of `text` makes.
long allocationsFor(Interpreter& qrn, const std::string& text) {
  // The host counts this number down with each allocation, so the drop after the run is the number
  // used. The limit goes back to -1 afterwards so that it does not affect later runs.
  constexpr long kPlenty = 1000000;
  qrn.host().allocationsBeforeFailure = kPlenty;
  qrn.run(text);
  long used = kPlenty - qrn.host().allocationsBeforeFailure;
  qrn.host().allocationsBeforeFailure = -1;
  return used;
}

TEST(Variables, OutOfMemoryStopsWithMessage44AndKeepsTheOldValue) {
  struct Case {
    const char* setup;
    const char* failing;  // the statement that runs out of memory
    const char* labels;   // after END: allocated by the pre-scan
  } cases[] = {
      {"s$ = \"old\"\r\n", "s$ = \"new\" + \"er\"\r\n", ""},
      {"s$ = \"old\"\r\n", "s$ = s$ + newname$\r\n", ""},
      {"s$ = \"old\"\r\n", "fresh = 1\r\n", ""},
      {"s$ = \"old\"\r\n", "fresh& = 1.5\r\n", ""},
      {"s$ = \"old\"\r\n", "GOSUB Sub\r\n", "Sub:\r\n"},
  };
  for (const Case& c : cases) {
    Interpreter qrn;
    long before = allocationsFor(qrn, std::string(c.setup) + "END\r\n" + c.labels);
    qrn.host().boxes.clear();
    // Exactly as many allocations are granted as the setup and the pre-scan of the labels used, so
    // the first one the failing statement asks for is refused. The labels must be in both scripts
    // or the count would be short.
    qrn.host().allocationsBeforeFailure = before;
    ASSERT_TRUE(qrn.run(std::string(c.setup) + c.failing + "END\r\n" + c.labels));
    ASSERT_EQ(qrn.host().boxes.size(), 1u) << c.failing;
    EXPECT_EQ(qrn.host().boxes[0].caption, messageText(44)) << c.failing;
    // The box shows the failing statement without its line end, so the expected text is cut at the
    // carriage return.
    EXPECT_EQ(qrn.host().boxes[0].text, std::string(c.failing).substr(0, std::string(c.failing).find('\r')))
        << c.failing;
    EXPECT_EQ(qrn.text("s$"), "old") << c.failing;
    qrn.host().allocationsBeforeFailure = -1;
  }
}

}  // namespace
}  // namespace qrn::testing
