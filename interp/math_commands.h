// The mathematical functions (ACOS ... POW) and the statistics commands
// AVERAGE, MAX and MIN.  Arithmetic is done in double precision and stored
// as 32-bit floats; domain errors give NaN or infinities, never a message.
#pragma once
#include "interp/commands.h"

namespace qrn {

// POW's rule: the exact powers 0.5, 2 and 3 by square root and products.
double powerOf(double base, double power);

CommandSet mathCommands();
CommandSet statisticsCommands();

}  // namespace qrn
