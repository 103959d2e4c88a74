// A stand-in for qrn.exe in the runner's own tests: shows the message boxes
// that a plan file lists, then exits.  Its command line is the plan's path,
// optionally followed by a blank and more text.  Plan lines:
//   box <style> <caption>|<text>   MessageBoxA without owner; "\n" in the text
//                                  is a line break, "{cmdline}" the command line
//   exit <n>                       exit code
//   hang                           never ends
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  std::string line = commandLine;
  std::ifstream plan(line.substr(0, line.find(' ')));
  if (!plan) return 100;
  int exitCode = 0;
  std::string step;
  while (std::getline(plan, step)) {
    std::istringstream words(step);
    std::string verb;
    words >> verb;
    if (verb == "box") {
      unsigned style = 0;
      words >> style;
      std::string rest;
      std::getline(words >> std::ws, rest);
      rest = replaced(replaced(rest, "\\n", "\n"), "{cmdline}", line);
      size_t bar = rest.find('|');
      MessageBoxA(nullptr, rest.substr(bar + 1).c_str(), rest.substr(0, bar).c_str(), style);
    } else if (verb == "exit") {
      words >> exitCode;
    } else if (verb == "hang") {
      Sleep(INFINITE);
    }
  }
  return exitCode;
}
