// qrnevents: drives running copies of qrn.exe from outside, as a user and
// other programs would: real mouse clicks and key presses (SendInput),
// WM_COPYDATA from this process, and further copies of the program that
// wake the first.  The scripts report by changing their window's caption
// (USECAPTION), which the steps wait for.
//
//   qrnevents QRN.EXE STEPS
//
// STEPS, one per line (# comments; run from the folder of the file):
//   start SCRIPT              start a copy of the program on SCRIPT
//   caption TEXT              wait until a started copy's window has this
//                             caption; it becomes the target of what follows
//   click left|right|middle X Y [shift|ctrl]
//                             a press and release at (X, Y) in its client area
//   double X Y [shift|ctrl]   a left double click
//   key VK [shift|ctrl]       press and release a virtual key (decimal)
//   button CAPTION            click the centre of the BUTTON with that caption
//   copydata NUMBER TEXT      send WM_COPYDATA with NUMBER and TEXT
//   clipboard TEXT            the clipboard holds TEXT
//   exit                      every copy ends with exit code 0
// Exit code 0 when every step succeeded; the failing step is printed.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStepTimeoutMs = 15000;
constexpr int kWindowX = 100, kWindowY = 100, kWindowWidth = 420, kWindowHeight = 320;

struct Copy {
  PROCESS_INFORMATION info;
};

HANDLE killOnClose() {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

class Driver {
 public:
  explicit Driver(std::string qrnExe) : qrnExe_(std::move(qrnExe)), job_(killOnClose()) {}
  ~Driver() {
    for (Copy& c : copies_) {
      if (WaitForSingleObject(c.info.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(c.info.hProcess, 255);
      CloseHandle(c.info.hProcess);
      CloseHandle(c.info.hThread);
    }
    if (job_) CloseHandle(job_);
  }

  bool run(const std::string& verb, std::istringstream& args) {
    if (verb == "start") return start(rest(args));
    if (verb == "caption") return waitForCaption(rest(args));
    if (verb == "click") return click(args);
    if (verb == "double") return doubleClick(args);
    if (verb == "key") return key(args);
    if (verb == "button") return clickButton(rest(args));
    if (verb == "copydata") return copyData(args);
    if (verb == "clipboard") return clipboardHolds(rest(args));
    if (verb == "exit") return waitForExit();
    std::printf("unknown step %s\n", verb.c_str());
    return false;
  }

 private:
  static std::string rest(std::istringstream& args) {
    std::string text;
    std::getline(args >> std::ws, text);
    return text;
  }

  bool start(const std::string& script) {
    std::string commandLine = "\"" + qrnExe_ + "\" " + script;
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    Copy copy = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &copy.info))
      return false;
    if (job_) AssignProcessToJobObject(job_, copy.info.hProcess);
    copies_.push_back(copy);
    return true;
  }

  bool ownsWindow(HWND window) const {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    for (const Copy& c : copies_)
      if (c.info.dwProcessId == process) return true;
    return false;
  }

  bool waitForCaption(const std::string& caption) {
    DWORD started = GetTickCount();
    while (GetTickCount() - started < kStepTimeoutMs) {
      HWND window = FindWindowA("Quarn", caption.c_str());
      if (window && ownsWindow(window)) {
        target_ = window;
        placeOnScreen();
        return true;
      }
      Sleep(20);
    }
    return false;
  }

  // The program starts its window off the screen until the script places it.
  void placeOnScreen() {
    RECT r;
    GetWindowRect(target_, &r);
    if (r.left != kWindowX || r.top != kWindowY)
      SetWindowPos(target_, HWND_TOPMOST, kWindowX, kWindowY, kWindowWidth, kWindowHeight, SWP_SHOWWINDOW);
    SetForegroundWindow(target_);
    settle();
  }

  // Lets the target take what was sent before the next step looks.
  void settle() {
    DWORD process = 0;
    GetWindowThreadProcessId(target_, &process);
    for (const Copy& c : copies_)
      if (c.info.dwProcessId == process) WaitForInputIdle(c.info.hProcess, 1000);
    Sleep(100);
  }

  void moveTo(HWND window, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    Sleep(30);
  }

  static void sendMouse(DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
  }

  static void sendKey(WORD vk, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
  }

  static WORD modifierKey(const std::string& name) {
    return name == "shift" ? VK_SHIFT : name == "ctrl" ? VK_CONTROL : 0;
  }

  bool click(std::istringstream& args) {
    std::string button, modifier;
    int x = 0, y = 0;
    if (!(args >> button >> x >> y) || !target_) return false;
    args >> modifier;
    DWORD down = button == "right" ? MOUSEEVENTF_RIGHTDOWN : button == "middle" ? MOUSEEVENTF_MIDDLEDOWN
                                                                               : MOUSEEVENTF_LEFTDOWN;
    WORD held = modifierKey(modifier);
    moveTo(target_, x, y);
    if (held) sendKey(held, false);
    sendMouse(down);
    sendMouse(down << 1);  // the matching UP flag
    if (held) sendKey(held, true);
    settle();
    return true;
  }

  bool doubleClick(std::istringstream& args) {
    int x = 0, y = 0;
    std::string modifier;
    if (!(args >> x >> y) || !target_) return false;
    args >> modifier;
    WORD held = modifierKey(modifier);
    moveTo(target_, x, y);
    if (held) sendKey(held, false);
    for (int i = 0; i < 2; ++i) {
      sendMouse(MOUSEEVENTF_LEFTDOWN);
      sendMouse(MOUSEEVENTF_LEFTUP);
    }
    if (held) sendKey(held, true);
    settle();
    return true;
  }

  bool key(std::istringstream& args) {
    int vk = 0;
    std::string modifier;
    if (!(args >> vk) || !target_) return false;
    args >> modifier;
    WORD held = modifierKey(modifier);
    SetForegroundWindow(target_);
    if (held) sendKey(held, false);
    sendKey(WORD(vk), false);
    sendKey(WORD(vk), true);
    if (held) sendKey(held, true);
    settle();
    return true;
  }

  bool clickButton(const std::string& caption) {
    HWND button = target_ ? FindWindowExA(target_, nullptr, "BUTTON", caption.c_str()) : nullptr;
    if (!button) return false;
    RECT r;
    GetClientRect(button, &r);
    moveTo(button, r.right / 2, r.bottom / 2);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    settle();
    return true;
  }

  bool copyData(std::istringstream& args) {
    unsigned long number = 0;
    if (!(args >> number) || !target_) return false;
    std::string text = rest(args);
    COPYDATASTRUCT data = {number, DWORD(text.size()), text.data()};
    SendMessageA(target_, WM_COPYDATA, 0, LPARAM(&data));
    settle();
    return true;
  }

  static bool clipboardHolds(const std::string& expected) {
    if (!OpenClipboard(nullptr)) return false;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* bytes = static_cast<const char*>(GlobalLock(data))) text = bytes;
      GlobalUnlock(data);
    }
    CloseClipboard();
    if (text != expected) std::printf("clipboard holds \"%s\"\n", text.c_str());
    return text == expected;
  }

  bool waitForExit() {
    for (const Copy& c : copies_) {
      DWORD code = 1;
      if (WaitForSingleObject(c.info.hProcess, kStepTimeoutMs) != WAIT_OBJECT_0) return false;
      if (!GetExitCodeProcess(c.info.hProcess, &code) || code != 0) return false;
    }
    return true;
  }

  std::string qrnExe_;
  HANDLE job_;
  std::vector<Copy> copies_;
  HWND target_ = nullptr;
};

std::string fullPath(const char* path) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qrnevents QRN.EXE STEPS\n");
    return 2;
  }
  std::ifstream steps(argv[2]);
  if (!steps) {
    std::fprintf(stderr, "qrnevents: cannot read %s\n", argv[2]);
    return 2;
  }
  Driver driver(fullPath(argv[1]));
  std::string line;
  int number = 0;
  while (std::getline(steps, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream args(line);
    std::string verb;
    if (!(args >> verb) || verb[0] == '#') continue;
    if (!driver.run(verb, args)) {
      std::printf("FAIL step %d: %s\n", number, line.c_str());
      return 1;
    }
  }
  std::printf("PASS\n");
  return 0;
}
