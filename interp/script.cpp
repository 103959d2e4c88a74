/*
 * Supplies the reading operations that work at scriptCursor, the byte tables behind them and the
 * label table. Labels are held twice: a linked list that owns the memory blocks, and a hash index
 * from lower-cased names to list entries. appendLabel and freeLabelTable must therefore keep both
 * in step.
 */
#include "interp/script.h"

#include <array>
#include <unordered_map>
#include <utility>
#include <string>

#include "shell/errors.h"

namespace qrn {

char* scriptBuffer = nullptr;
size_t scriptBufferSize = 0;
char* scriptCursor = nullptr;

// Expects the cursor on '{'. The test comes after the step so that the first brace can raise the
// depth to 1: "{a{b}c}" runs through 1, 2, 1, 0 and stops after the last brace.
bool skipComment() {
  char* opening = scriptCursor;
  int depth = 0;
  do {
    char c = *scriptCursor;
    if (c == kEndMarker) {
      recordError(26, opening);
      return false;
    }
    if (c == '{') ++depth;
    if (c == '}') --depth;
    ++scriptCursor;
  } while (depth > 0);
  return true;
}

// Loops because blanks or another comment may follow a comment; the end marker is neither, so it
// stops the loop.
bool skipBlanksAndCommentsFrom() {
  for (;;) {
    while (isBlank()) ++scriptCursor;
    if (*scriptCursor != '{') return true;
    if (!skipComment()) return false;
  }
}

namespace {
// Line breaks are both blank and line end, but the end marker is only a line end, so skipping
// blanks cannot run past it. Digits may continue an identifier but not start one.
constexpr uint8_t classOf(int c) {
  uint8_t bits = 0;
  if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '|') bits |= kBlankBit;
  if (c == '\n' || c == '\r' || c == kEndMarker) bits |= kLineEndBit;
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (letter || c == '_') bits |= kIdentStartBit | kIdentBit;
  if (c >= '0' && c <= '9') bits |= kIdentBit;
  return bits;
}
template <size_t... I>
constexpr std::array<uint8_t, 256> classTable(std::index_sequence<I...>) {
  return {classOf(int(I))...};
}
}  // namespace

const std::array<uint8_t, 256> kCharClass = classTable(std::make_index_sequence<256>());

namespace {

bool expectByte(char c) {
  if (*scriptCursor != c) {
    recordError(69, scriptCursor);
    return false;
  }
  ++scriptCursor;
  return true;
}

}  // namespace

bool expectOpen() { return expectByte('('); }
bool expectClose() { return expectByte(')'); }
bool expectComma() { return expectByte(','); }

namespace {
// Keys are 1 for '_', 2-11 for digits, 12-37 for letters and 64 for '$'. 'b' and 'B' both give 13,
// which makes comparisons ignore case.
constexpr uint8_t wordKeyOf(int c, bool dollarInWord) {
  if (c == '_') return 1;
  if (c >= '0' && c <= '9') return uint8_t(2 + (c - '0'));
  if (c >= 'a' && c <= 'z') return uint8_t(12 + (c - 'a'));
  if (c >= 'A' && c <= 'Z') return uint8_t(12 + (c - 'A'));
  if (c == '$' && dollarInWord) return 64;
  return 0;
}
template <bool DollarInWord, size_t... I>
constexpr std::array<uint8_t, 256> wordKeyTable(std::index_sequence<I...>) {
  return {wordKeyOf(int(I), DollarInWord)...};
}
}  // namespace

const std::array<uint8_t, 256> kWordKeys = wordKeyTable<false>(std::make_index_sequence<256>());
const std::array<uint8_t, 256> kStringNameKeys = wordKeyTable<true>(std::make_index_sequence<256>());

namespace {
bool sigilAfterWord(char sigil) {
  while (isIdentByte(*scriptCursor)) ++scriptCursor;
  if (*scriptCursor != sigil) return false;
  ++scriptCursor;
  return true;
}
}  // namespace

bool stringVarSigil() { return sigilAfterWord('$'); }
bool floatVarSigil() { return sigilAfterWord('&'); }

bool labelDefinition() {
  // The carriage return at byte 0 lets a label on the script's first line pass this test; the
  // check against scriptBuffer keeps the look-back inside the buffer.
  if (!isIdentifierStart() || scriptCursor == scriptBuffer || !isLineEndByte(scriptCursor[-1])) return false;
  passIdentifier();
  if (*scriptCursor != ':') return false;
  ++scriptCursor;
  return true;
}

int readStringLiteral(char** text) {
  recordError(69, scriptCursor);
  if (*scriptCursor != '"') return -1;
  char* p = scriptCursor + 1;
  int length = 0;
  for (;; ++p, ++length) {
    // A literal read before already ends in a zero instead of a quote, so reading it again gives
    // the same result: "ab" returns 2 both times.
    if (*p == 0) break;
    if (*p == '"') {
      *p = 0;
      break;
    }
    if (*p == kEndMarker) return -1;
  }
  *text = scriptCursor + 1;
  scriptCursor = p + 1;
  return length;
}

// --- Label table --------------------------------------------------------

LabelEntry labelTable = {nullptr, nullptr, nullptr};

namespace {

// Lower-cased label name -> first definition.  Gives the same answer as a
// walk from the first entry, without the walk.
std::unordered_map<std::string, LabelEntry*>& labelIndex() {
  static std::unordered_map<std::string, LabelEntry*> index;
  return index;
}

// Stops at the first byte outside the word, so "Loop:" in a definition and "LOOP" in a jump both
// become "loop".
std::string labelKey(const char* word) {
  std::string key;
  for (const char* p = word; isIdentByte(*p); ++p) key += char(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
  return key;
}

// The empty last entry, to which the next definition is written.
LabelEntry* labelTail = &labelTable;

}  // namespace

LabelEntry* findLabel() {
  auto& index = labelIndex();
  auto it = index.find(labelKey(scriptCursor));
  return it == index.end() ? nullptr : it->second;
}

// The definition goes into the current empty tail, and the new block becomes the next empty tail.
// Allocation comes first, so a failure leaves the table as it was.
bool appendLabel() {
  LabelEntry* last = labelTail;
  MemHandle block = host().memAlloc(sizeof(LabelEntry));
  if (!block) return false;
  auto* fresh = static_cast<LabelEntry*>(host().memLock(block));
  if (!fresh) {
    host().memFree(block);
    return false;
  }
  *fresh = {nullptr, block, nullptr};
  last->position = scriptCursor;
  last->next = fresh;
  // emplace keeps an existing key, so a repeated label joins the list but lookups still find the
  // first definition.
  labelIndex().emplace(labelKey(scriptCursor), last);
  labelTail = fresh;
  return true;
}

void freeLabelTable() {
  // Starts at the second entry because the first is static and has no block.
  LabelEntry* entry = labelTable.next;
  while (entry) {
    // Both fields are read before the block that holds them is freed.
    LabelEntry* next = entry->next;
    MemHandle block = entry->block;
    host().memUnlock(block);
    host().memFree(block);
    entry = next;
  }
  labelTable = {nullptr, nullptr, nullptr};
  labelTail = &labelTable;
  labelIndex().clear();
}

}  // namespace qrn
