#include "draw/vector/vector_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qrn {

VectorParams vectorParams = kInitialVectorParams;

namespace {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a line's second number starts: after its leading digits and the
// one character that follows them.
const char* secondNumberStart(const char* line) {
  while (isDigit(*line)) ++line;
  return *line ? line + 1 : line;
}

// The line after the one at `line`; null when none follows.
const char* nextLine(const char* line) {
  const char* feed = std::strchr(line, '\n');
  if (!feed || !feed[1]) return nullptr;
  return feed + 1;
}

// The next record's header: the second character after the line feed that
// ends the record's last line; null at the end of the text.
const char* nextHeader(const char* lastLine) {
  const char* line = nextLine(lastLine);
  if (!line || !line[1]) return nullptr;
  return line + 1;
}

int32_t truncateToPixel(float value) {
  if (!(value > -2147483520.0f)) return INT32_MIN;  // NaN lands here too
  if (!(value < 2147483520.0f)) return INT32_MAX;
  return int32_t(value);
}

VectorPixel readPixel(const char* line, const VectorParams& params) {
  float fx = float(std::atof(line));
  float fy = float(std::atof(secondNumberStart(line)));
  return {truncateToPixel(fx * params.xScale + params.xOffset), truncateToPixel(fy * params.yScale + params.yOffset)};
}

bool insideClip(const VectorParams& params, VectorPixel p) {
  return p.x >= params.clipLeft && p.x < params.clipRight && p.y >= params.clipTop && p.y < params.clipBottom;
}

// A label runs to the end of its line, at most kMaxVectorLabelLength bytes.
std::string readLabel(const char* line) {
  size_t length = std::strcspn(line, "\r\n");
  if (length > kMaxVectorLabelLength) length = kMaxVectorLabelLength;
  return std::string(line, length);
}

struct RecordReading {
  const char* lastLine;  // null: the text ended inside the record
  VectorFigure figure;
  bool drawn;
};

RecordReading readSingle(const char* header, VectorKind kind, const VectorParams& params) {
  RecordReading r = {nextLine(header), {}, false};
  if (!r.lastLine) return r;
  VectorPixel pixel = readPixel(r.lastLine, params);
  if (kind == VectorKind::kLabels) {
    r.lastLine = nextLine(r.lastLine);
    if (!r.lastLine) return r;
    r.figure.label = readLabel(r.lastLine);
  }
  r.drawn = insideClip(params, pixel);
  r.figure.pixels.push_back(pixel);
  return r;
}

RecordReading readPath(const char* header, int32_t count, VectorKind kind, const VectorParams& params) {
  RecordReading r = {header, {}, true};
  for (int32_t i = 0; i < count; ++i) {
    r.lastLine = nextLine(r.lastLine);
    if (!r.lastLine) return r;
    r.figure.pixels.push_back(readPixel(r.lastLine, params));
  }
  if (kind == VectorKind::kPolygons && !r.figure.pixels.empty()) r.figure.pixels.pop_back();
  return r;
}

}  // namespace

std::vector<VectorFigure> readVectorFigures(const char* text, VectorKind kind, const VectorParams& params) {
  std::vector<VectorFigure> figures;
  const char* header = text;
  while (header && *header) {
    int32_t first = std::atoi(header);
    int32_t count = std::atoi(secondNumberStart(header));
    if (first == 0 && count == 0) break;
    bool single = kind == VectorKind::kPoints || kind == VectorKind::kLabels;
    RecordReading r = single ? readSingle(header, kind, params) : readPath(header, count, kind, params);
    if (!r.lastLine) break;
    if (r.drawn) figures.push_back(std::move(r.figure));
    header = nextHeader(r.lastLine);
  }
  return figures;
}

}  // namespace qrn
