/*
 * Searches, replaces and trims byte ranges, and converts between numbers and their decimal or
 * hexadecimal text. The searches go through findText, and counting and replacing resume just after
 * each match, so both see the same occurrences and a length worked out from the count fits the
 * replaced text. The trimming functions return views into the caller's text, which must outlive
 * them. The replacing functions append to the caller's string, and the parsers set their output
 * only on success.
 */
#include "builtins/strings/text_ops.h"

#include <cstdio>

namespace qrn {

size_t findText(std::string_view text, std::string_view find, size_t from) {
  // A start equal to the size is still in range, so a search resumed after a match at the very end
  // simply finds nothing.
  if (from > text.size()) return std::string_view::npos;
  return text.find(find, from);
}

bool replaceFirst(std::string_view text, std::string_view find, std::string_view repl, std::string* out) {
  size_t at = findText(text, find);
  if (at == std::string_view::npos) return false;
  out->append(text.substr(0, at)).append(repl).append(text.substr(at + find.size()));
  return true;
}

size_t countOccurrences(std::string_view text, std::string_view find) {
  if (find.empty()) return 0;
  size_t count = 0;
  // Resuming after the whole match keeps matches apart: 'aa' occurs once in 'aaa', since the
  // search goes on at offset 2.
  for (size_t at = findText(text, find); at != std::string_view::npos; at = findText(text, find, at + find.size()))
    ++count;
  return count;
}

void replaceAll(std::string_view text, std::string_view find, std::string_view repl, std::string* out) {
  // An empty find would match at the same offset again and again and the loop below would never
  // end, so the text is copied unchanged.
  if (find.empty()) {
    out->append(text);
    return;
  }
  // Marks both the end of the text already written out and the start of the next search. Replacing
  // 'aa' by 'b' in 'aaa' writes 'b', moves it to 2, and the last append adds 'a'.
  size_t copied = 0;
  for (size_t at = findText(text, find); at != std::string_view::npos; at = findText(text, find, copied)) {
    out->append(text.substr(copied, at - copied)).append(repl);
    copied = at + find.size();
  }
  out->append(text.substr(copied));
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The range from tab to carriage return covers codes 9 to 13.
bool isScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool parseDecimal(std::string_view text, int32_t* value) {
  if (text.empty()) return false;
  bool negative = text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (!negative && !isDigit(text[0])) return false;
  // Ten digits keep the sum far inside 64 bits, so the range can be checked after the loop.
  // Leading zeros count towards the ten.
  if (digits.size() > 10) return false;
  int64_t magnitude = 0;
  for (char c : digits) {
    if (!isDigit(c)) return false;
    magnitude = magnitude * 10 + (c - '0');
  }
  // The sign is applied in 64 bits, so -2147483648 is accepted while 2147483648 is refused.
  int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
  *value = int32_t(signedValue);
  return true;
}

bool parseHex(std::string_view text, int32_t* value) {
  // The scanning conversion reads a zero-terminated text.
  text = text.substr(0, text.find('\0'));
  size_t i = 0;
  while (i < text.size() && isScanSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Remembers where the digits should begin, so that the check after the loop can tell whether one
  // was read.
  size_t digitsStart = i;
  // "0x" counts as a prefix only before a hex digit; otherwise its 0 is the number.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hexDigitValue(text[i + 2]) >= 0)
    digitsStart = i += 2;
  // Unsigned arithmetic drops the bits above 32: '100000001' reads as 1, and both 'ffffffff' and
  // '-1' give -1.
  uint32_t magnitude = 0;
  while (i < text.size() && hexDigitValue(text[i]) >= 0) magnitude = magnitude * 16u + uint32_t(hexDigitValue(text[i++]));
  if (i == digitsStart) return false;
  *value = int32_t(negative ? 0u - magnitude : magnitude);
  return true;
}

std::string formatDecimal(int32_t value) {
  char buffer[16];
  // Sixteen bytes are enough for the longest result, '-2147483648', and its terminator.
  std::snprintf(buffer, sizeof buffer, "%ld", long(value));
  return buffer;
}

std::string formatHex(int32_t value) {
  char buffer[16];
  // Going through uint32_t first prevents sign extension where long has 64 bits, so -1 gives
  // 'ffffffff' and never more than eight digits.
  std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(uint32_t(value)));
  return buffer;
}

}  // namespace qrn
