// FLOAT, INT, FPVAL and FPSTR: conversions between integers, floats and text.
#pragma once
#include <cstdint>

#include "interp/commands.h"

namespace qrn {

// INT's rule: truncation toward zero to 64 bits, of which the low 32 bits
// are kept; NaNs and values beyond 64 bits give 0, as the processor's
// conversion does.
int32_t truncatedLow32(double x);

CommandSet conversionCommands();

}  // namespace qrn
