/*
 * Collects the command rows of the portable and platform sets, checks them, and keeps them in two
 * sorted tables with a hash index on top. installCommandTables() has to succeed before a lookup
 * can find any command. After that a word can be found by hash through lookupKeyword(), or by
 * binary search at the script cursor through searchTable(). The index points into the stored rows,
 * so tables and index are replaced together.
 */
#include "interp/commands.h"

#include <algorithm>

#include "interp/word_index.h"
#include "shell/errors.h"

namespace qrn {

bool safeCommandMode = false;

namespace {

const char* const kEndWords[] = {"END", "QUIT", "STOP"};

// A function-local static is constructed on first use, so the vector exists even if it is asked
// for during static initialisation.
std::vector<CommandRow>& mainRows() {
  static std::vector<CommandRow> rows;
  return rows;
}
std::vector<CommandRow>& specialRows() {
  static std::vector<CommandRow> rows;
  return rows;
}

// One index over the three tables; a keyword is in at most one of them.
struct IndexedWord {
  const char* keyword;
  KeywordHit hit;
};
std::vector<IndexedWord>& indexedWords() {
  static std::vector<IndexedWord> words;
  return words;
}
WordIndex<const IndexedWord> keywordIndexTable;
inline WordIndex<const IndexedWord>& keywordIndex() { return keywordIndexTable; }

// searchTable() depends on this order, so the comparison at the cursor must rank words the same
// way as compareWords().
bool rowsInOrder(const CommandRow& a, const CommandRow& b) { return compareWords(a.keyword, b.keyword) < 0; }

std::string checkRow(const CommandRow& row) {
  std::string name = row.keyword ? row.keyword : "(null)";
  if (!row.keyword || !isIdentStartByte(row.keyword[0])) return "bad keyword " + name;
  if (!row.handler) return name + " has no handler";
  if (row.table == CommandTable::kMain && !row.descriptor) return name + " is a main command without a descriptor";
  if (row.table == CommandTable::kSpecial && row.descriptor) return name + " is a special command with a descriptor";
  if (row.descriptor && descriptorSlots(row.descriptor) > kArgBlockSlots) return name + " overruns the argument block";
  // End words get index entries of their own in buildIndex(), so a command with the same name
  // would clash with them.
  for (const char* end : kEndWords)
    if (compareWords(row.keyword, end) == 0) return name + " is an end word";
  return std::string();
}

// Sorted rows must differ pairwise from their neighbours.
std::string firstDuplicate(const std::vector<CommandRow>& sorted) {
  for (size_t i = 1; i < sorted.size(); ++i)
    if (compareWords(sorted[i - 1].keyword, sorted[i].keyword) == 0) return sorted[i].keyword;
  return std::string();
}

void buildIndex() {
  auto& words = indexedWords();
  words.clear();
  for (const char* end : kEndWords) words.push_back({end, {KeywordHit::kEnd, nullptr}});
  for (const CommandRow& row : specialRows()) words.push_back({row.keyword, {KeywordHit::kSpecial, &row}});
  for (const CommandRow& row : mainRows()) words.push_back({row.keyword, {KeywordHit::kMain, &row}});
  auto& index = keywordIndex();
  index.clear();
  // A separate pass, because the index stores addresses of the elements and a push_back() that
  // reallocates would leave them dangling.
  for (const IndexedWord& w : words) index.insert(hashWord(w.keyword), &w);
}

}  // namespace

// Everything is checked on local copies first, so a failure leaves the installed tables and index
// as they were. *problem is written only on failure and describes the first fault found.
bool installCommandTables(const std::vector<CommandSet>& platformSets, std::string* problem) {
  std::vector<CommandSet> sets = portableCommandSets();
  sets.insert(sets.end(), platformSets.begin(), platformSets.end());
  std::vector<CommandRow> main, special;
  for (const CommandSet& set : sets) {
    for (size_t i = 0; i < set.count; ++i) {
      const CommandRow& row = set.rows[i];
      std::string fault = checkRow(row);
      if (!fault.empty()) {
        *problem = std::string(set.subsystem) + ": " + fault;
        return false;
      }
      (row.table == CommandTable::kMain ? main : special).push_back(row);
    }
  }
  std::sort(main.begin(), main.end(), rowsInOrder);
  std::sort(special.begin(), special.end(), rowsInOrder);
  // Main and special rows are merged for this check because a keyword may not occur in both tables
  // either.
  std::vector<CommandRow> all = main;
  all.insert(all.end(), special.begin(), special.end());
  // Stable, so a duplicate is reported by the name of the later row.
  std::stable_sort(all.begin(), all.end(), rowsInOrder);
  std::string duplicate = firstDuplicate(all);
  if (!duplicate.empty()) {
    *problem = "duplicate keyword " + duplicate;
    return false;
  }
  mainRows() = std::move(main);
  specialRows() = std::move(special);
  buildIndex();
  return true;
}

const std::vector<CommandRow>& mainTable() { return mainRows(); }
const std::vector<CommandRow>& specialTable() { return specialRows(); }

int searchTable(const CommandRow* rows, int count) {
  int low = 0, high = count - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int order = compareWordAtCursor(rows[middle].keyword);
    if (order < 0) {
      high = middle - 1;
    } else if (order > 0) {
      low = middle + 1;
    } else {
      passIdentifier();
      return middle;
    }
  }
  recordError(69, scriptCursor);
  return -1;
}

bool isEndWord(const char* word) {
  for (const char* end : kEndWords)
    if (compareWords(word, end) == 0) return true;
  return false;
}

// The hash only narrows the search and compareWords() decides, so a collision cannot return the
// wrong command. End words and unknown words both carry a null row, so test the kind before using
// it; other row pointers last until the next successful install.
KeywordHit lookupKeyword(const char* word) {
  const IndexedWord* found =
      keywordIndex().find(hashWord(word), [word](const IndexedWord* w) { return compareWords(word, w->keyword) == 0; });
  return found ? found->hit : KeywordHit{KeywordHit::kNone, nullptr};
}

}  // namespace qrn
