// ITEMCOUNT, ITEMEXTRACT, ITEMINSERT, ITEMLOCATE and ITEMREMOVE.
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet itemCommands();

}  // namespace qrn
