// Structured control flow: IF / ELSE / ENDIF, WHILE / ENDWHILE, FOR / NEXT,
// BREAK, and the recognised but unimplemented SWITCH / CASE / DEFAULT.
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet controlFlowCommands();
// No block open, no loop active (start-up and tests).
void resetControlFlow();

}  // namespace qrn
