// A hashed index of words (keywords, variable names) that gives the same
// answers as comparing the word with every entry: the hash folds ASCII
// letter case exactly as the word comparison does, and every hit is
// confirmed with that comparison.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interp/script.h"

namespace qrn {

// FNV-1a over the word's bytes with letters folded to lower case; '$' is a
// word byte when DollarInWord (string variable names).
constexpr uint32_t kWordHashBasis = 2166136261u;
inline uint32_t hashStep(uint32_t h, char c) { return (h ^ uint8_t(c | 0x20)) * 16777619u; }

template <bool DollarInWord = false>
inline uint32_t hashWord(const char* p) {
  uint32_t h = kWordHashBasis;
  for (;; ++p) {
    char c = *p;
    if (!(isIdentByte(c) || (DollarInWord && c == '$'))) return h;
    h = hashStep(h, c);
  }
}

// Open addressing over (hash, entry) pairs; Entry is any type whose name the
// caller's comparison can reach.  Entries are never removed one by one:
// clear() and insert again.
template <class Entry>
class WordIndex {
 public:
  template <class Equal>
  Entry* find(uint32_t hash, Equal equal) const {
    if (slots_.empty()) return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.entry) return nullptr;
      if (s.hash == hash && equal(s.entry)) return s.entry;
    }
  }

  void insert(uint32_t hash, Entry* entry) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    place(hash, entry);
    ++used_;
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    uint32_t hash;
    Entry* entry;
  };

  void place(uint32_t hash, Entry* entry) {
    size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = {hash, entry};
  }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, nullptr});
    for (const Slot& s : old)
      if (s.entry) place(s.hash, s.entry);
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace qrn
