// Byte-string operations behind the string commands.  Texts are byte
// ranges (a value may hold zero bytes, so lengths, not terminators, bound
// every read); results are new strings that the commands then store.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qrn {

// The first byte-exact occurrence of `find` in `text` at or after `from`;
// npos when there is none.  An empty `find` matches at `from`.
size_t findText(std::string_view text, std::string_view find, size_t from = 0);

// `text` with its first occurrence of `find` replaced, appended to *out;
// false (nothing appended) when there is none.  An empty `find` matches at
// the start, so `repl` is put before the text.
bool replaceFirst(std::string_view text, std::string_view find, std::string_view repl, std::string* out);

// Occurrences of a non-empty `find`, left to right without overlap (the
// search resumes after each match); 0 for an empty `find`, which would
// match between every two bytes.
size_t countOccurrences(std::string_view text, std::string_view find);

// Appends `text` with every such occurrence replaced; the replacement is
// never searched again.  `find` must not be empty.
void replaceAll(std::string_view text, std::string_view find, std::string_view repl, std::string* out);

// Blanks are code 32 only.
std::string_view withoutLeadingBlanks(std::string_view text);
std::string_view withoutTrailingBlanks(std::string_view text);

// Decimal text: digits only, optionally after one minus sign, at most ten
// digits, and a value that fits 32 bits ("-" alone reads as 0).  False for
// anything else.
bool parseDecimal(std::string_view text, int32_t* value);

// Hexadecimal text as "%x" scanning reads it: leading white space, an
// optional sign, an optional 0x prefix, then hex digits up to the first other
// byte, wrapping beyond 32 bits.  False when no digit was read.
bool parseHex(std::string_view text, int32_t* value);

std::string formatDecimal(int32_t value);
// Lower case, no prefix, no leading zeros; negatives as 32-bit two's complement.
std::string formatHex(int32_t value);

}  // namespace qrn
