// Which surfaces a drawing command draws on.  Every drawing command puts its
// drawing into one routine that takes a device context, and calls it through
// drawBySurfaceRule, once per chosen surface, in order, stopping at the
// first failure:
//
//   bool drawRectangle(HDC dc) { return Rectangle(dc, l, t, r, b) != 0; }
//   ...
//   return drawBySurfaceRule(SurfaceRule::kRuleA, [&](HDC dc) { return drawRectangle(dc); });
//
//   kRuleA           window; then backing if the raster operation is SRCCOPY
//   kRuleB           by the draw mode: window for FOREGND and BOTH; then
//                    backing for BACKGND and BOTH if the raster operation
//                    is SRCCOPY; DISABLE draws nothing and succeeds
//   kRuleBAnyRaster  as kRuleB, backing whatever the raster operation
//   kRuleC           backing; then window if the raster operation is SRCCOPY
#pragma once
#include <windows.h>

namespace qrn {

enum class SurfaceRule { kRuleA, kRuleB, kRuleBAnyRaster, kRuleC };

struct SurfaceChoice {
  HDC surfaces[2];
  int count;
};

// The contexts `rule` chooses now, in drawing order.
SurfaceChoice chooseSurfaces(SurfaceRule rule);

template <class DrawRoutine>
bool drawBySurfaceRule(SurfaceRule rule, DrawRoutine&& draw) {
  SurfaceChoice choice = chooseSurfaces(rule);
  for (int i = 0; i < choice.count; ++i)
    if (!draw(choice.surfaces[i])) return false;
  return true;
}

}  // namespace qrn
