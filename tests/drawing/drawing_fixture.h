// In-process drawing under Wine: a visible main window at the screen's
// top-left corner, a BackingBitmap of the same size, the drawing contexts
// held for the whole test, and scripts run through the dispatch loop with
// every command table installed.  Pixels are read back from both surfaces.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "draw/draw_surfaces.h"
#include "tests/support/script_fixture.h"

namespace qrn::testing {

// The canvas of every drawing test, in pixels.
constexpr int kCanvasWidth = 320;
constexpr int kCanvasHeight = 280;
// The pretended screen: 4 pixels per millimetre across, 3 down.
constexpr int kScreenWidthMm = 80;
constexpr int kScreenHeightMm = 93;

constexpr COLORREF kWhite = RGB(255, 255, 255);

enum class Surface { kWindow, kBacking };

// A copy of a surface's pixels, read in one go (reading the window pixel
// by pixel goes to the display each time).
class Pixels {
 public:
  COLORREF at(int x, int y) const;
  // Whether any pixel of the area (right and bottom exclusive) is not white.
  bool anyDrawn(const RECT& area) const;
  // Whether any pixel of the area has exactly `colour`.
  bool anyOfColour(const RECT& area, COLORREF colour) const;
  // The pixels of the area, row by row.
  std::vector<COLORREF> area(const RECT& area) const;

 private:
  friend Pixels capture(HDC dc);
  std::vector<uint32_t> bgr_;  // kCanvasWidth × kCanvasHeight, top-down
};

Pixels capture(HDC dc);

class DrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Both surfaces white again and the drawing state as at the start, with
  // new contexts (what a script sees after waiting).
  void freshCanvas();
  // Runs `script` (pixel coordinates unless it says otherwise) to its end;
  // true when it showed no box.
  bool run(const std::string& script);
  // The caption of the first box the script showed, or "".
  std::string firstBoxCaption() const;

  static HDC dc(Surface surface) {
    return surface == Surface::kWindow ? drawSurfaces.windowDC : drawSurfaces.backingDC;
  }
  static Pixels pixels(Surface surface) { return capture(dc(surface)); }
  static COLORREF pixel(Surface surface, int x, int y) { return GetPixel(dc(surface), x, y); }
  static bool anyDrawn(Surface surface, const RECT& area) { return pixels(surface).anyDrawn(area); }
  // The value of the numeric variable `name` (0 when the script has none).
  static int32_t numericValue(const char* name);

  ScriptFixture script_;
};

// A file in the temporary directory, removed at the end of the test.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& name, const std::string& content);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Image files made in memory, every pixel red: a 24-bit bitmap and a
// 32-bit icon, `side` pixels square.
std::string redBitmapFile(int side);
std::string redIconFile(int side);

}  // namespace qrn::testing
