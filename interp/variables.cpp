#include "interp/variables.h"

#include <cstring>

#include "interp/script.h"
#include "interp/word_index.h"
#include "shell/errors.h"

namespace qrn {

NumericVariable numericVariables = {nullptr, 0, nullptr, nullptr};
StringVariable stringVariables = {nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr};
FloatVariable floatVariables = {nullptr, 0.0f, nullptr, nullptr};

namespace {

// The empty last entry of each store, to which the next variable is written.
NumericVariable* numericTail = &numericVariables;
StringVariable* stringTail = &stringVariables;
FloatVariable* floatTail = &floatVariables;

WordIndex<NumericVariable> numericIndex;
WordIndex<StringVariable> stringIndex;
WordIndex<FloatVariable> floatIndex;

// A fresh empty entry in its own movable block.
template <class Entry>
Entry* allocateEntry() {
  MemHandle block = host().memAlloc(sizeof(Entry));
  if (!block) return nullptr;
  auto* entry = static_cast<Entry*>(host().memLock(block));
  if (!entry) {
    host().memFree(block);
    return nullptr;
  }
  *entry = Entry{};
  entry->block = block;
  return entry;
}

void freeBlock(MemHandle block) {
  if (!block) return;
  host().memUnlock(block);
  host().memFree(block);
}

// A text block of `length` + 1 bytes holding `bytes` and a zero.
char* allocateText(const char* bytes, size_t length, MemHandle* block) {
  if (length >= UINT32_MAX) return nullptr;
  *block = host().memAlloc(length + 1);
  if (!*block) return nullptr;
  char* text = static_cast<char*>(host().memLock(*block));
  if (!text) {
    host().memFree(*block);
    return nullptr;
  }
  if (length) std::memcpy(text, bytes, length);
  text[length] = 0;
  return text;
}

NumericVariable* findNumeric(uint32_t hash) {
  return numericIndex.find(hash, [](NumericVariable* v) { return compareWords(scriptCursor, v->name) == 0; });
}
StringVariable* findString(uint32_t hash) {
  return stringIndex.find(hash, [](StringVariable* v) { return compareStringVarNames(scriptCursor, v->name) == 0; });
}
FloatVariable* findFloat(uint32_t hash) {
  return floatIndex.find(hash, [](FloatVariable* v) { return compareWords(scriptCursor, v->name) == 0; });
}

// Fills the store's empty last entry with the name at the cursor and
// appends a new empty entry.  The empty entry's value is already zero.
template <class Entry>
Entry* appendVariable(Entry** tail, WordIndex<Entry>& index, uint32_t hash) {
  Entry* fresh = allocateEntry<Entry>();
  if (!fresh) return nullptr;
  Entry* v = *tail;
  v->name = scriptCursor;
  v->next = fresh;
  *tail = fresh;
  index.insert(hash, v);
  return v;
}

NumericVariable* createNumeric(uint32_t hash) { return appendVariable(&numericTail, numericIndex, hash); }
FloatVariable* createFloat(uint32_t hash) { return appendVariable(&floatTail, floatIndex, hash); }

StringVariable* createString(uint32_t hash) {
  MemHandle textBlock;
  char* text = allocateText("", 0, &textBlock);
  if (!text) return nullptr;
  StringVariable* v = appendVariable(&stringTail, stringIndex, hash);
  if (!v) {
    freeBlock(textBlock);
    return nullptr;
  }
  v->textBlock = textBlock;
  v->text = text;
  v->size = 1;
  v->next->previous = v;
  return v;
}

// The sigil after the word, then the optional bracket suffix.
void passNameWithSigil() {
  while (isIdentByte(*scriptCursor)) ++scriptCursor;
  ++scriptCursor;  // the sigil
  if (*scriptCursor == '[') {
    ++scriptCursor;
    if (*scriptCursor == ']') ++scriptCursor;
  }
}

// The byte after the word at the cursor.
char byteAfterWord() {
  const char* p = scriptCursor;
  while (isIdentByte(*p)) ++p;
  return *p;
}

void rebuildStringIndex() {
  stringIndex.clear();
  for (StringVariable* v = &stringVariables; v->next; v = v->next) stringIndex.insert(hashWord<true>(v->name), v);
}

}  // namespace

NumericVariable* readNumericVariable() {
  // The most frequent read of all: hash and measure the word in one pass.
  char* end = scriptCursor;
  uint32_t hash = kWordHashBasis;
  for (; isIdentByte(*end); ++end) hash = hashStep(hash, *end);
  NumericVariable* v = findNumeric(hash);
  if (!v) {
    if (!isIdentifierStart()) {
      recordError(69, scriptCursor);
      return nullptr;
    }
    v = createNumeric(hash);
    if (!v) {
      recordError(44, scriptCursor);
      return nullptr;
    }
  }
  scriptCursor = end;
  if (*scriptCursor == '[') {
    ++scriptCursor;
    if (*scriptCursor == ']') ++scriptCursor;
  }
  return v;
}

StringVariable* readStringVariable() {
  uint32_t hash = hashWord<true>(scriptCursor);
  StringVariable* v = findString(hash);
  if (!v) {
    if (!isIdentifierStart() || byteAfterWord() != '$') {
      recordError(69, scriptCursor);
      return nullptr;
    }
    v = createString(hash);
    if (!v) {
      recordError(44, scriptCursor);
      return nullptr;
    }
  }
  passNameWithSigil();
  return v;
}

FloatVariable* readFloatVariable() {
  if (!isIdentifierStart() || byteAfterWord() != '&') {
    recordError(69, scriptCursor);
    return nullptr;
  }
  uint32_t hash = hashWord(scriptCursor);
  FloatVariable* v = findFloat(hash);
  if (!v) {
    v = createFloat(hash);
    if (!v) {
      recordError(44, scriptCursor);
      return nullptr;
    }
  }
  passNameWithSigil();
  return v;
}

bool setStringValue(StringVariable* v, const char* bytes, size_t length) {
  MemHandle block;
  char* text = allocateText(bytes, length, &block);
  if (!text) return false;
  freeBlock(v->textBlock);
  v->textBlock = block;
  v->text = text;
  v->size = uint32_t(length + 1);
  return true;
}

void freeStringVariable(StringVariable* v) {
  freeBlock(v->textBlock);
  if (v != &stringVariables) {
    v->previous->next = v->next;
    v->next->previous = v->previous;
    freeBlock(v->block);
  } else {
    // The first entry is static: it takes over the second entry's contents.
    StringVariable* second = v->next;
    v->name = second->name;
    v->textBlock = second->textBlock;
    v->text = second->text;
    v->size = second->size;
    v->next = second->next;
    if (v->next) v->next->previous = v;
    if (second == stringTail) stringTail = v;
    freeBlock(second->block);
  }
  rebuildStringIndex();
}

void freeAllStringVariables() {
  StringVariable* v = &stringVariables;
  while (v->next) {
    StringVariable* next = v->next;
    freeBlock(v->textBlock);
    if (v != &stringVariables) freeBlock(v->block);
    v = next;
  }
  if (v != &stringVariables) freeBlock(v->block);  // the empty last entry
  stringVariables = StringVariable{};
  stringTail = &stringVariables;
  stringIndex.clear();
}

namespace {
// Frees every entry after the static first one and empties the store.
template <class Entry>
void freeSinglyLinked(Entry* first, Entry** tail) {
  Entry* v = first->next;
  while (v) {
    Entry* next = v->next;
    freeBlock(v->block);
    v = next;
  }
  *first = Entry{};
  *tail = first;
}
}  // namespace

void freeAllNumericVariables() {
  freeSinglyLinked(&numericVariables, &numericTail);
  numericIndex.clear();
}

void freeAllFloatVariables() {
  freeSinglyLinked(&floatVariables, &floatTail);
  floatIndex.clear();
}

}  // namespace qrn
