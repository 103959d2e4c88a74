/*
 * Runs script text for the command tables and checks the variables, message boxes and errors it
 * leaves. checkCommandCase sends a whole script through a new Interpreter and then reads the boxes
 * its host recorded. checkOutOfMemory works one level lower: it loads the text, places the cursor
 * on one line at a time and calls the command handler itself, so that allocations can start
 * failing between parsing and execution.
 */
#include "tests/strings/command_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "interp/args.h"
#include "interp/commands.h"
#include "interp/runtime_state.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/errors.h"
#include "tests/interp/interpreter.h"

namespace qrn::testing {

namespace {

// The last character of the name picks the comparison: `$` text, `&` float, anything else a whole
// number. The `&` is cut off before the lookup, while `$` stays part of the name.
void checkVariable(const Interpreter& run, const VariableCheck& check, const char* script) {
  std::string name = check.name;
  char sigil = name.empty() ? 0 : name.back();
  if (sigil == '$') {
    EXPECT_EQ(run.text(name), check.expected) << script << " -> " << name;
  } else if (sigil == '&') {
    float actual = run.real(name.substr(0, name.size() - 1));
    float expected = std::strtof(check.expected, nullptr);
    // NaN is unequal even to itself, so it needs its own test; other floats must match exactly.
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(actual)) << script << " -> " << name << " = " << actual;
    else
      EXPECT_EQ(actual, expected) << script << " -> " << name;
  } else {
    EXPECT_EQ(run.number(name), std::atol(check.expected)) << script << " -> " << name;
  }
}

}  // namespace

// True when `text` is one whole line of `script` (line ends CR LF or LF).
bool isScriptLine(const std::string& script, const std::string& text) {
  size_t start = 0;
  // `<=` lets the empty piece after a final line end count as a line: for "a\n" the second pass
  // starts at 2, the size, and yields "".
  while (start <= script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == text) return true;
    start = end + 1;
  }
  return false;
}

void checkCommandCase(const CommandCase& c) {
  Interpreter run;
  // Rows that expect an error box must pass this too. A failed ASSERT leaves just this function,
  // so the caller goes on with its next row.
  ASSERT_TRUE(run.run(c.script)) << c.script;
  const auto& boxes = run.host().boxes;
  if (c.message == 0) {
    EXPECT_TRUE(boxes.empty()) << c.script << " showed \"" << (boxes.empty() ? "" : boxes[0].caption) << "\"";
  } else {
    ASSERT_EQ(boxes.size(), 1u) << c.script;
    EXPECT_EQ(boxes[0].caption, messageText(c.message)) << c.script;
    // The error box shows the whole line that holds the error position, or
    // nothing when the position is a line end.
    EXPECT_TRUE(boxes[0].text.empty() || isScriptLine(c.script, boxes[0].text)) << c.script << " showed the body \"" << boxes[0].text << "\"";
  }
  for (const VariableCheck& check : c.checks) checkVariable(run, check, c.script);
}

void checkOutOfMemory(const std::vector<std::string>& setup, const std::string& command, int message) {
  installPortableTables();
  std::string text;
  for (const std::string& line : setup) text += line + "\r\n";
  text += command + "\r\n";
  ScriptFixture script;
  // Declared after `script`, so it is destroyed first: the variables are released while the
  // fixture still exists, also when an ASSERT returns early.
  struct ReleaseVariables {
    ~ReleaseVariables() { releaseInterpreterState(); }
  } releaseFirst;
  ASSERT_TRUE(script.load(text)) << command;
  // The pre-scan has closed the literals with zero bytes: find each line by
  // its text before the first quote.
  auto beforeQuote = [](const std::string& line) { return line.substr(0, line.find('"')); };
  for (const std::string& line : setup) {
    script.placeCursorAt(beforeQuote(line));
    ASSERT_TRUE(runAssignment()) << line;
  }
  script.placeCursorAt(beforeQuote(command));
  KeywordHit hit = lookupKeyword(scriptCursor);
  ASSERT_EQ(hit.kind, KeywordHit::kMain) << command;
  passIdentifier();
  ASSERT_TRUE(parseArguments(hit.row->descriptor)) << command;
  clearErrorMessage();
  // 0 makes the very first allocation fail, and -1 below lifts the limit. Arguments are already
  // parsed, so the failure belongs to the handler alone.
  script.host.allocationsBeforeFailure = 0;
  EXPECT_EQ(hit.row->handler(), 0) << command;
  script.host.allocationsBeforeFailure = -1;
  EXPECT_STREQ(errorState.message ? errorState.message : "", messageText(message).c_str()) << command;
}

}  // namespace qrn::testing
