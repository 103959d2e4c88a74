// DEBUGMSGBOX: shows one value of any type in a message box.
#pragma once
#include <string>

#include "interp/commands.h"

namespace qrn {

CommandSet debugMessageBoxCommands();

// The text shown for a floating-point value: six digits after the point and
// no leading zero before it ("-12.250000", ".500000").
std::string debugFloatText(float value);

}  // namespace qrn
