/*
 * Parses the text that lists the message boxes, replies, arguments and exit code expected of a
 * run. parseExpectFile cuts the content into lines and hands each directive to a Parser, which
 * collects an Expectation and holds a reply back until the next box takes it. The caller's result
 * is written only after the whole text has parsed; the first bad line stops the work with its
 * number. expectQuoted and replyName go the other way and turn values back into the notation the
 * parser reads.
 */
#include "tests/support/expect_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace qrn::testing {
namespace {

struct ReplyWord {
  const char* word;
  Reply reply;
};

// Used in both directions, by parseReply and replyName. kDefault has no row, so "reply default" is
// rejected as unknown.
constexpr ReplyWord kReplyWords[] = {
    {"ok", Reply::kOk},         {"cancel", Reply::kCancel}, {"yes", Reply::kYes},
    {"no", Reply::kNo},         {"retry", Reply::kRetry},   {"ignore", Reply::kIgnore},
    {"abort", Reply::kAbort},
};

// The carriage return counts as a blank, so trimming also removes the one that CR LF line ends
// leave behind.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(const std::string& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && isSpace(s[begin])) ++begin;
  while (end > begin && isSpace(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// Reads one double-quoted string with C escapes starting at s[*pos] (after
// any blanks); leaves *pos after the closing quote.
bool readQuoted(const std::string& s, size_t* pos, std::string* out, std::string* error) {
  // Works on a copy, so *pos moves only on success. `out` may hold part of the text after a
  // failure.
  size_t i = *pos;
  while (i < s.size() && isSpace(s[i])) ++i;
  if (i >= s.size() || s[i] != '"') {
    *error = "expected a quoted string";
    return false;
  }
  out->clear();
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    // A backslash as the very last character has nothing to escape, so the string is reported as
    // unterminated.
    if (++i >= s.size()) break;
    switch (s[i]) {
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      case '"': out->push_back('"'); break;
      case '\\': out->push_back('\\'); break;
      default:
        *error = std::string("unknown escape \\") + s[i];
        return false;
    }
  }
  *error = "unterminated quoted string";
  return false;
}

bool parseReply(const std::string& word, Reply* reply) {
  for (const ReplyWord& entry : kReplyWords) {
    if (word == entry.word) {
      *reply = entry.reply;
      return true;
    }
  }
  return false;
}

bool parseInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  long n = std::strtol(text.c_str(), &end, 10);
  // `*end` catches trailing text as in "12x". The INT limits matter where long is wider than int.
  // On failure *value is untouched.
  if (errno != 0 || *end != '\0' || n < INT_MIN || n > INT_MAX) return false;
  *value = static_cast<int>(n);
  return true;
}

// Parser state across lines: a reply waits for the box that follows it.
struct Parser {
  Expectation result;
  bool pendingReply = false;
  Reply reply = Reply::kDefault;
  bool haveArgs = false;
  bool haveExit = false;

  bool directive(const std::string& word, const std::string& rest, std::string* error) {
    if (word == "box") return box(rest, error);
    if (word == "reply") {
      // A second reply would overwrite the first one before any box had used it.
      if (pendingReply) return fail(error, "two replies for one box");
      if (!parseReply(rest, &reply)) return fail(error, "unknown reply '" + rest + "'");
      pendingReply = true;
      return true;
    }
    if (word == "args") {
      if (haveArgs) return fail(error, "args given twice");
      if (rest.empty()) return fail(error, "args without text");
      // Kept as written after trimming; quotes and escapes are not interpreted here.
      result.args = rest;
      haveArgs = true;
      return true;
    }
    if (word == "exit") {
      if (haveExit) return fail(error, "exit given twice");
      if (!parseInt(rest, &result.exitCode)) return fail(error, "exit needs a number, got '" + rest + "'");
      haveExit = true;
      return true;
    }
    return fail(error, "unknown directive '" + word + "'");
  }

  bool box(const std::string& rest, std::string* error) {
    ExpectedBox expected;
    size_t pos = 0;
    if (!readQuoted(rest, &pos, &expected.caption, error)) return false;
    if (!readQuoted(rest, &pos, &expected.text, error)) return false;
    if (!trimmed(rest.substr(pos)).empty()) return fail(error, "text after the box's two strings");
    // A reply serves one box: it is used up here, and a following box without its own reply gets
    // kDefault.
    expected.reply = pendingReply ? reply : Reply::kDefault;
    pendingReply = false;
    result.boxes.push_back(expected);
    return true;
  }

  static bool fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
  }
};

}  // namespace

bool parseExpectFile(const std::string& content, Expectation* out, std::string* error) {
  Parser parser;
  size_t lineStart = 0;
  // The number goes up for blank and comment lines too, so messages give the real line in the
  // text.
  for (int lineNumber = 1; lineStart <= content.size(); ++lineNumber) {
    size_t lineEnd = content.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = content.size();
    std::string line = trimmed(content.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    if (line.empty() || line[0] == '#') continue;

    size_t wordEnd = 0;
    while (wordEnd < line.size() && !isSpace(line[wordEnd])) ++wordEnd;
    std::string message;
    if (!parser.directive(line.substr(0, wordEnd), trimmed(line.substr(wordEnd)), &message)) {
      *error = "line " + std::to_string(lineNumber) + ": " + message;
      return false;
    }
  }
  // A reply on the last directive line has no box to go to and would be lost silently.
  if (parser.pendingReply) {
    *error = "reply without a box after it";
    return false;
  }
  *out = parser.result;
  return true;
}

std::string substituteTitle(const std::string& s, const std::string& title) {
  static const std::string kToken = "{title}";
  std::string result;
  size_t from = 0;
  // The search goes on in `s` behind the token, not in the result, so a title that itself contains
  // "{title}" is not expanded again.
  for (size_t at = s.find(kToken); at != std::string::npos; at = s.find(kToken, from)) {
    result.append(s, from, at - from);
    result += title;
    from = at + kToken.size();
  }
  result.append(s, from, std::string::npos);
  return result;
}

// Inverse of readQuoted: the five characters with an escape get it back, and every other byte is
// copied unchanged.
std::string expectQuoted(const std::string& s) {
  std::string quoted = "\"";
  for (char c : s) {
    switch (c) {
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      default: quoted += c;
    }
  }
  return quoted + "\"";
}

const char* replyName(Reply reply) {
  for (const ReplyWord& entry : kReplyWords) {
    if (entry.reply == reply) return entry.word;
  }
  return "default";
}

}  // namespace qrn::testing
