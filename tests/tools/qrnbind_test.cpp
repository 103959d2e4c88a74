/*
 * Tests binding a script to an interpreter image: a 12-byte record inside the executable is found
 * and patched, and the scrambled script is appended. One group calls the binder directly on byte
 * vectors, so no real executable is needed. The QrnbindCommand group runs the command on temporary
 * files and checks its exit codes, messages and output. Both build their input with fakeExe, which
 * puts the record where the test wants it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "shell/runtime_binding.h"
#include "tools/qrnbind/binder.h"
#include "tools/qrnbind/cli.h"

namespace qrn::bind {
namespace {

// The tests read these bytes as three words: the script offset, then the canvas width and height,
// which keep their markers when no canvas is given.
const Bytes kRecord = {0x00, 0x00, 0x00, 0x10, 0xC1, 0xDA, 0xDE, 0xFA, 0xC2, 0xDA, 0xDE, 0xFA};

// An "executable": some bytes, the unpatched record at `at`, more bytes.
Bytes fakeExe(size_t at, size_t size) {
  // The copy below is unchecked, so at + 12 must not exceed size. Neighbouring filler bytes differ
  // by 7 mod 256 while the record starts with three equal bytes, so the filler alone cannot form a
  // second record.
  Bytes exe(size);
  for (size_t i = 0; i < size; ++i) exe[i] = static_cast<uint8_t>(i * 7);
  std::copy(kRecord.begin(), kRecord.end(), exe.begin() + at);
  return exe;
}

// Lowest byte first: B8 0B 00 00 reads as 3000. The top byte is cast before its shift because 128
// or more shifted by 24 does not fit in an int.
uint32_t wordAt(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

TEST(Qrnbind, PatchesTheOffsetAndAppendsTheScrambledScript) {
  // 1001 is not a multiple of 4, so the search must also find a record at an unaligned offset.
  const Bytes exe = fakeExe(1001, 3000);
  // The zero byte and the bytes above 127 check that the script is treated as raw bytes rather
  // than as text.
  const Bytes script = {'E', 'N', 'D', 0x00, 0xB3, 0xFF, '\r', '\n'};
  Bytes runtime;
  std::string error;
  ASSERT_TRUE(bindRuntime(exe, script, std::nullopt, &runtime, &error)) << error;

  ASSERT_EQ(runtime.size(), exe.size() + script.size());
  // The first word becomes the size of the executable, which is where the appended script begins.
  EXPECT_EQ(wordAt(runtime, 1001), 3000u);
  EXPECT_EQ(wordAt(runtime, 1005), kScreenWidthMarker);
  EXPECT_EQ(wordAt(runtime, 1009), kScreenHeightMarker);
  Bytes unpatched = runtime;
  std::copy(kRecord.begin(), kRecord.end(), unpatched.begin() + 1001);
  EXPECT_TRUE(std::equal(exe.begin(), exe.end(), unpatched.begin())) << "only the record changes";
  for (size_t i = 0; i < script.size(); ++i) {
    EXPECT_EQ(static_cast<uint8_t>(runtime[exe.size() + i] - kScrambleOffset), script[i]) << i;
  }
  EXPECT_EQ(runtime[exe.size() + 5], static_cast<uint8_t>(0xFF + kScrambleOffset)) << "wraps mod 256";
}

TEST(Qrnbind, WritesTheCanvasSizeWhenGiven) {
  Bytes runtime;
  std::string error;
  ASSERT_TRUE(bindRuntime(fakeExe(0, 64), {}, Canvas{640, 480}, &runtime, &error)) << error;
  EXPECT_EQ(runtime.size(), 64u) << "an empty script appends nothing";
  EXPECT_EQ(wordAt(runtime, 0), 64u);
  EXPECT_EQ(wordAt(runtime, 4), 640u);
  EXPECT_EQ(wordAt(runtime, 8), 480u);
}

TEST(Qrnbind, RefusesUnlessExactlyOneUnpatchedRecord) {
  Bytes twice = fakeExe(10, 200);
  std::copy(kRecord.begin(), kRecord.end(), twice.begin() + 150);
  Bytes bound;
  std::string error;
  // Binding overwrites the first word with 200, so the result no longer contains the record and
  // serves as the already bound case.
  ASSERT_TRUE(bindRuntime(fakeExe(10, 200), {'a'}, std::nullopt, &bound, &error));
  // Eleven of the twelve bytes: the search must not accept a partial match at the end of the file.
  Bytes truncated(kRecord.begin(), kRecord.end() - 1);

  const struct {
    const char* what;
    Bytes exe;
    const char* error;
  } cases[] = {
      {"no record", Bytes(500, 0x10), "no unpatched runtime record found (already bound, or not the interpreter?)"},
      {"cut record", truncated, "no unpatched runtime record found (already bound, or not the interpreter?)"},
      {"already bound", bound, "no unpatched runtime record found (already bound, or not the interpreter?)"},
      {"two records", twice, "2 unpatched runtime records found; cannot tell which one to patch"},
  };
  for (const auto& c : cases) {
    // The preset bytes show that a refusal leaves the caller's output untouched.
    Bytes runtime = {1, 2, 3};
    std::string message;
    EXPECT_FALSE(bindRuntime(c.exe, {'x'}, std::nullopt, &runtime, &message)) << c.what;
    EXPECT_EQ(message, c.error) << c.what;
    EXPECT_EQ(runtime, Bytes({1, 2, 3})) << c.what;
  }
}

TEST(Qrnbind, FindsRecordsAtTheEdges) {
  EXPECT_EQ(findUnpatchedRecords(kRecord), std::vector<size_t>{0});
  // 88 + 12 = 100, so this record ends exactly on the last byte.
  Bytes atEnd = fakeExe(88, 100);
  EXPECT_EQ(findUnpatchedRecords(atEnd), std::vector<size_t>{88});
}

// Each side must be plain digits from 1 to 65535, with x or X between them. Signs, spaces and a
// third part are refused, and so is 99999999999, which does not fit in 32 bits.
TEST(Qrnbind, ParsesCanvasSizes) {
  const struct {
    const char* text;
    bool ok;
    uint32_t width, height;
  } cases[] = {
      {"640x480", true, 640, 480}, {"1X1", true, 1, 1},   {"65535x65535", true, 65535, 65535},
      {"0x480", false, 0, 0},      {"640x0", false, 0, 0}, {"65536x1", false, 0, 0},
      {"640", false, 0, 0},        {"x480", false, 0, 0},  {"640x", false, 0, 0},
      {"-1x5", false, 0, 0},       {"+5x5", false, 0, 0},  {" 5x5", false, 0, 0},
      {"5x5x5", false, 0, 0},      {"99999999999x1", false, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 7 shows that a refused size leaves the width as it was.
    Canvas canvas{7, 7};
    EXPECT_EQ(parseCanvas(c.text, &canvas), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(canvas.width, c.width) << c.text;
      EXPECT_EQ(canvas.height, c.height) << c.text;
    } else {
      EXPECT_EQ(canvas.width, 7u) << c.text;
    }
  }
}

// ctest runs each case as a process of its own, in parallel, and other test
// runs may share the temporary folder: every case gets its own file names.
class QrnbindCommand : public ::testing::Test {
 protected:
  QrnbindCommand()
      : prefix_(::testing::TempDir() + "qrnbind_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                std::to_string(std::random_device()()) + "_") {}

  std::string path(const std::string& name) { return prefix_ + name; }

  void write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // A missing file reads as empty, which the refusal check in WritesTheBoundRuntime relies on.
  Bytes read(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  int run(const std::vector<std::string>& args) {
    // Cleared so that checks see the output of the latest run alone.
    out_.str("");
    err_.str("");
    return runQrnbind(args, out_, err_);
  }

  void TearDown() override {
    // Removing a name that the case never created fails harmlessly. A case that uses a new file
    // name must add it here, or the file stays behind.
    for (const char* name : {"qrn.exe", "script.qrn", "out.exe", "plain.exe"}) std::remove(path(name).c_str());
  }

  const std::string prefix_;
  std::ostringstream out_, err_;
};

TEST_F(QrnbindCommand, WritesTheBoundRuntime) {
  write("qrn.exe", fakeExe(20, 100));
  write("script.qrn", {'E', 'N', 'D'});
  ASSERT_EQ(run({path("qrn.exe"), path("script.qrn"), path("out.exe"), "--canvas", "320x200"}), 0) << err_.str();
  // The command must write exactly the bytes that bindRuntime gives for the same input.
  Bytes expected;
  std::string error;
  ASSERT_TRUE(bindRuntime(fakeExe(20, 100), {'E', 'N', 'D'}, Canvas{320, 200}, &expected, &error));
  EXPECT_EQ(read("out.exe"), expected);
  EXPECT_EQ(err_.str(), "");

  // The record in out.exe is already patched, so using it as the input executable must fail.
  EXPECT_EQ(run({path("out.exe"), path("script.qrn"), path("plain.exe")}), 1) << "a bound runtime cannot be bound";
  EXPECT_NE(err_.str().find("no unpatched runtime record"), std::string::npos) << err_.str();
  EXPECT_TRUE(read("plain.exe").empty()) << "nothing written on refusal";
}

// Exit code 2 marks bad arguments and 1 a file that cannot be read. Each missing-file row pairs
// the absent input with one that exists, so the failure comes from the absent one.
TEST_F(QrnbindCommand, RejectsBadArgumentsAndMissingFiles) {
  write("qrn.exe", fakeExe(0, 50));
  write("script.qrn", {});
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{}, 2, "expected three file names"},
      {{path("qrn.exe"), path("script.qrn")}, 2, "expected three file names"},
      {{path("qrn.exe"), path("script.qrn"), path("out.exe"), "--canvas"}, 2, "--canvas needs WIDTHxHEIGHT"},
      {{path("qrn.exe"), path("script.qrn"), path("out.exe"), "--canvas", "0x0"}, 2, "--canvas needs WIDTHxHEIGHT"},
      {{path("missing.exe"), path("script.qrn"), path("out.exe")}, 1, "cannot read"},
      {{path("qrn.exe"), path("missing.qrn"), path("out.exe")}, 1, "cannot read"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.exitCode) << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
}

}  // namespace
}  // namespace qrn::bind
