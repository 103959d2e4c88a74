// Vector drawing files: the text format that DRAWVECPOINT, DRAWVECLINE,
// DRAWVECPOLYGON and DRAWVECLABEL draw, and the parameters that map file
// coordinates to pixels.  Portable: reading a file's text into figures.
//
// A file is a sequence of records.  Each begins with a header line whose
// second number is the record's count n; a header "0 0" (or the end of the
// text) ends the file.  After the header:
//   points    one line with a coordinate pair
//   lines     n lines with a pair each; one polyline through them
//   polygons  the same; the last pair repeats the first and is left out
//   labels    one line with a pair, then one line with the label's text
// Lines end with a line feed (a carriage return before it is allowed).  The
// next header starts at the second character after the line feed that ends
// a record: every header but the first carries one leading character, a
// blank in the files written for this format, that is skipped unread.
// A label's text ends at the end of its line.
//
// Numbers: the first number of a line is read at its start; the second one
// after the run of digits that begins the line and the one separator after
// it (so "120 45" and "120,45" are both read, but the first number of a
// pair must be a plain run of digits).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qrn {

struct VectorParams {
  float xScale;
  float yScale;
  float xOffset;
  float yOffset;
  // Points and labels outside it are left out; left and top inclusive,
  // right and bottom exclusive.  Lines and polygons are not clipped.
  int32_t clipLeft, clipTop, clipRight, clipBottom;
};

// SETVECDRAWPARAMS; scales 1, offsets 0 and an empty clip rectangle at first.
extern VectorParams vectorParams;
constexpr VectorParams kInitialVectorParams = {1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0, 0};

enum class VectorKind { kPoints, kLines, kPolygons, kLabels };

struct VectorPixel {
  int32_t x, y;
};

// One figure to draw: a point (one pixel), a polyline or polygon, or a
// label at its pixel.
struct VectorFigure {
  std::vector<VectorPixel> pixels;
  std::string label;
};

// Labels longer than this are cut to it.
constexpr size_t kMaxVectorLabelLength = 127;

// The figures of a zero-terminated file text read as records of `kind`,
// mapped to pixels (x × scale + offset, truncated toward zero) and with
// points and labels outside the clip rectangle left out.
std::vector<VectorFigure> readVectorFigures(const char* text, VectorKind kind, const VectorParams& params);

}  // namespace qrn
