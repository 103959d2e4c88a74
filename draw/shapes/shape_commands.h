// Elementary figures: point markers, lines, flood fills, arcs, chords,
// pies, ellipses, rectangles, the background fill, and the figures given
// as point lists (DRAWPOLYGON, DRAWPOLYLINE, DRAWPOLYCURVE).
#pragma once
#include "interp/commands.h"

namespace qrn {

CommandSet shapeCommands();
CommandSet pointListCommands();

}  // namespace qrn
