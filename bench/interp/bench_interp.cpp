// One loop, four statements a pass (the loop test, ++, a one-line IF and
// an integer assignment), run 10^6 times in each language:
//   bench_interp [path/to/qrn.exe]   (default: build/win32/shell/qrn.exe)
//   bench_interp --native-only      (for profilers)
// Under Wine it uses the environment as given (WINEPREFIX, DISPLAY: a
// message-less script still needs a display for the main window).
// Quarn runs natively through the portable engine and, when qrn.exe is
// given and wine is on PATH, under Wine (start-up measured with an empty
// script and subtracted).  Prints statements per second and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/host.h"
#include "interp/runtime_state.h"
#include "interp/script.h"
#include "shell/script_loader.h"

namespace {

constexpr long kPasses = 1000000;
// Each figure is the best of this many runs: the machine may be busy.
constexpr int kRuns = 5;
constexpr double kStatements = 4.0 * kPasses;

std::string quarnLoop(long passes) {
  return "i = 0\r\n"
         "WHILE i < " + std::to_string(passes) + "\r\n"
         "  i++\r\n"
         "  IF i < 0 THEN x = 1\r\n"
         "  y = i\r\n"
         "ENDWHILE\r\n";
}
// Under Wine the loop runs ten times longer, so that the start-up time
// subtracted from it (about a second) weighs less.
constexpr long kWinePasses = 10 * kPasses;

const char* const kPythonLoop =
    "import time\n"
    "def run():\n"
    "    i = 0\n"
    "    while i < 1000000:\n"
    "        i += 1\n"
    "        if i < 0: x = 1\n"
    "        y = i\n"
    "best = None\n"
    "for _ in range(5):\n"
    "    t = time.perf_counter(); run(); e = time.perf_counter() - t\n"
    "    best = e if best is None or e < best else best\n"
    "print(best)\n";

// The same loop at module level, where variables are globals as in Quarn.
const char* const kPythonGlobalLoop =
    "import time\n"
    "best = None\n"
    "for _ in range(5):\n"
    "    t = time.perf_counter()\n"
    "    i = 0\n"
    "    while i < 1000000:\n"
    "        i += 1\n"
    "        if i < 0: x = 1\n"
    "        y = i\n"
    "    e = time.perf_counter() - t\n"
    "    best = e if best is None or e < best else best\n"
    "print(best)\n";

const char* const kTclLoop =
    "proc run {} {\n"
    "  set i 0\n"
    "  while {$i < 1000000} {\n"
    "    incr i\n"
    "    if {$i < 0} { set x 1 }\n"
    "    set y $i\n"
    "  }\n"
    "}\n"
    "set best 1e9\n"
    "for {set k 0} {$k < 5} {incr k} {\n"
    "  set t [clock microseconds]; run\n"
    "  set e [expr {([clock microseconds] - $t) / 1e6}]\n"
    "  if {$e < $best} { set best $e }\n"
    "}\n"
    "puts $best\n";

// A host with nothing to show: the loop never opens a box.
class BenchHost : public qrn::Host {
 public:
  int messageBox(const char*, const char*, uint32_t) override { return qrn::kIdOk; }
  int loadMessage(int, char* buffer, int size) override {
    if (size > 0) buffer[0] = 0;
    return 0;
  }
  int compareText(const char* a, const char* b) override { return std::strcmp(a, b); }
  int compareTextNoCase(const char* a, const char* b) override { return std::strcmp(a, b); }
  bool breakKeyDown() override { return false; }
  qrn::MemHandle memAlloc(size_t bytes) override { return std::calloc(1, bytes ? bytes : 1); }
  qrn::MemHandle memRealloc(qrn::MemHandle block, size_t bytes) override { return std::realloc(block, bytes); }
  void* memLock(qrn::MemHandle block) override { return block; }
  void memUnlock(qrn::MemHandle) override {}
  void memFree(qrn::MemHandle block) override { std::free(block); }
  qrn::FileHandle fileOpenRead(const char* path, bool) override {
    FILE* f = std::fopen(path, "rb");
    return f ? qrn::FileHandle(f) : qrn::kNoFile;
  }
  int64_t fileSeek(qrn::FileHandle file, int64_t offset, bool fromEnd) override {
    FILE* f = reinterpret_cast<FILE*>(file);
    if (std::fseek(f, long(offset), fromEnd ? SEEK_END : SEEK_SET) != 0) return -1;
    return std::ftell(f);
  }
  int32_t fileRead(qrn::FileHandle file, void* buffer, uint32_t bytes) override {
    return int32_t(std::fread(buffer, 1, bytes, reinterpret_cast<FILE*>(file)));
  }
  void fileClose(qrn::FileHandle file) override { std::fclose(reinterpret_cast<FILE*>(file)); }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string writeTemp(const std::string& name, const std::string& text) {
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

double runNativeOnce(const std::string& scriptPath) {
  uint32_t size = 0;
  if (!qrn::measureScript(scriptPath, 0, &size) || qrn::loadScript(scriptPath, 0, size, false) != qrn::LoadResult::kOk ||
      !qrn::prescanScript()) {
    std::fprintf(stderr, "cannot load %s\n", scriptPath.c_str());
    std::exit(1);
  }
  qrn::scriptCursor = qrn::scriptBuffer;
  auto start = std::chrono::steady_clock::now();
  qrn::runDispatchLoop();
  double seconds = secondsSince(start);
  qrn::releaseInterpreterState();
  qrn::freeLabelTable();
  qrn::releaseScriptBuffer();
  return seconds;
}

double runNative(const std::string& scriptPath) {
  static BenchHost host;
  qrn::setHost(&host);
  std::string problem;
  if (!qrn::installCommandTables({}, &problem)) {
    std::fprintf(stderr, "command tables: %s\n", problem.c_str());
    std::exit(1);
  }
  double best = runNativeOnce(scriptPath);
  for (int i = 1; i < kRuns; ++i) best = std::min(best, runNativeOnce(scriptPath));
  return best;
}

// Runs a command that prints its own elapsed seconds; negative on failure.
double runReporting(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
  return pclose(pipe) == 0 ? seconds : -1;
}

// The path as Wine's Z: drive shows it.
std::string winePath(const std::string& path) {
  std::string converted = "Z:" + path;
  for (char& c : converted)
    if (c == '/') c = '\\';
  return converted;
}

// Wall time of a whole command; negative on failure.
double runTimed(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = secondsSince(start);
  return status == 0 ? seconds : -1;
}

void report(const char* what, double seconds) {
  if (seconds <= 0) {
    std::printf("%-34s not available\n", what);
  } else {
    std::printf("%-34s %8.3f s  %12.0f statements/s\n", what, seconds, kStatements / seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string quarn = writeTemp("qrn-bench-loop.qrn", quarnLoop(kPasses));
  double native = runNative(quarn);
  if (argc > 1 && std::strcmp(argv[1], "--native-only") == 0) {
    report("Quarn, portable engine (native)", native);
    return 0;
  }
  double python = runReporting("python3 " + writeTemp("qrn-bench-loop.py", kPythonLoop));
  double pythonGlobal = runReporting("python3 " + writeTemp("qrn-bench-global.py", kPythonGlobalLoop));
  double tcl = runReporting("tclsh " + writeTemp("qrn-bench-loop.tcl", kTclLoop));
  double wine = -1;
  std::string exePath = argc > 1 ? argv[1] : QRN_DEFAULT_EXE;
  if (std::filesystem::exists(exePath) && std::system("wine --version >/dev/null 2>&1") == 0) {
    std::string empty = writeTemp("qrn-bench-empty.qrn", "i = 0\r\n");
    std::string exe = "wine '" + exePath + "' ";
    std::string longLoop = writeTemp("qrn-bench-long.qrn", quarnLoop(kWinePasses));
    for (int i = 0; i < kRuns; ++i) {
      double startup = runTimed(exe + "'" + winePath(empty) + "' >/dev/null 2>&1");
      double loop = runTimed(exe + "'" + winePath(longLoop) + "' >/dev/null 2>&1");
      double perPass = (loop - startup) / kWinePasses * kPasses;
      if (startup > 0 && loop > startup && (wine < 0 || perPass < wine)) wine = perPass;
    }
  }
  std::printf("%ld passes, 4 statements each, best of %d runs\n", kPasses, kRuns);
  report("Quarn, portable engine (native)", native);
  report("Quarn, qrn.exe under Wine (scaled)", wine);
  report("python3, loop in a function", python);
  report("python3, loop at module level", pythonGlobal);
  report("tclsh, loop in a proc", tcl);
  if (python > 0) std::printf("ratio Quarn native / CPython (function):     %.2f\n", python / native);
  if (pythonGlobal > 0) std::printf("ratio Quarn native / CPython (module level): %.2f\n", pythonGlobal / native);
  if (tcl > 0) std::printf("ratio Quarn native / Tcl:                    %.2f\n", tcl / native);
  if (wine > 0) std::printf("ratio Quarn Wine / native:                   %.2f\n", native / wine);
  return 0;
}
