// SETVECDRAWPARAMS and the commands that draw vector files.
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet vectorCommands();

}  // namespace qrn
