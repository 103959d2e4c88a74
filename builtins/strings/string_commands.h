// UCASE ... STRREV, NEGATE and RANDOM: the string commands of the main table.
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet stringCommands();

}  // namespace qrn
