// The .expect files of script-level tests: which message boxes a script must
// show, in order, which button answers each, the extra command-line text and
// the exit code.  Shared by the Win32 end-to-end runner and the native runner.
//
//   box "<caption>" "<text>"   next box (C escapes \n \r \t \" \\; {title})
//   reply <ok|cancel|yes|no|retry|ignore|abort>   button for the next box
//   args <text>                extra command-line text after the script path
//   exit <n>                   expected exit code (default 0)
//
// Blank lines and lines starting with # are ignored.
#pragma once
#include <string>
#include <vector>

namespace qrn::testing {

enum class Reply { kDefault, kOk, kCancel, kYes, kNo, kRetry, kIgnore, kAbort };

struct ExpectedBox {
  std::string caption, text;
  Reply reply;
};

struct Expectation {
  std::vector<ExpectedBox> boxes;
  std::string args;
  int exitCode = 0;
};

// false with *error set on a malformed file
bool parseExpectFile(const std::string& content, Expectation* out, std::string* error);

// Replaces every "{title}" in `s` with `title`.
std::string substituteTitle(const std::string& s, const std::string& title);

// `s` in double quotes with the escapes a box line understands, so observed
// boxes can be printed as .expect lines.
std::string expectQuoted(const std::string& s);

// The directive word of a reply ("ok", "cancel", ...; "default").
const char* replyName(Reply reply);

}  // namespace qrn::testing
