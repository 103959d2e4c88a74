#include "image/list/palette_file.h"

#include <cstring>

#include "interp/host.h"

namespace qrn {
namespace {

constexpr char kSignature[] = "Quarn-PAL";
constexpr size_t kSignatureLength = 9;
// "Quarn-PAL" CR LF "0100" CR LF "256" CR LF.
constexpr size_t kHeaderLength = 22;
constexpr size_t kLargestPaletteFile = 1 << 20;

bool readWholeFile(const char* path, std::string* bytes) {
  FileHandle file = host().fileOpenRead(path, true);
  if (file == kNoFile) return false;
  int64_t size = host().fileSeek(file, 0, true);
  bool ok = size >= 0 && size <= int64_t(kLargestPaletteFile) && host().fileSeek(file, 0, false) == 0;
  if (ok) {
    bytes->resize(size_t(size));
    ok = size == 0 || host().fileRead(file, bytes->data(), uint32_t(size)) == int32_t(size);
  }
  host().fileClose(file);
  return ok;
}

bool hasSignature(const std::string& bytes) {
  if (bytes.size() < kSignatureLength) return false;
  for (size_t i = 0; i < kSignatureLength; ++i) {
    char a = bytes[i], b = kSignature[i];
    if (a >= 'a' && a <= 'z') a = char(a - 32);
    if (b >= 'a' && b <= 'z') b = char(b - 32);
    if (a != b) return false;
  }
  return true;
}

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// Reads a decimal number as the C library's atoi does: leading blanks, a
// sign, digits; the value wraps into a byte when stored.
int readNumber(const std::string& s, size_t at) {
  while (at < s.size() && (isSeparator(s[at]) || s[at] == '\r')) ++at;
  bool negative = at < s.size() && s[at] == '-';
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) ++at;
  int value = 0;
  for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) value = (value * 10 + (s[at] - '0')) & 0xFFFF;
  return negative ? -value : value;
}

// The start of the field after the one at `at` (its separating blanks
// included), or the line end.
size_t nextField(const std::string& s, size_t at) {
  while (at < s.size() && isSeparator(s[at])) ++at;
  while (at < s.size() && s[at] != '\n' && !isSeparator(s[at])) ++at;
  return at;
}

}  // namespace

bool parsePaletteTable(const std::string& bytes, imagelib::RgbQuad* table) {
  if (!hasSignature(bytes)) return false;
  std::memset(table, 0, 256 * sizeof *table);
  size_t at = kHeaderLength;
  for (int i = 0; i < 256 && at < bytes.size(); ++i) {
    int red = readNumber(bytes, at);
    size_t greenAt = nextField(bytes, at);
    int green = readNumber(bytes, greenAt);
    int blue = readNumber(bytes, nextField(bytes, greenAt));
    table[i] = {uint8_t(blue), uint8_t(green), uint8_t(red), 0};
    size_t lineEnd = bytes.find('\n', at);
    at = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1;
  }
  return true;
}

bool readPaletteFileTable(const char* path, imagelib::RgbQuad* table) {
  std::string bytes;
  return readWholeFile(path, &bytes) && parsePaletteTable(bytes, table);
}

}  // namespace qrn
