// GOTO, GOSUB and RETURN with the return stack of GOSUB.
#pragma once
#include "interp/commands.h"

namespace qrn {

struct ReturnEntry {
  char* position;       // where RETURN resumes
  MemHandle block;      // this entry's own memory block (none for the bottom)
  ReturnEntry* below;
};

// The top of the return stack; the stack is empty when it is the bottom.
extern ReturnEntry* returnStackTop;
bool returnStackEmpty();
void freeReturnStack();

CommandSet jumpCommands();

}  // namespace qrn
