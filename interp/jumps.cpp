/*
 * Carries out GOTO, GOSUB and RETURN by moving scriptCursor within the script text. GOSUB pushes
 * the resume position on a linked stack whose entries each live in their own locked memory block;
 * RETURN pops one, and freeReturnStack drops whatever is left.
 */
#include "interp/jumps.h"

#include "interp/args.h"
#include "interp/script.h"
#include "shell/errors.h"

namespace qrn {

namespace {
// Static sentinel with no block: reaching it means empty, so it must not be passed to memFree.
ReturnEntry returnStackBottom = {nullptr, nullptr, nullptr};
}

ReturnEntry* returnStackTop = &returnStackBottom;

bool returnStackEmpty() { return returnStackTop == &returnStackBottom; }

void freeReturnStack() {
  while (!returnStackEmpty()) {
    ReturnEntry* entry = returnStackTop;
    // Unlinked first, because the entry lies inside the block about to be freed.
    returnStackTop = entry->below;
    host().memUnlock(entry->block);
    host().memFree(entry->block);
  }
}

namespace {

constexpr ArgElement kLabelArgs[] = {kLabel, kEnd};
constexpr ArgElement kNoArgs[] = {kEnd};

int gotoCommand() {
  scriptCursor = argLabel(0)->position;
  return 1;
}

// The parser has left the cursor after the label and what follows it.
int gosubCommand() {
  MemHandle block = host().memAlloc(sizeof(ReturnEntry));
  if (!block) {
    recordErrorMessage(44);
    return 0;
  }
  auto* entry = static_cast<ReturnEntry*>(host().memLock(block));
  if (!entry) {
    host().memFree(block);
    recordErrorMessage(44);
    return 0;
  }
  *entry = {scriptCursor, block, returnStackTop};
  // From here the stack owns the block; the failure paths above leave the stack and the cursor
  // unchanged.
  returnStackTop = entry;
  scriptCursor = argLabel(0)->position;
  return 1;
}

int returnCommand() {
  if (returnStackEmpty()) {
    recordErrorMessage(58);
    return 0;
  }
  ReturnEntry* entry = returnStackTop;
  scriptCursor = entry->position;
  returnStackTop = entry->below;
  host().memUnlock(entry->block);
  host().memFree(entry->block);
  return 1;
}

constexpr CommandRow kRows[] = {
    {"GOTO", CommandTable::kMain, kLabelArgs, gotoCommand, kNoFacts},
    {"GOSUB", CommandTable::kMain, kLabelArgs, gosubCommand, kNoFacts},
    {"RETURN", CommandTable::kMain, kNoArgs, returnCommand, kNoFacts},
};

}  // namespace

CommandSet jumpCommands() { return commandSet("jumps", kRows); }

}  // namespace qrn
