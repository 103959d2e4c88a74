// Puts a script text into the ScriptBuffer the way start-up does and
// releases it afterwards, with a TestHost that records the boxes.
#pragma once
#include <string>

#include "tests/support/test_host.h"

namespace qrn::testing {

class ScriptFixture {
 public:
  ScriptFixture() = default;
  ~ScriptFixture();
  ScriptFixture(const ScriptFixture&) = delete;
  ScriptFixture& operator=(const ScriptFixture&) = delete;

  // Loads `text` and pre-scans it; false when the pre-scan failed (its
  // error box is then in host.boxes).
  bool load(const std::string& text);
  // Loads without the pre-scan, for tests of the reading operations.
  void loadRaw(const std::string& text);
  // The cursor placed on the first occurrence of `marker` in the script.
  void placeCursorAt(const std::string& marker);
  // Offset of a script position from the first script byte (byte 1).
  long offsetOf(const char* position) const;

  TestHost host;
};

}  // namespace qrn::testing
