/*
 * Loads a script text, runs it through the dispatch loop and then looks up by name the variables
 * it left. The variable lists and scriptCursor are shared by the whole process, so creating,
 * running or destroying one Interpreter also releases the state another one left. Read the values
 * before the next run.
 */
#include "tests/interp/interpreter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/runtime_state.h"
#include "interp/variables.h"
#include "shell/window_title.h"

namespace qrn::testing {

void installPortableTables() {
  static bool installed = false;
  if (installed) return;
  std::string problem;
  if (!installCommandTables({}, &problem)) throw std::runtime_error("command tables: " + problem);
  // Set only after success, so a failed install is tried again at the next call.
  installed = true;
}

Interpreter::Interpreter() {
  installPortableTables();
  releaseInterpreterState();
  windowTitle() = kTestTitle;
}

Interpreter::~Interpreter() { releaseInterpreterState(); }

bool Interpreter::run(const std::string& text) {
  releaseInterpreterState();
  if (!script_.load(text)) return false;
  scriptCursor = scriptBuffer;
  runDispatchLoop();
  return true;
}

namespace {
template <class Entry, class Compare>
const Entry* findEntry(const Entry* first, const std::string& name, Compare compare) {
  // The last node has no next and is never compared; a list holding just that node counts as
  // empty.
  for (const Entry* v = first; v->next; v = v->next)
    if (compare(name.c_str(), v->name) == 0) return v;
  return nullptr;
}
}  // namespace

bool Interpreter::hasNumber(const std::string& name) const {
  return findEntry(&numericVariables, name, compareWords) != nullptr;
}

int32_t Interpreter::number(const std::string& name) const {
  const NumericVariable* v = findEntry(&numericVariables, name, compareWords);
  EXPECT_NE(v, nullptr) << "no numeric variable " << name;
  return v ? v->value : 0;
}

std::string Interpreter::text(const std::string& name) const {
  const StringVariable* v = findEntry(&stringVariables, name, compareStringVarNames);
  EXPECT_NE(v, nullptr) << "no string variable " << name;
  if (!v) return std::string();
  EXPECT_EQ(v->text[v->size - 1], 0) << "string not terminated at its size";
  // size counts the closing zero: "abc" has size 4 and gives 3 characters.
  return std::string(v->text, v->size - 1);
}

float Interpreter::real(const std::string& name) const {
  const FloatVariable* v = findEntry(&floatVariables, name, compareWords);
  EXPECT_NE(v, nullptr) << "no float variable " << name;
  return v ? v->value : 0.0f;
}

}  // namespace qrn::testing
