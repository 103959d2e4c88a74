// Runs scripts on images made by ImageMagick: the files of one suite are
// made once, and every test starts and ends with an empty image list.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/display_metrics.h"
#include "tests/image_list/image_files.h"
#include "tests/interp/interpreter.h"

namespace qrn::testing {

class ImageScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs the lines as one script (coordinates in pixels); false when the
  // pre-scan failed.
  bool run(const std::string& lines);
  // The quoted full path of a fixture file, for script text.
  static std::string quoted(const std::string& name);
  // The boxes the script showed, as "caption|text".
  std::vector<std::string> boxes();

  static ImageFiles& files() { return *files_; }
  Interpreter interpreter;

 private:
  static std::unique_ptr<ImageFiles> files_;
  DisplayMetrics savedMetrics_ = {};
};

}  // namespace qrn::testing
