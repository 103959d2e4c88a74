// Continuing the script from the window procedure.
#pragma once

#include "interp/script.h"

namespace qrn {

// Runs the dispatch loop from the ScriptCursor.
void runScript();
// Puts the cursor on a label's position and runs the script.
void resumeAt(char* labelPosition);
// The label whose name is the identifier at the start of `text` (letters,
// digits and underscores up to the first other byte), or null.  The text
// is only read and need not lie in the ScriptBuffer.
LabelEntry* labelNamedBy(const char* text);

}  // namespace qrn
