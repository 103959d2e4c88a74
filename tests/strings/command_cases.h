// Table rows for command tests: a script run through the whole engine, the
// variables it must leave and the error box it must show, if any.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace qrn::testing {

struct VariableCheck {
  const char* name;      // name$ (text), name& (float) or name (number)
  const char* expected;  // text; decimal number; a float as a decimal that
                         // rounds to it, or "nan", "inf", "-inf"
};

struct CommandCase {
  const char* script;
  std::vector<VariableCheck> checks;
  int message = 0;  // the error box's message; 0: the script ends without a box
};

// Runs the case in a fresh interpreter and checks its boxes and variables.
void checkCommandCase(const CommandCase& c);

// Runs the assignments of `setup` (one per line), then parses `command`'s
// arguments and calls its handler with every allocation failing; checks
// that it fails with message `message`.
void checkOutOfMemory(const std::vector<std::string>& setup, const std::string& command, int message);

}  // namespace qrn::testing
