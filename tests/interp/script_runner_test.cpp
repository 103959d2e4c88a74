// Runs every script-level test (tests/scripts/**/*.qrn with its .expect)
// in-process through the portable engine and the TestHost.  Left to the
// Wine runner: bound runtimes and other command-line forms (a .bind or
// .cmdline file beside the script), command lines whose extra text becomes
// part of the path (no separator number), and scripts that reach a keyword
// the portable build does not have (a Win32-only command).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/host.h"
#include "shell/errors.h"
#include "shell/script_loader.h"
#include "shell/window_title.h"
#include "tests/interp/interpreter.h"
#include "tests/interp/language_keywords.h"
#include "tests/support/expect_file.h"

namespace qrn::testing {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Binding a runtime (a .bind file) and naming the script in another way on
// the command line (a .cmdline file) are start-up's business, which runs
// only in qrn.exe.
bool testsStartUp(const fs::path& relative) {
  fs::path side = fs::path(QRN_SCRIPT_TEST_DIR) / relative;
  for (const char* extension : {".bind", ".cmdline"})
    if (fs::exists(side.replace_extension(extension))) return true;
  return false;
}

std::vector<std::string> scriptTests() {
  std::vector<std::string> names;
  fs::path root = QRN_SCRIPT_TEST_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".qrn" &&
        !testsStartUp(fs::relative(entry.path(), root)))
      names.push_back(fs::relative(entry.path(), root).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

// The button a box's reply presses; the default is OK, or the default
// button of a box without one.
int replyId(Reply reply, uint32_t style) {
  switch (reply) {
    case Reply::kOk: return 1;
    case Reply::kCancel: return 2;
    case Reply::kAbort: return 3;
    case Reply::kRetry: return 4;
    case Reply::kIgnore: return 5;
    case Reply::kYes: return kIdYes;
    case Reply::kNo: return kIdNo;
    case Reply::kDefault: break;
  }
  if ((style & 0xF) == kMbYesNo) return (style & kMbDefButton2) ? kIdNo : kIdYes;
  return kIdOk;
}

// Answers each box with the reply of the box expected at that place.
class ScriptedHost : public TestHost {
 public:
  explicit ScriptedHost(const Expectation& expected) : expected_(expected) {}
  int messageBox(const char* text, const char* caption, uint32_t style) override {
    size_t at = boxes.size();
    TestHost::messageBox(text, caption, style);
    Reply reply = at < expected_.boxes.size() ? expected_.boxes[at].reply : Reply::kDefault;
    return replyId(reply, style);
  }

 private:
  const Expectation& expected_;
};

// The language keyword that stopped the script because this build lacks it
// (the loop took it for an assignment), or "".
std::string missingKeyword() {
  if (!errorState.message || messageText(69) != errorState.message || !commandStart) return "";
  std::string word;
  for (const char* p = commandStart; isIdentByte(*p); ++p) word += char(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  if (word.empty() || lookupKeyword(word.c_str()).kind != KeywordHit::kNone) return "";
  std::set<std::string> language(languageMainKeywords().begin(), languageMainKeywords().end());
  language.insert(languageSpecialKeywords().begin(), languageSpecialKeywords().end());
  for (const std::string& keyword : language)
    if (compareWords(word.c_str(), keyword.c_str()) == 0) return keyword;
  return "";
}

class ScriptRunner : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptRunner, ShowsTheExpectedBoxes) {
  fs::path script = fs::path(QRN_SCRIPT_TEST_DIR) / GetParam();
  fs::path expectPath = script;
  expectPath.replace_extension(".expect");
  Expectation expected;
  std::string problem;
  ASSERT_TRUE(fs::exists(expectPath)) << "no " << expectPath;
  ASSERT_TRUE(parseExpectFile(readFile(expectPath), &expected, &problem)) << expectPath << ": " << problem;

  // Without the separator number the extra text is part of the script's
  // path: start-up then looks for another file.
  if (!expected.args.empty() && expected.args.rfind(kCommandLineSeparator, 0) != 0)
    GTEST_SKIP() << "the command line names another file";

  Interpreter interpreter;
  ScriptedHost host(expected);
  std::string commandLine = script.filename().string() + (expected.args.empty() ? "" : " " + expected.args);
  std::string title = "Quarn - " + commandLine;
  windowTitle() = title;
  errorState = {nullptr, nullptr};
  commandStart = nullptr;
  if (interpreter.run(readFile(script))) {
    EXPECT_TRUE(host.mainWindowDestroyed) << "the script did not end";
  }
  std::string missing = missingKeyword();
  if (!missing.empty()) GTEST_SKIP() << "uses " << missing << ", not in the portable build";

  EXPECT_EQ(expected.exitCode, 0) << "the engine always exits with 0";
  size_t common = std::min(host.boxes.size(), expected.boxes.size());
  for (size_t i = 0; i < common; ++i) {
    EXPECT_EQ(host.boxes[i].caption, substituteTitle(expected.boxes[i].caption, title)) << "box " << i + 1;
    EXPECT_EQ(host.boxes[i].text, substituteTitle(expected.boxes[i].text, title)) << "box " << i + 1;
  }
  for (size_t i = common; i < host.boxes.size(); ++i)
    ADD_FAILURE() << "unexpected box " << i + 1 << ": \"" << host.boxes[i].caption << "\" \"" << host.boxes[i].text
                  << "\"";
  for (size_t i = common; i < expected.boxes.size(); ++i)
    ADD_FAILURE() << "missing box " << i + 1 << ": \"" << expected.boxes[i].caption << "\"";
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - 4);
  for (char& c : name)
    if (!isIdentByte(c)) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptRunner, ::testing::ValuesIn(scriptTests()), testName);

}  // namespace
}  // namespace qrn::testing
