// Compound figures: grids, shaded and gradient-filled rectangles, caption
// and frame-control pictures, inverted, focus and edge rectangles,
// triangles, icons, the pixel probe, animated rectangles and the restoring
// of a window region from the BackingBitmap.
#pragma once
#include <windows.h>

#include "interp/commands.h"

namespace qrn {

CommandSet compositeCommands();
CommandSet iconCommands();

// The icon names of DRAWICON (shared with the dialog boxes' icon list):
// ICON01 to ICON19, QRNHISTOGRAM and QRNTOOLBAR from the program's
// resources, the system icons, and NOICON = 0.
extern const KeywordEntry kIconKeywords[];
// The icon a value of that list stands for; null for NOICON and for a
// resource the program lacks.  Shared icons: destroying them is harmless.
HICON loadListedIcon(int32_t value);

}  // namespace qrn
