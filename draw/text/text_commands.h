// Text and numbers: plain at a point, in a rectangle, with a drop shadow,
// in the status-bar style, and floating-point numbers.
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet textCommands();

}  // namespace qrn
