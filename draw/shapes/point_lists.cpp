// DRAWPOLYGON, DRAWPOLYLINE and DRAWPOLYCURVE read their own point lists:
//   ( x , y , x , y { , x , y } )
// Each point is converted by the coordinate mode like any coordinate.  The
// polygon also takes its points without commas between them, and any
// number of points; the line and the curve take 2 to 32, the curve one
// start point and then three per Bezier segment.
#include <vector>

#include "draw/shapes/figure_drawing.h"
#include "draw/shapes/shape_commands.h"

namespace qrn {

namespace {

constexpr size_t kMaxPolylinePoints = 32;

enum class Separators { kAnyCommas, kOneComma };

bool skipBlanks() { return skipBlanksAndComments(); }

bool readPoint(std::vector<POINT>* points) {
  int32_t x, y;
  if (!readCoordinate(&x, &y)) return false;
  points->push_back({x, y});
  return true;
}

// Between two later points of a polygon: blanks and commas in any number.
bool skipPolygonSeparators() {
  for (;;) {
    if (!skipBlanks()) return false;
    if (*scriptCursor != ',') return true;
    ++scriptCursor;
  }
}

// Fails without a message of its own on "()" and on a single point; a bad
// number or a missing comma carries the reader's message.
bool readPointList(Separators separators, std::vector<POINT>* points) {
  if (!skipBlanks() || !expectOpen() || !skipBlanks()) return false;
  if (*scriptCursor == ')') return false;
  if (!readPoint(points) || !skipBlanks()) return false;
  if (*scriptCursor == ')') return false;
  if (!expectComma() || !skipBlanks() || !readPoint(points)) return false;
  for (;;) {
    if (!skipBlanks()) return false;
    if (*scriptCursor == ')') {
      ++scriptCursor;
      return true;
    }
    if (separators == Separators::kAnyCommas) {
      if (!skipPolygonSeparators() || !readPoint(points)) return false;
    } else {
      if (!expectComma() || !skipBlanks() || !readPoint(points)) return false;
    }
  }
}

int drawPolygonCommand() {
  std::vector<POINT> points;
  if (!readPointList(Separators::kAnyCommas, &points)) return 0;
  return drawOrReportNoMemory(SurfaceRule::kRuleB,
                              [&](HDC dc) { return Polygon(dc, points.data(), int(points.size())) != 0; });
}

int drawPolylineCommand() {
  std::vector<POINT> points;
  if (!readPointList(Separators::kOneComma, &points) || points.size() > kMaxPolylinePoints) return 0;
  return drawOrReportNoMemory(SurfaceRule::kRuleA,
                              [&](HDC dc) { return Polyline(dc, points.data(), int(points.size())) != 0; });
}

int drawPolycurveCommand() {
  std::vector<POINT> points;
  if (!readPointList(Separators::kOneComma, &points) || points.size() > kMaxPolylinePoints) return 0;
  if ((points.size() - 1) % 3 != 0) return 0;
  return drawOrReportNoMemory(SurfaceRule::kRuleA,
                              [&](HDC dc) { return PolyBezier(dc, points.data(), DWORD(points.size())) != 0; });
}

constexpr CommandRow kRows[] = {
    {"DRAWPOLYGON", CommandTable::kSpecial, nullptr, drawPolygonCommand, kNoFacts},
    {"DRAWPOLYLINE", CommandTable::kSpecial, nullptr, drawPolylineCommand, kNoFacts},
    {"DRAWPOLYCURVE", CommandTable::kSpecial, nullptr, drawPolycurveCommand, kNoFacts},
};

}  // namespace

CommandSet pointListCommands() { return commandSet("point lists", kRows); }

}  // namespace qrn
