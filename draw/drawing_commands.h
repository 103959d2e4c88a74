// The commands that set the drawing state: pens, brushes, fonts, colours,
// background, raster operation, draw mode, coordinate and mapping modes,
// text spacing, cursor, caption and show state, repaint requests.
#pragma once
#include <windows.h>

#include "draw/drawing_state.h"
#include "interp/commands.h"

namespace qrn {

// The draw modes by name: SETDRAWMODE, and SETDRAWMOUSE for its surfaces.
inline constexpr KeywordEntry kDrawModeKeywords[] = {{"DISABLE", kDrawDisable},
                                                     {"FOREGND", kDrawForeground},
                                                     {"BACKGND", kDrawBackground},
                                                     {"BOTH", kDrawBoth},
                                                     {nullptr, 0}};

// Pens, brushes and fonts.
CommandSet drawingObjectCommands();
// Everything else of the drawing state.
CommandSet drawingStateCommands();

// Where USEBRUSHPATTERN gets its bitmap: the packed device-independent
// bitmap of the image-list entry of that name, loading the file into a new
// entry when there is none.  Null, with the loader's message recorded, when
// that fails.  The image list installs its source; until one is installed
// the command fails with "Unable to open bitmap file, or file not found.".
using PatternBitmapSource = const BITMAPINFO* (*)(const char* name);
void setPatternBitmapSource(PatternBitmapSource source);

}  // namespace qrn
