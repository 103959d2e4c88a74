// The interpreter's own commands: SET, QRNCMDS, FREEVAR, FREEVARALL and the
// commands whose arguments are read and then ignored.
#pragma once
#include "interp/commands.h"

namespace qrn {
CommandSet languageCommands();
}
