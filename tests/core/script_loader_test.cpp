/*
 * Follows a script from the command line into memory: finding its path, deciding between bound and
 * interpreter mode, measuring and loading the file, and the prescan that prepares the text.
 * Loading needs the size that measuring returned. The prescan then changes the buffer in place,
 * closing string literals and entering labels in labelTable. The buffer, binding, label table and
 * error state are globals, so the tests set or release what they use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "interp/script.h"
#include "shell/errors.h"
#include "shell/runtime_binding.h"
#include "shell/script_loader.h"
#include "tests/support/script_fixture.h"

namespace qrn::testing {
namespace {

// The path stops one character before the number, so both the blank and the underscore in front of
// it are dropped; a number at the very start leaves an empty path. Without a number the whole line
// is the path, blanks and quotes included.
TEST(CommandLine, SeparatorNumberEndsThePath) {
  struct Case {
    const char* line;
    const char* path;
  } cases[] = {
      {"C:\\s\\demo.qrn 2798408 abc", "C:\\s\\demo.qrn"},
      {"C:\\My Scripts\\a b.qrn", "C:\\My Scripts\\a b.qrn"},
      {"\"C:\\quoted.qrn\"", "\"C:\\quoted.qrn\""},
      {"x.qrn_2798408", "x.qrn"},
      {"2798408", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(scriptPathFromCommandLine(c.line), c.path) << c.line;
  // The title keeps the complete command line, number and all.
  EXPECT_EQ(interpreterTitle("C:\\s\\demo.qrn 2798408 abc", true), "Quarn - C:\\s\\demo.qrn 2798408 abc");
}

// The unbound marker is turned into offset 0, which then counts as not bound. The canvas takes the
// screen's size only when width and height both hold their markers; one alone is an ordinary size.
TEST(RuntimeBinding, ShippedOffsetMeansInterpreterMode) {
  runtimeBinding.scriptOffset = kUnboundScriptOffset;
  normaliseRuntimeBinding();
  EXPECT_EQ(runtimeBinding.scriptOffset, 0u);
  EXPECT_FALSE(isBoundRuntime());
  struct Case {
    uint32_t width, height;
    bool screen;
  } cases[] = {{kScreenWidthMarker, kScreenHeightMarker, true},
               {kScreenWidthMarker, 600, false},
               {800, kScreenHeightMarker, false},
               {800, 600, false}};
  for (const Case& c : cases) {
    runtimeBinding.canvasWidth = c.width;
    runtimeBinding.canvasHeight = c.height;
    EXPECT_EQ(canvasIsScreenSized(), c.screen);
  }
  // The binding is shared by the whole process, so the loop's last sizes must not stay behind.
  runtimeBinding.canvasWidth = kScreenWidthMarker;
  runtimeBinding.canvasHeight = kScreenHeightMarker;
}

class ScriptFile : public ::testing::Test {
 protected:
  // One file per test: ctest runs the tests of this suite in parallel.
  std::string path = (std::filesystem::temp_directory_path() /
                      (std::string("qrn-loader-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                         .string();
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before it is measured. Binary mode keeps line breaks as given.
  void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  ~ScriptFile() override {
    // Runs while the host member still exists, since members are destroyed only after this body.
    releaseScriptBuffer();
    std::remove(path.c_str());
  }
  TestHost host;
};

TEST_F(ScriptFile, BufferIsFramedByCarriageReturnAndEndMarker) {
  // Covers the empty file and the sizes on either side of 4096.
  for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(10000)}) {
    std::string text(size, 'x');
    // The pattern repeats every 26 bytes, which does not divide 4096, so a block put in the wrong
    // place would show up.
    for (size_t i = 0; i < size; ++i) text[i] = char('a' + i % 26);
    write(text);
    uint32_t measured = 0;
    ASSERT_TRUE(measureScript(path, 0, &measured));
    ASSERT_EQ(measured, size);
    ASSERT_EQ(loadScript(path, 0, measured, false), LoadResult::kOk);
    // One byte in front and one behind: a script of 1 byte takes 3, an empty one 2.
    ASSERT_EQ(scriptBufferSize, size + 2);
    EXPECT_EQ(scriptBuffer[0], '\r');
    EXPECT_EQ(std::string(scriptBuffer + 1, size), text) << size;
    EXPECT_EQ(scriptBuffer[size + 1], kEndMarker);
  }
}

TEST_F(ScriptFile, BoundScriptIsReadFromItsOffsetAndDescrambled) {
  std::string script = "SET a = 1\r\nEND";
  std::string stored;
  // Adds the offset byte by byte, wrapping at 256; the true passed to loadScript below asks for it
  // to be undone.
  for (char c : script) stored += char(uint8_t(c) + kScrambleOffset);
  write(std::string(5000, 'M') + stored);
  uint32_t size = 0;
  // The 5000 filler bytes stand for the program in front of the script, so only the 14 bytes after
  // them are measured.
  ASSERT_TRUE(measureScript(path, 5000, &size));
  ASSERT_EQ(size, script.size());
  ASSERT_EQ(loadScript(path, 5000, size, true), LoadResult::kOk);
  EXPECT_EQ(std::string(scriptBuffer + 1, size), script);
}

TEST_F(ScriptFile, UnreadableOrTooShortFilesDoNotMeasure) {
  uint32_t size = 0;
  EXPECT_FALSE(measureScript("/nonexistent/none.qrn", 0, &size));
  EXPECT_FALSE(measureScript("", 0, &size));
  write("abc");
  // Offset 4 lies beyond the end of a 3-byte file.
  EXPECT_FALSE(measureScript(path, 4, &size));
  EXPECT_FALSE(measureScript(std::string(kScriptPathSize, 'p'), 0, &size));
}

TEST_F(ScriptFile, OutOfMemoryIsReported) {
  write("END");
  // Lets no allocation succeed, so the very first one fails.
  host.allocationsBeforeFailure = 0;
  EXPECT_EQ(loadScript(path, 0, 3, false), LoadResult::kNoMemory);
  EXPECT_EQ(scriptBuffer, nullptr);
}

// Both literals get a zero byte for their closing quote. The quote inside the comment opens
// nothing, or the text after it would be swallowed and B never entered.
TEST(Prescan, ClosesLiteralsAndEntersLabels) {
  ScriptFixture script;
  ASSERT_TRUE(script.load("A:\n\"a\"\"b\" { \"not a literal }\nB: GOTO A\n  C: x"));
  script.placeCursorAt("a");
  EXPECT_EQ(scriptCursor[1], 0);
  EXPECT_EQ(scriptCursor[3], 'b');
  EXPECT_EQ(scriptCursor[4], 0);
  ASSERT_NE(labelTable.next, nullptr);
  ASSERT_NE(labelTable.next->next, nullptr);
  EXPECT_EQ(labelTable.next->next->position, nullptr);  // C is indented: no label
  // The a is byte 4 of the script and the leading carriage return shifts it by one in the buffer.
  EXPECT_EQ(scriptCursor, scriptBuffer + 5);
}

// The error points at the start of the offending item: the opening quote, the opening brace or the
// second definition of a label. In the last case the nested comment is passed whole and lbl, at
// byte 19, repeats Lbl because case is ignored.
TEST(Prescan, FailuresStopAtTheOffendingByte) {
  struct Case {
    const char* script;
    int message;
    long offset;
  } cases[] = {
      {"A\nPRINT(\"open\n", 69, 8},
      {"A\nB { never closed", 26, 4},
      {"Start:\nx\nSTART:\n", 51, 9},
      {"X\n\"ok\" {a{b}}\nLbl:\nlbl:", 51, 19},
  };
  for (const Case& c : cases) {
    ScriptFixture script;
    EXPECT_FALSE(script.load(c.script)) << c.script;
    ASSERT_EQ(script.host.boxes.size(), 1u);
    EXPECT_EQ(script.host.boxes[0].caption, messageText(c.message)) << c.script;
    EXPECT_EQ(script.offsetOf(errorState.position), c.offset) << c.script;
  }
}

TEST(Prescan, LabelEntryOutOfMemoryFailsWith44) {
  ScriptFixture script;
  script.loadRaw("One:\nTwo:\n");
  // Set after loadRaw so that loading does not use it up: one allocation succeeds during the
  // prescan and the next fails.
  script.host.allocationsBeforeFailure = 1;
  EXPECT_FALSE(prescanScript());
  ASSERT_EQ(script.host.boxes.size(), 1u);
  EXPECT_EQ(script.host.boxes[0].caption, messageText(44));
}

}  // namespace
}  // namespace qrn::testing
