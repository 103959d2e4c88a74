// The image commands that hand the current image to one library operation
// and make its result the new current image, and AUTOPROGRESSBAR.
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet imageOperationCommands();

}  // namespace qrn
