// Vector files are read whole, then each chosen context draws the figures
// of the file: points as small boxes with the pen and brush, lines and
// polygons with Polyline and Polygon, labels with TextOutA in the current
// font.  A file that cannot be read leaves the result 0 and is no error.
#include <string>

#include "draw/shapes/figure_drawing.h"
#include "draw/vector/vector_commands.h"
#include "draw/vector/vector_file.h"
#include "interp/variables.h"

namespace qrn {

namespace {

class FileHandleOwner {
 public:
  explicit FileHandleOwner(HANDLE handle) : handle_(handle) {}
  ~FileHandleOwner() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandleOwner(const FileHandleOwner&) = delete;
  FileHandleOwner& operator=(const FileHandleOwner&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The whole file, opened for reading and not shared; false when it cannot
// be opened or read.
bool readWholeFile(const char* path, std::string* text) {
  FileHandleOwner file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file.get(), &high);
  if (size == INVALID_FILE_SIZE || high != 0) return false;
  text->assign(size, '\0');
  DWORD read = 0;
  if (size > 0 && (!ReadFile(file.get(), &(*text)[0], size, &read, nullptr) || read != size)) return false;
  return true;
}

void drawFigure(HDC dc, VectorKind kind, const VectorFigure& figure) {
  const VectorPixel& first = figure.pixels.front();
  switch (kind) {
    case VectorKind::kPoints: Rectangle(dc, first.x - 4, first.y - 4, first.x + 5, first.y + 5); break;
    case VectorKind::kLabels: TextOutA(dc, first.x, first.y, figure.label.data(), int(figure.label.size())); break;
    case VectorKind::kLines:
    case VectorKind::kPolygons: {
      std::vector<POINT> points;
      points.reserve(figure.pixels.size());
      for (const VectorPixel& p : figure.pixels) points.push_back({p.x, p.y});
      if (kind == VectorKind::kLines) {
        Polyline(dc, points.data(), int(points.size()));
      } else {
        Polygon(dc, points.data(), int(points.size()));
      }
      break;
    }
  }
}

template <VectorKind kind>
int drawVectorFileCommand() {  // slots: 0-1 file name, 2 result
  NumericVariable* result = argNumVar(2);
  result->value = 0;
  std::string text;
  if (!readWholeFile(argText(0), &text)) return 1;
  std::vector<VectorFigure> figures = readVectorFigures(text.c_str(), kind, vectorParams);
  // A record too short for its figure (a one-point line) draws nothing
  // and is no reason to stop the script.
  drawBySurfaceRule(SurfaceRule::kRuleB, [&](HDC dc) {
    for (const VectorFigure& figure : figures)
      if (!figure.pixels.empty()) drawFigure(dc, kind, figure);
    return true;
  });
  result->value = 1;
  return 1;
}

// Slots: 0-1 scales and 2-3 offsets in hundredths, 4-7 clip rectangle.
int setVecDrawParamsCommand() {
  constexpr float kHundredth = 0.01f;
  vectorParams.xScale = float(argInt(0)) * kHundredth;
  vectorParams.yScale = float(argInt(1)) * kHundredth;
  vectorParams.xOffset = float(argInt(2)) * kHundredth;
  vectorParams.yOffset = float(argInt(3)) * kHundredth;
  vectorParams.clipLeft = argInt(4);
  vectorParams.clipTop = argInt(5);
  vectorParams.clipRight = argInt(6);
  vectorParams.clipBottom = argInt(7);
  return 1;
}

constexpr ArgElement kVectorFileArgs[] = {kOpen, kString, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kVecDrawParamsArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate, kComma,
                                             kCoordinate, kComma, kCoordinate, kClose,  kEnd};

constexpr CommandRow kRows[] = {
    {"DRAWVECPOINT", CommandTable::kMain, kVectorFileArgs, drawVectorFileCommand<VectorKind::kPoints>,
     kOutsideEffects},
    {"DRAWVECLINE", CommandTable::kMain, kVectorFileArgs, drawVectorFileCommand<VectorKind::kLines>,
     kOutsideEffects},
    {"DRAWVECPOLYGON", CommandTable::kMain, kVectorFileArgs, drawVectorFileCommand<VectorKind::kPolygons>,
     kOutsideEffects},
    {"DRAWVECLABEL", CommandTable::kMain, kVectorFileArgs, drawVectorFileCommand<VectorKind::kLabels>,
     kOutsideEffects},
    {"SETVECDRAWPARAMS", CommandTable::kMain, kVecDrawParamsArgs, setVecDrawParamsCommand, kNoFacts},
};

}  // namespace

CommandSet vectorCommands() { return commandSet("vector files", kRows); }

}  // namespace qrn
