// The Win32 image commands: drawing images into the window and the
// BackingBitmap, bitmap windows and their click bindings, drawing into an
// image, and saving rectangles of the window.
#pragma once
#include <cstdint>
#include <string>

#include "interp/commands.h"

namespace qrn {

CommandSet bitmapDrawingCommands();
CommandSet bitmapWindowCommands();
CommandSet drawIntoBitmapCommands();
CommandSet saveRectangleCommands();

// GETBMWZOOM's text: a blank, "[", the zoom with three decimals (no digit
// before the point below 1), ":1]"; empty for a zero zoom.
std::string formatZoom(float zoom);
// The same for the window with that number; empty when none is open.
std::string bitmapZoomText(int32_t number);

}  // namespace qrn
