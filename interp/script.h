// The script text and the reading operations the whole interpreter parses
// with.  The script is never translated: it stays in the ScriptBuffer for the
// whole run and one process-wide cursor says what is read next.  Each
// operation works at the cursor and moves it over what it accepts.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "interp/host.h"

namespace qrn {

constexpr char kEndMarker = 26;

// Byte 0 is a carriage return, then the script's bytes, then the end marker.
// The pre-scan closes every string literal in place with a zero byte.
extern char* scriptBuffer;
extern size_t scriptBufferSize;  // including the leading CR and the end marker
extern char* scriptCursor;

// --- Character classes --------------------------------------------------
// One table lookup per byte: the classes are tested on every byte read.
enum CharClassBit : uint8_t { kBlankBit = 1, kLineEndBit = 2, kIdentStartBit = 4, kIdentBit = 8 };
extern const std::array<uint8_t, 256> kCharClass;
inline bool hasClass(char c, uint8_t bit) { return (kCharClass[uint8_t(c)] & bit) != 0; }

inline bool isBlankByte(char c) { return hasClass(c, kBlankBit); }
inline bool isLineEndByte(char c) { return hasClass(c, kLineEndBit); }
inline bool isIdentStartByte(char c) { return hasClass(c, kIdentStartBit); }
inline bool isIdentByte(char c) { return hasClass(c, kIdentBit); }

inline bool isBlank() { return isBlankByte(*scriptCursor); }
inline bool isLineEnd() { return isLineEndByte(*scriptCursor); }
inline bool isIdentifierStart() { return isIdentStartByte(*scriptCursor); }

// --- Reading at the cursor ----------------------------------------------
// Blanks and nested { } comments; an unclosed comment fails with message 26
// at its opening brace.
bool skipComment();
bool skipBlanksAndCommentsFrom();  // the part after the first comment
// (The loops work on a local copy: a store through a char pointer could
// alias the global cursor, so the compiler would reload it every byte.)
inline bool skipBlanksAndComments() {
  char* p = scriptCursor;
  while (isBlankByte(*p)) ++p;
  scriptCursor = p;
  return *p != '{' || skipBlanksAndCommentsFrom();
}
// '(' ')' ',' : anything else fails with message 69 at the cursor.
bool expectOpen();
bool expectClose();
bool expectComma();

// Sort keys of word bytes: 0 ends the word (so a proper beginning sorts
// first), then '_', the digits and the letters without regard to case; in
// kStringNameKeys '$' counts as a word byte, after all the others.
extern const std::array<uint8_t, 256> kWordKeys;
extern const std::array<uint8_t, 256> kStringNameKeys;
inline int compareByKeys(const std::array<uint8_t, 256>& keys, const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ka = keys[uint8_t(*a)], kb = keys[uint8_t(*b)];
    if (ka != kb) return ka - kb;
    if (ka == 0) return 0;
  }
}

// Orders two words the way the command tables are sorted: case-insensitive,
// '_' before digits before letters, a proper prefix first.  Each argument
// may be followed by anything that is not an identifier character.
inline int compareWords(const char* a, const char* b) { return compareByKeys(kWordKeys, a, b); }
// As compareWords, with '$' counted as a word character on both sides.
inline int compareStringVarNames(const char* a, const char* b) { return compareByKeys(kStringNameKeys, a, b); }
inline int compareWordAtCursor(const char* keyword) { return compareWords(scriptCursor, keyword); }

// A word and its optional "[" or "[]" suffix; an empty word passes nothing.
inline void passIdentifier() {
  char* p = scriptCursor;
  while (isIdentByte(*p)) ++p;
  if (*p == '[') {
    ++p;
    if (*p == ']') ++p;
  }
  scriptCursor = p;
}
// After the word: true and past the sigil when it follows at once;
// otherwise false with the cursor after the word.
bool stringVarSigil();
bool floatVarSigil();
// A label definition: an identifier at the start of a line followed at once
// by ':'.  True with the cursor after the colon; otherwise the cursor is
// undefined and the caller restores it.
bool labelDefinition();
// A string literal at the cursor.  Returns its length and sets *text to its
// first byte (it ends at a zero byte); -1 when the cursor is not on '"' or
// the literal reaches the end marker.  Records message 69 at the start
// either way, so callers clear the message after a success.
int readStringLiteral(char** text);

// --- Label table --------------------------------------------------------
struct LabelEntry {
  char* position;      // first character of the label's name in the script
  MemHandle block;     // this entry's own memory block (none for the first)
  LabelEntry* next;    // null on the empty last entry
};

extern LabelEntry labelTable;  // first entry, static

// The first definition whose name equals the word at the cursor, or null.
LabelEntry* findLabel();
// Appends the word at the cursor as a definition; false when out of memory.
bool appendLabel();
void freeLabelTable();

}  // namespace qrn
