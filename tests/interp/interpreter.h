// Runs script texts through the whole engine (pre-scan, dispatch loop) with
// the TestHost, and reads the variables they leave behind.
#pragma once
#include <cstdint>
#include <string>

#include "tests/support/script_fixture.h"

namespace qrn::testing {

// The window title scripts see in these tests.
constexpr const char* kTestTitle = "Quarn - test.qrn";

class Interpreter {
 public:
  Interpreter();
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Loads, pre-scans and runs `text` from its start; false when the
  // pre-scan failed.  The boxes shown are in host().boxes.
  bool run(const std::string& text);

  // Variables by name; the test fails when the variable does not exist.
  int32_t number(const std::string& name) const;
  std::string text(const std::string& name) const;  // name with its '$'
  float real(const std::string& name) const;        // name without '&'
  bool hasNumber(const std::string& name) const;

  TestHost& host() { return script_.host; }
  ScriptFixture& script() { return script_; }

 private:
  ScriptFixture script_;
};

// Installs the portable command tables once per process.
void installPortableTables();

}  // namespace qrn::testing
