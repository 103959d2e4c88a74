// The command sets of the Win32 program's own subsystems, installed into
// the command tables at start-up next to the portable ones.
#pragma once
#include <vector>

#include "interp/commands.h"

namespace qrn {

std::vector<CommandSet> win32CommandSets();

}  // namespace qrn
