/*
 * Binds the interpreter's own commands to their handlers through one row table. The kMain rows
 * carry an argument list that the parser has worked through before the handler runs, so handlers
 * fetch arguments by index. The kSpecial rows have none: SET does its own reading through
 * runAssignment, and SPLITSTR reads nothing.
 */
#include "interp/language_commands.h"

#include "interp/args.h"
#include "interp/variables.h"

namespace qrn {

namespace {

constexpr ArgElement kNoArgs[] = {kEnd};
constexpr ArgElement kTwoNumVarArgs[] = {kOpen, kNumVariable, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kStrVarArgs[] = {kOpen, kStrVariable, kClose, kEnd};
constexpr ArgElement kCmdLineArgArgs[] = {kComma, kNumber, kComma, kEnd};
// The entry with the null name ends the list.
constexpr KeywordEntry kWaitModes[] = {{"FOCUS", 1}, {"NULL", 0}, {nullptr, 0}};
constexpr ArgElement kSetWaitModeArgs[] = {kOpen, keywordArg(kWaitModes), kClose, kEnd};

int setCommand() { return runAssignment() ? 1 : 0; }

int qrncmdsCommand() {
  argNumVar(0)->value = kMainCommandCount;
  argNumVar(1)->value = kSpecialCommandCount;
  return 1;
}

// Removes the whole entry, not just its text; reading the name again through readStringVariable
// creates it anew with empty text.
int freevarCommand() {
  freeStringVariable(argStrVar(0));
  return 1;
}

int freevarallCommand() {
  freeAllStringVariables();
  return 1;
}

// Arguments read and validated by the parser, then ignored; or nothing
// read at all for the special rows.
int noOperation() { return 1; }

constexpr CommandRow kRows[] = {
    {"SET", CommandTable::kSpecial, nullptr, setCommand, kNoFacts},
    {"SPLITSTR", CommandTable::kSpecial, nullptr, noOperation, kNoFacts},
    {"QRNCMDS", CommandTable::kMain, kTwoNumVarArgs, qrncmdsCommand, kNoFacts},
    {"FREEVAR", CommandTable::kMain, kStrVarArgs, freevarCommand, kNoFacts},
    {"FREEVARALL", CommandTable::kMain, kNoArgs, freevarallCommand, kNoFacts},
    {"CMDLINEARG", CommandTable::kMain, kCmdLineArgArgs, noOperation, kNoFacts},
    {"SETWAITMODE", CommandTable::kMain, kSetWaitModeArgs, noOperation, kNoFacts},
};

}  // namespace

CommandSet languageCommands() { return commandSet("language", kRows); }

}  // namespace qrn
