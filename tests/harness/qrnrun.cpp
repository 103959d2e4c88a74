// qrnrun: runs qrn.exe on a script (or a bound runtime made from it), answers
// the message boxes and dialogs it shows from outside the process, and
// checks them and the exit code against the script's .expect file.
//
//   qrnrun [--timeout SECONDS] [--script-arg TEXT]
//          [--bind QRNBIND.EXE RUNTIME.EXE [--bind-args TEXT]] QRN.EXE SCRIPT EXPECT
//
// Interpreter mode runs `QRN.EXE SCRIPT [args]`, with TEXT in place of SCRIPT
// when --script-arg is given (to pass it quoted, say); with --bind, QRNBIND.EXE
// first writes RUNTIME.EXE from QRN.EXE and SCRIPT, which then runs with the
// .expect's args as its whole command line.  Exit code 0 when everything
// matched; otherwise the differences and what was observed are printed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "tests/support/win32/dialog_access.h"

namespace qrn::testing {
namespace {

constexpr DWORD kPollMs = 20;
constexpr DWORD kBindTimeoutMs = 30000;

struct Options {
  std::string qrnExe, script, expectPath;
  std::string scriptArg;  // how the command line names the script; empty: as SCRIPT
  std::string qrnbind, runtime, bindArgs;  // bound mode when qrnbind is set
  DWORD timeoutMs = 20000;
};

bool parseOptions(int argc, char** argv, Options* options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--timeout" && i + 1 < argc) {
      options->timeoutMs = static_cast<DWORD>(std::atoi(argv[++i])) * 1000;
    } else if (arg == "--script-arg" && i + 1 < argc) {
      options->scriptArg = argv[++i];
    } else if (arg == "--bind" && i + 2 < argc) {
      options->qrnbind = argv[++i];
      options->runtime = argv[++i];
    } else if (arg == "--bind-args" && i + 1 < argc) {
      options->bindArgs = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 3 || options->timeoutMs == 0) return false;
  options->qrnExe = positional[0];
  options->script = positional[1];
  options->expectPath = positional[2];
  return true;
}

bool readFile(const std::string& path, std::string* content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Unix paths from ctest work in Wine as paths on the current drive; a full
// Windows path keeps them working whatever the child's current directory.
std::string fullPath(const std::string& path) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// A process handle that is closed, and the process killed with the job,
// when the runner ends: nothing outlives a test.
class Child {
 public:
  Child() : job_(CreateJobObjectA(nullptr, nullptr)) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job_) SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  ~Child() {
    if (info_.hProcess) CloseHandle(info_.hProcess);
    if (info_.hThread) CloseHandle(info_.hThread);
    if (job_) CloseHandle(job_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool start(const std::string& commandLine) {
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) {
      return false;
    }
    if (job_) AssignProcessToJobObject(job_, info_.hProcess);
    return true;
  }
  HANDLE process() const { return info_.hProcess; }
  DWORD id() const { return info_.dwProcessId; }

 private:
  HANDLE job_;
  PROCESS_INFORMATION info_ = {};
};

const char* buttonName(int commandId) {
  static const char* const kNames[] = {"?", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
  return commandId >= 1 && commandId <= 7 ? kNames[commandId] : "?";
}

// Watches one process's top-level dialogs and answers each as expected.
class BoxWatcher {
 public:
  BoxWatcher(DWORD processId, HANDLE process, const Expectation& expectation, const std::string& title)
      : processId_(processId), process_(process), expectation_(expectation), title_(title) {}

  void poll() {
    std::vector<HWND> dialogs = visibleDialogs();
    for (HWND dialog : dialogs) {
      if (answered_.count(dialog)) continue;
      // A dialog may show before it has set its focus and so its default
      // button: when the answer depends on that, it waits for the next poll.
      bool firstSight = waiting_.insert(dialog).second;
      if (firstSight && !buttonKnown(dialog)) continue;
      if (!firstSight) WaitForInputIdle(process_, 500);
      answer(dialog);
      answered_.insert(dialog);
      waiting_.erase(dialog);
    }
    forgetDestroyed(&answered_);
    forgetDestroyed(&waiting_);
  }

  void finish() {
    for (size_t i = observed_.size(); i < expectation_.boxes.size(); ++i) {
      const ExpectedBox& missing = expectation_.boxes[i];
      fail("box " + std::to_string(i + 1) + " never shown: " + describe(missing.caption, missing.text));
    }
  }

  void fail(const std::string& message) { failures_.push_back(message); }
  const std::vector<std::string>& failures() const { return failures_; }
  const std::vector<std::string>& observed() const { return observed_; }

 private:
  struct Search {
    DWORD processId;
    std::vector<HWND> found;
  };

  static BOOL CALLBACK collect(HWND window, LPARAM context) {
    Search* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && isDialogWindow(window)) {
      search->found.push_back(window);
    }
    return TRUE;
  }

  std::vector<HWND> visibleDialogs() const {
    Search search{processId_, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  static void forgetDestroyed(std::set<HWND>* windows) {
    for (auto it = windows->begin(); it != windows->end();) it = IsWindow(*it) ? std::next(it) : windows->erase(it);
  }

  static std::string describe(const std::string& caption, const std::string& text) {
    return "box " + expectQuoted(caption) + " " + expectQuoted(text);
  }

  bool buttonKnown(HWND dialog) const {
    size_t index = observed_.size();
    bool expected = index < expectation_.boxes.size();
    if (expected && expectation_.boxes[index].reply != Reply::kDefault) return true;
    if (!expected && hasButton(dialog, IDCANCEL)) return true;
    return hasButton(dialog, IDOK) || defaultButton(dialog) != 0;
  }

  void answer(HWND dialog) {
    BoxContent seen = readBox(dialog);
    size_t index = observed_.size();
    std::string label = "box " + std::to_string(index + 1) + ": ";
    int button;
    if (index < expectation_.boxes.size()) {
      const ExpectedBox& expected = expectation_.boxes[index];
      std::string caption = substituteTitle(expected.caption, title_);
      std::string text = substituteTitle(expected.text, title_);
      if (seen.caption != caption || seen.text != text) {
        fail(label + "expected " + describe(caption, text) + "\n    got      " + describe(seen.caption, seen.text));
      }
      button = buttonFor(dialog, expected.reply);
      if (expected.reply != Reply::kDefault && !hasButton(dialog, button)) {
        fail(label + "has no " + replyName(expected.reply) + " button");
      }
    } else {
      fail(label + "unexpected " + describe(seen.caption, seen.text));
      // Cancel where possible, so that a dialog loop ends.
      button = hasButton(dialog, IDCANCEL) ? IDCANCEL : buttonFor(dialog, Reply::kDefault);
    }
    observed_.push_back(describe(seen.caption, seen.text) + "   (answered " + buttonName(button) + ")");
    pressButton(dialog, button);
  }

  DWORD processId_;
  HANDLE process_;
  const Expectation& expectation_;
  std::string title_;
  std::set<HWND> answered_, waiting_;
  std::vector<std::string> observed_;
  std::vector<std::string> failures_;
};

bool makeRuntime(const Options& options) {
  std::string commandLine = "\"" + fullPath(options.qrnbind) + "\" \"" + fullPath(options.qrnExe) + "\" \"" +
                            options.script + "\" \"" + fullPath(options.runtime) + "\"";
  if (!options.bindArgs.empty()) commandLine += " " + options.bindArgs;
  Child bind;
  DWORD exitCode = 1;
  if (!bind.start(commandLine) || WaitForSingleObject(bind.process(), kBindTimeoutMs) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(bind.process(), &exitCode) || exitCode != 0) {
    std::fprintf(stderr, "qrnrun: binding failed: %s\n", commandLine.c_str());
    return false;
  }
  return true;
}

int run(const Options& options) {
  std::string content, error;
  Expectation expectation;
  if (!readFile(options.expectPath, &content)) {
    std::fprintf(stderr, "qrnrun: cannot read %s\n", options.expectPath.c_str());
    return 2;
  }
  if (!parseExpectFile(content, &expectation, &error)) {
    std::fprintf(stderr, "qrnrun: %s: %s\n", options.expectPath.c_str(), error.c_str());
    return 2;
  }

  bool bound = !options.qrnbind.empty();
  if (bound && !makeRuntime(options)) return 2;
  // The program's command line is everything after its own name, and the
  // interpreter's title is "Quarn - " followed by it.
  std::string tail = bound ? expectation.args : options.scriptArg.empty() ? options.script : options.scriptArg;
  if (!bound && !expectation.args.empty()) tail += " " + expectation.args;
  std::string title = bound ? "Quarn Runtime" : "Quarn - " + tail;
  std::string commandLine = "\"" + fullPath(bound ? options.runtime : options.qrnExe) + "\"";
  if (!tail.empty()) commandLine += " " + tail;

  Child child;
  if (!child.start(commandLine)) {
    std::fprintf(stderr, "qrnrun: cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
    return 2;
  }
  BoxWatcher watcher(child.id(), child.process(), expectation, title);
  DWORD started = GetTickCount();
  bool exited = false;
  while (!exited) {
    exited = WaitForSingleObject(child.process(), kPollMs) == WAIT_OBJECT_0;
    if (!exited) watcher.poll();
    if (!exited && GetTickCount() - started > options.timeoutMs) {
      TerminateProcess(child.process(), 255);
      WaitForSingleObject(child.process(), 5000);
      watcher.fail("timed out after " + std::to_string(options.timeoutMs / 1000) + " s, killed");
      break;
    }
  }
  watcher.finish();
  DWORD exitCode = 0;
  GetExitCodeProcess(child.process(), &exitCode);
  if (exited && static_cast<int>(exitCode) != expectation.exitCode) {
    watcher.fail("exit code " + std::to_string(static_cast<int>(exitCode)) + ", expected " +
                 std::to_string(expectation.exitCode));
  }

  std::printf("qrnrun: %s\n", commandLine.c_str());
  for (const std::string& line : watcher.observed()) std::printf("  %s\n", line.c_str());
  std::printf("  exit %d\n", static_cast<int>(exitCode));
  for (const std::string& failure : watcher.failures()) std::printf("FAIL %s\n", failure.c_str());
  if (watcher.failures().empty()) std::printf("PASS\n");
  return watcher.failures().empty() ? 0 : 1;
}

}  // namespace
}  // namespace qrn::testing

int main(int argc, char** argv) {
  qrn::testing::Options options;
  if (!qrn::testing::parseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: qrnrun [--timeout SECONDS] [--script-arg TEXT] "
                 "[--bind QRNBIND.EXE RUNTIME.EXE [--bind-args TEXT]] QRN.EXE SCRIPT EXPECT\n");
    return 2;
  }
  return qrn::testing::run(options);
}
