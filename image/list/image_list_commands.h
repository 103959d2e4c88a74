// The commands that load, list, name, copy, create and free the images of
// the ImageList, read and set their pixels, and choose how loads build their
// palettes.
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet imageListCommands();

}  // namespace qrn
