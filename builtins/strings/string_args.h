// Reading string arguments from the ArgBlock and storing string results,
// shared by the string and item-list commands.
#pragma once
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "interp/args.h"
#include "interp/variables.h"

namespace qrn {

constexpr int kNotEnoughMemory = 44;
constexpr int kCannotReallocateString = 45;

// A string argument fills two slots: its text, then its length.
inline std::string_view argTextView(int slot) {
  return {argText(slot), static_cast<size_t>(argInt(slot + 1))};
}

inline std::string_view variableText(const StringVariable* v) {
  return {v->text, static_cast<size_t>(stringLength(v))};
}

// Results longer than this are refused as out of memory before they are built.
constexpr uint64_t kMaxTextLength = 0x7FFFFFF0u;

// Runs `build(*out)` to make a result text of at most `length` bytes; false
// when that length is refused or the text cannot be allocated, so the
// caller reports its memory message instead of the process ending.
template <typename Build>
bool buildText(uint64_t length, std::string* out, Build&& build) {
  if (length > kMaxTextLength) return false;
  try {
    out->reserve(static_cast<size_t>(length));
    build(*out);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// Gives `v` the new text; when it cannot be resized records message
// `failureMessage` (44 or 45, as the command states) and returns false.
bool storeText(StringVariable* v, std::string_view text, int failureMessage);

// The same for a result that may be refused before it was built.
bool storeBuiltText(StringVariable* v, bool built, const std::string& text, int failureMessage);

}  // namespace qrn
