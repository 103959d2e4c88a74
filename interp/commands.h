// Command rows and the command tables.
//
// How a subsystem declares its commands: next to its handlers it defines one
// array of rows and a function that returns it as a CommandSet, and adds
// that function to the list in interp/command_sets.cpp (portable code) or
// hands it to installCommandTables() (the Win32 shell's own subsystems):
//
//   namespace {
//   constexpr ArgElement kLenArgs[] = {kOpen, kString, kComma, kNumVariable, kClose, kEnd};
//   int lenCommand() { argNumVar(2)->value = argInt(1); return 1; }
//   constexpr CommandRow kRows[] = {
//       {"LEN", CommandTable::kMain, kLenArgs, lenCommand, kNoFacts},
//   };
//   }  // namespace
//   CommandSet stringCommands() { return commandSet("strings", kRows); }
//
// A handler takes no arguments and returns non-zero for success.  On
// failure it records a message (recordError / recordErrorMessage); a failure
// without a message is reported as "Syntax error." at the keyword.
// Main-table handlers read the ArgBlock filled from their descriptor;
// special-table handlers (descriptor null) read their own text from the
// cursor, which stands just after the keyword.
//
// Everything known about a command lives in its row: the tables, the
// check-only mode and the generated reference all read the same rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interp/args.h"

namespace qrn {

using CommandHandler = int (*)();

enum class CommandTable : uint8_t { kMain, kSpecial };

// Facts about a command, as bits.
enum CommandFacts : uint32_t {
  kNoFacts = 0,
  // Reaches outside the interpreter (files, registry, processes, devices,
  // other windows): a safe host runs such commands as no-ops.
  kOutsideEffects = 1u << 0,
  // Shows a window or dialog of its own and waits for the user.
  kInteractive = 1u << 1,
  // A special command whose success leaves the dispatch loop so the
  // window's message loop can run (WAITINPUT).
  kLeavesLoop = 1u << 2,
};

struct CommandRow {
  const char* keyword;            // upper case
  CommandTable table;
  const ArgElement* descriptor;   // main table only; null for special rows
  CommandHandler handler;
  uint32_t facts;
};

struct CommandSet {
  const char* subsystem;
  const CommandRow* rows;
  size_t count;
};

template <size_t N>
constexpr CommandSet commandSet(const char* subsystem, const CommandRow (&rows)[N]) {
  return {subsystem, rows, N};
}

// The sets of the portable core, in interp/command_sets.cpp.
std::vector<CommandSet> portableCommandSets();

// Builds the main and special tables from the portable sets plus
// `platformSets`, sorted in word-comparison order, and indexes them.
// False, with *problem naming the keyword, on a duplicate keyword (also
// across the two tables and with END, QUIT and STOP), a main row without
// a descriptor, a special row with one, or a descriptor that would overrun
// the ArgBlock.  The tables stay as they were then.
bool installCommandTables(const std::vector<CommandSet>& platformSets, std::string* problem);

// The installed tables, sorted.
const std::vector<CommandRow>& mainTable();
const std::vector<CommandRow>& specialTable();

// The command counts QRNCMDS reports: those of the complete language.
constexpr int32_t kMainCommandCount = 481;
constexpr int32_t kSpecialCommandCount = 47;

// Table search by halving: the row index with the cursor past the word
// (passIdentifier), or -1 with the cursor unchanged and message 69 at it.
int searchTable(const CommandRow* rows, int count);

// END, QUIT and STOP.
bool isEndWord(const char* word);

// Where the word at `word` is found: the same answers as the searches in
// dispatch order (end table, special table, main table), from an index.
struct KeywordHit {
  enum Kind : uint8_t { kNone, kEnd, kSpecial, kMain } kind;
  const CommandRow* row;
};
KeywordHit lookupKeyword(const char* word);

// Runs commands that have outside effects as no-ops after reading their
// arguments (the fuzzer and the check-only mode).
extern bool safeCommandMode;

}  // namespace qrn
