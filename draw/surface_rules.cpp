/*
 * Turns a rule, the draw mode and the raster operation into an ordered list of device contexts,
 * reading the shared state afresh on each call.
 */
#include "draw/surface_rules.h"

#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"

namespace qrn {

SurfaceChoice chooseSurfaces(SurfaceRule rule) {
  HDC window = drawSurfaces.windowDC;
  HDC backing = drawSurfaces.backingDC;
  bool copying = drawingState.rasterOperation == SRCCOPY;
  int32_t mode = drawingState.drawMode;
  SurfaceChoice choice = {{nullptr, nullptr}, 0};
  // No rule adds more than twice, which is all the array holds; the order of the calls is the
  // drawing order.
  auto add = [&choice](HDC dc) { choice.surfaces[choice.count++] = dc; };
  switch (rule) {
    case SurfaceRule::kRuleA:
      add(window);
      if (copying) add(backing);
      break;
    case SurfaceRule::kRuleB:
    case SurfaceRule::kRuleBAnyRaster:
      if (drawModeHasWindow(mode)) add(window);
      if (drawModeHasBacking(mode) && (copying || rule == SurfaceRule::kRuleBAnyRaster)) add(backing);
      break;
    case SurfaceRule::kRuleC:
      add(backing);
      if (copying) add(window);
      break;
  }
  return choice;
}

}  // namespace qrn
