// What the commands draw: colours from the drawing state, coordinates
// after metric conversion and mapping modes, the exact pixels of markers,
// grids and shades, point lists, vector files, icons and the probes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace qrn::testing {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
// The green the scripts ask for with 0, 128, 0. Colours are compared exactly, so the two must stay
// equal.
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Outlines come out red and fillings blue, which lets one pixel tell which part of a figure it
// belongs to. The final newline lets a case append its command directly.
const char kRedPenBlueBrush[] = "USEPEN(SOLID, 1, 255, 0, 0)\nUSEBRUSH(SOLID, 0, 0, 255)\n";

const Surface kBothSurfaces[] = {Surface::kWindow, Surface::kBacking};

struct PixelExpectation {
  int x, y;
  COLORREF colour;
};

using FigureTest = DrawingTest;

// Uses EXPECT, so one run reports every wrong pixel of a surface and not just the first.
void expectPixels(const Pixels& pixels, const std::vector<PixelExpectation>& expected, const std::string& what) {
  for (const PixelExpectation& e : expected)
    EXPECT_EQ(pixels.at(e.x, e.y), e.colour) << what << " at " << e.x << "," << e.y;
}

// The samples sit on the edges of each figure. A rectangle from 10 to 40 ends at pixel 39, and a
// line to x = 60 ends at 59. In the triangle, (50, 20) lies above the diagonal and is filled,
// while (20, 50) lies below it. The flood fill runs over the blank canvas in the brush's blue, not
// in the red passed to the command.
TEST_F(FigureTest, PenBrushBackgroundAndLineColours) {
  struct Case {
    std::string script;
    std::vector<PixelExpectation> pixels;
  } cases[] = {
      {"DRAWRECTANGLE(10, 10, 40, 40)", {{10, 10, kRed}, {39, 39, kRed}, {20, 20, kBlue}, {40, 40, kWhite}}},
      {"DRAWLINE(10, 50, 60, 50)", {{10, 50, kRed}, {59, 50, kRed}, {60, 50, kWhite}}},
      {"DRAWTRIANGLE(10, 10, 60, 10, 60, 60)", {{50, 20, kBlue}, {20, 50, kWhite}}},
      {"USEBACKGROUND(OPAQUE, 0, 128, 0)\nDRAWBACKGROUND", {{0, 0, kGreen}, {300, 250, kGreen}}},
      {"DRAWGRID(0, 0, 50, 50, 10, 10, 0, 128, 0, NONE)", {{5, 0, kGreen}, {0, 5, kGreen}, {5, 5, kWhite}}},
      {"GRADIENTFILLRECT(0, 0, 100, 10, HORZ, 255, 0, 0, 0, 0, 255)", {{0, 5, kRed}}},
      {"DRAWFLOOD(70, 70, 255, 0, 0)", {{70, 70, kBlue}, {300, 250, kBlue}}},
  };
  for (const Case& c : cases) {
    // Resets pen, brush and background as well as the pixels, which is why each script selects its
    // pen and brush again.
    freshCanvas();
    ASSERT_TRUE(run(kRedPenBlueBrush + c.script)) << c.script << ": " << firstBoxCaption();
    for (Surface s : kBothSurfaces) expectPixels(pixels(s), c.pixels, c.script);
  }
}

// Looks for one pixel of the exact colour instead of fixed positions, since the shape of the
// glyphs depends on the installed font. The corner (10, 10) belongs to the text's cell but not to
// a letter, so it shows the background colour.
TEST_F(FigureTest, TextIsDrawnInTheFontsColourOverTheBackground) {
  ASSERT_TRUE(run("USEFONT(\"Tahoma\", 0, 20, BOLD, NOITALIC, NOUNDERLINE, 0, 128, 0)\n"
                  "USEBACKGROUND(OPAQUE, 0, 0, 255)\n"
                  "DRAWTEXT(10, 10, \"HH\")\n"));
  for (Surface s : kBothSurfaces) {
    Pixels p = pixels(s);
    EXPECT_TRUE(p.anyOfColour({10, 10, 40, 30}, kGreen));
    EXPECT_EQ(p.at(10, 10), kBlue) << "the opaque background behind the text";
  }
}

// In metric mode the corner (5, 5) becomes (20, 15) and (10, 10) becomes (40, 30), whose last
// drawn pixel is (39, 29). With the 2 by 3 scaling the rectangle covers (20, 30) to (40, 60); (30,
// 45) is its middle, and the white samples stand far enough outside to clear the widened outline.
TEST_F(FigureTest, CoordinatesFollowTheCoordinateModeAndTheMapping) {
  struct Case {
    const char* script;
    std::vector<PixelExpectation> pixels;
  } cases[] = {
      // 4 pixels per millimetre across, 3 down.
      {"USECOORDINATES(METRIC)\nDRAWRECTANGLE(5, 5, 10, 10)",
       {{20, 15, kRed}, {39, 29, kRed}, {19, 14, kWhite}, {40, 30, kWhite}, {25, 20, kBlue}}},
      {"SETVIEWPORTORIGIN(100, 100)\nDRAWRECTANGLE(0, 0, 10, 10)", {{100, 100, kRed}, {99, 99, kWhite}}},
      {"SETMAPMODE(ANISOTROPIC)\nSETWINDOWEXTENT(1, 1)\nSETVIEWPORTEXTENT(2, 3)\nDRAWRECTANGLE(10, 10, 20, 20)",
       // The pen's width is scaled with the mapping too.
       {{30, 45, kBlue}, {17, 26, kWhite}, {43, 64, kWhite}}},
  };
  for (const Case& c : cases) {
    freshCanvas();
    ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + c.script)) << c.script << ": " << firstBoxCaption();
    for (Surface s : kBothSurfaces) expectPixels(pixels(s), c.pixels, c.script);
  }
}

// The box reaches 5 pixels to each side of its point, both ends included: 5 to 15 around 10. The
// dot is two pixels wide and ends on its point, covering 29 and 30. The diamond's top is 5 above
// its centre, and its inside stays unfilled.
TEST_F(FigureTest, PointMarkersCoverTheirPixels) {
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) +
                  "DRAWPOINT(10, 10, BOX)\nDRAWPOINT(30, 30, DOT)\nDRAWPOINT(60, 60, DIAMOND)\n"));
  for (Surface s : kBothSurfaces) {
    expectPixels(pixels(s),
                 {{5, 5, kRed}, {15, 15, kRed}, {10, 10, kBlue}, {4, 4, kWhite}, {16, 16, kWhite},
                  {29, 29, kRed}, {30, 30, kRed}, {28, 28, kWhite}, {31, 31, kWhite},
                  // The diamond's centre is only the pixel set in the pen's colour.
                  {60, 60, kRed}, {60, 55, kRed}, {61, 61, kWhite}},
                 "markers");
  }
}

// The script selects no pen, so this depends on the state that freshCanvas leaves behind.
TEST_F(FigureTest, PointWithoutPenSetsTheCentreInTheDefaultPensBlack) {
  ASSERT_TRUE(run("DRAWPOINT(60, 60, DIAMOND)\n"));
  for (Surface s : kBothSurfaces) {
    EXPECT_EQ(pixel(s, 60, 60), kBlack);
    EXPECT_EQ(pixel(s, 61, 61), kWhite);
  }
}

TEST_F(FigureTest, GridDrawsItsLinesFromTheFirstCornerBySpacing) {
  ASSERT_TRUE(run("DRAWGRID(0, 0, 100, 50, 25, 10, 0, 0, 255, NONE)\n"));
  // The scans run along x = 12 and y = 5, which lie between grid lines, so each meets only the
  // lines that cross it. They go on past the far corner at (100, 50) to catch a line too many.
  Pixels p = pixels(Surface::kBacking);
  std::vector<int> rows, columns;
  for (int y = 0; y < 70; ++y)
    if (p.at(12, y) == kBlue) rows.push_back(y);
  for (int x = 0; x < 120; ++x)
    if (p.at(x, 5) == kBlue) columns.push_back(x);
  EXPECT_EQ(rows, (std::vector<int>{0, 10, 20, 30, 40, 50}));
  EXPECT_EQ(columns, (std::vector<int>{0, 25, 50, 75, 100}));
}

// A step of zero never gets nearer to the far edge, so a loop that trusted the spacing would hang
// here instead of failing. The run has to return with a line through the first corner and the
// inside left white.
TEST_F(FigureTest, GridWithZeroSpacingEnds) {
  ASSERT_TRUE(run("DRAWGRID(0, 0, 30, 20, 0, 0, 0, 0, 255, STYLE_2)\n"));
  Pixels p = pixels(Surface::kBacking);
  EXPECT_EQ(p.at(0, 0), kBlue);
  EXPECT_EQ(p.at(10, 10), kWhite);
}

// Black to white over 255 rows is one grey level per row, so row 100 must be RGB(100, 100, 100).
// Row 254 would be RGB(254, 254, 254) if it were drawn; finding pure white there shows that it was
// not.
TEST_F(FigureTest, ShadeRisesOneStepPerRowAndStopsBeforeTheLastTwo) {
  ASSERT_TRUE(run("DRAWSHADERECTANGLE(0, 0, 10, 255, 0, 0, 0, 255, 255, 255, TOPBOTTOM)\n"));
  Pixels p = pixels(Surface::kBacking);
  // Asserts instead of expecting, so a shifted shade stops at its first wrong row and does not
  // report hundreds.
  for (int row = 0; row < 254; ++row) ASSERT_EQ(p.at(5, row), RGB(row, row, row)) << row;
  EXPECT_EQ(p.at(5, 254), kWhite);
  EXPECT_EQ(p.at(10, 5), kWhite) << "the right edge is not drawn";
}

// 100 levels over 10 rows is 10 per row, counted from the bottom: row 10 is black, row 0 is
// RGB(100, 100, 100). Unlike the shade from the top, this one includes the row of its lower edge.
TEST_F(FigureTest, ShadeFromTheBottomCoversEveryRowUp) {
  ASSERT_TRUE(run("DRAWSHADERECTANGLE(0, 0, 10, 10, 0, 0, 0, 100, 100, 100, BOTTOMTOP)\n"));
  Pixels p = pixels(Surface::kBacking);
  for (int row = 0; row <= 10; ++row) EXPECT_EQ(p.at(5, row), RGB(100 - 10 * row, 100 - 10 * row, 100 - 10 * row)) << row;
  EXPECT_EQ(p.at(5, 11), kWhite);
}

// --- Point lists ----------------------------------------------------------
std::string points(int count, int x0, int y0) {
  std::string list;
  // Only x advances: points(3, 10, 20) gives "10, 20, 11, 20, 12, 20".
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + std::to_string(x0 + i) + ", " + std::to_string(y0);
  return list;
}

// Pins down how the three lists differ. A polygon forgives missing and repeated commas but not a
// single point; a polyline insists on its commas and takes 32 points, not 33. A curve needs one
// start point and three more for each piece, so 4 and 31 (1 + 3 × 10) pass and 5 does not.
TEST_F(FigureTest, PointListsAcceptAndRefuse) {
  struct Case {
    std::string command;
    bool accepted;
  } cases[] = {
      {"DRAWPOLYGON(10, 10, 60, 10 60, 60)", true},
      {"DRAWPOLYGON(10, 10, 60, 10,,, 60, 60)", true},
      {"DRAWPOLYGON(10, 10)", false},
      {"DRAWPOLYGON()", false},
      {"DRAWPOLYLINE(" + points(32, 10, 20) + ")", true},
      {"DRAWPOLYLINE(" + points(33, 10, 20) + ")", false},
      {"DRAWPOLYLINE(10, 10, 60, 10 60, 60)", false},
      {"DRAWPOLYCURVE(10, 10, 20, 60, 40, 0, 60, 60)", true},
      {"DRAWPOLYCURVE(10, 10, 20, 60, 40, 0, 60, 60, 70, 70)", false},
      {"DRAWPOLYCURVE(" + points(31, 10, 20) + ")", true},
      {"DRAWPOLYLINE 10, 10, 20, 20)", false},
  };
  for (const Case& c : cases) {
    freshCanvas();
    // A refusal is a valid outcome here, so the result of run is compared and not asserted.
    EXPECT_EQ(run(std::string(kRedPenBlueBrush) + c.command + "\n"), c.accepted) << c.command;
    if (!c.accepted) {
      EXPECT_EQ(firstBoxCaption(), "Syntax error.") << c.command;
    }
    // A refused list must leave no partial figure. The accepted ones all lie inside this area; the
    // longest, of 32 points, runs from x = 10 to 41.
    EXPECT_EQ(anyDrawn(Surface::kBacking, {0, 0, 100, 100}), c.accepted) << c.command;
  }
}

// The comma is missing between the second and third points. The samples are those of DRAWTRIANGLE
// with the same corners, so a misread coordinate would move the filled half.
TEST_F(FigureTest, PolygonWithoutCommasDrawsTheTriangle) {
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + "DRAWPOLYGON(10, 10, 60, 10 60, 60)\n"));
  for (Surface s : kBothSurfaces) expectPixels(pixels(s), {{50, 20, kBlue}, {20, 50, kWhite}}, "triangle");
}

TEST_F(FigureTest, PolygonDrawsEveryPointBeyondSixtyFour) {
  // 64 points on one spot, then two more that open the triangle.
  std::string list;
  // These points enclose no area. If the list were cut after 64 of them, (50, 20) would stay
  // white.
  for (int i = 0; i < 64; ++i) list += "10, 10, ";
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + "DRAWPOLYGON(" + list + "60, 10, 60, 60)\n"));
  EXPECT_EQ(pixel(Surface::kBacking, 50, 20), kBlue);
}

// The corner (50, 10) is red because the second segment starts there, although the first leaves
// out its end; the last segment stops at (50, 49). A closing line back to the start would pass
// through (30, 30), so white there shows that the figure is neither closed nor filled.
TEST_F(FigureTest, PolylineAndCurveLeaveTheirLastPointUndrawn) {
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + "DRAWPOLYLINE(10, 10, 50, 10, 50, 50)\n"));
  Pixels p = pixels(Surface::kBacking);
  expectPixels(p, {{10, 10, kRed}, {50, 10, kRed}, {50, 49, kRed}, {50, 50, kWhite}, {30, 30, kWhite}}, "polyline");
}

// At 4 by 3 pixels per millimetre the line runs from (20, 15) towards (40, 15) and leaves out that
// end.
TEST_F(FigureTest, PointListsConvertMillimetres) {
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + "USECOORDINATES(METRIC)\nDRAWPOLYLINE(5, 5, 10, 5)\n"));
  expectPixels(pixels(Surface::kBacking), {{20, 15, kRed}, {39, 15, kRed}, {40, 15, kWhite}}, "metric polyline");
}

// --- Text and numbers ---------------------------------------------------------
const char kFont[] = "USEFONT(\"Tahoma\", 0, 16, NOBOLD, NOITALIC, NOUNDERLINE, 0, 0, 0)\n";

// Compares each number with the same digits drawn by DRAWTEXT, so no glyph shapes are written down
// here. The last argument of DRAWFPNUMBER counts significant digits, not decimals: 3.14159 with 3
// gives 3.14. A count of 1000 adds no trailing zeros to 2.5.
TEST_F(FigureTest, NumbersAreDrawnAsTheirText) {
  struct Case {
    const char* number;
    const char* text;
  } cases[] = {
      {"DRAWNUMBER(10, 10, -42)", "-42"},
      {"DRAWFPNUMBER(10, 10, 3.14159, 3)", "3.14"},
      {"DRAWFPNUMBER(10, 10, 2.5, 1000)", "2.5"},
  };
  for (const Case& c : cases) {
    freshCanvas();
    ASSERT_TRUE(run(std::string(kFont) + c.number + "\n")) << c.number;
    // Copied out before the canvas is cleared for the reference text.
    std::vector<COLORREF> number = pixels(Surface::kBacking).area({0, 0, 150, 40});
    freshCanvas();
    ASSERT_TRUE(run(std::string(kFont) + "DRAWTEXT(10, 10, \"" + c.text + "\")\n"));
    EXPECT_EQ(number, pixels(Surface::kBacking).area({0, 0, 150, 40})) << c.number;
    // Without this check two blank areas would count as equal.
    EXPECT_TRUE(anyDrawn(Surface::kBacking, {0, 0, 150, 40})) << c.number;
  }
}

// The searched area is larger than the text box, so a stray frame or background would be found
// too.
TEST_F(FigureTest, EmptyBoxedTextDrawsNothing) {
  ASSERT_TRUE(run(std::string(kFont) + "DRAWTEXTEXT(10, 10, 100, 40, \"\", CENTER)\n"));
  EXPECT_FALSE(anyDrawn(Surface::kBacking, {0, 0, 150, 60}));
}

// The offset of 50 moves the shadow from (10, 10) to (60, 60), far enough for each colour to be
// searched in an area of its own. The second text, at y = 100, is drawn after the shadow and would
// come out blue if the shadow's colour were still set.
TEST_F(FigureTest, ShadowIsDrawnInItsColourAndTheTextColourComesBack) {
  ASSERT_TRUE(run("USEFONT(\"Tahoma\", 0, 20, BOLD, NOITALIC, NOUNDERLINE, 0, 128, 0)\n"
                  "USEBACKGROUND(TRANSPARENT, 0, 0, 0)\n"
                  "DRAWSHADOWTEXT(10, 10, \"HH\", 0, 0, 255, 50)\nDRAWTEXT(10, 100, \"HH\")\n"));
  for (Surface s : kBothSurfaces) {
    Pixels p = pixels(s);
    EXPECT_TRUE(p.anyOfColour({60, 60, 100, 90}, kBlue));
    EXPECT_FALSE(p.anyOfColour({60, 60, 100, 90}, kGreen));
    EXPECT_TRUE(p.anyOfColour({10, 10, 50, 40}, kGreen));
    EXPECT_TRUE(p.anyOfColour({10, 100, 50, 130}, kGreen)) << "text colour restored";
  }
}

// --- Vector files -----------------------------------------------------------------
TEST_F(FigureTest, VectorPointsAreMappedAndBoxed) {
  TemporaryFile file("qrn-map.pts", "1 1\r\n20 30\r\n 0 0\r\n");
  // The 200 doubles x, the 100 leaves y as it is, the 1000 supplies the shift of 10, and the last
  // four values open the clip rectangle to the whole canvas.
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + "SETVECDRAWPARAMS(200, 100, 1000, 0, 0, 0, 320, 280)\n" +
                  "DRAWVECPOINT(\"" + file.path() + "\", ok)\n"));
  EXPECT_EQ(numericValue("ok"), 1);
  // (20 × 2 + 10, 30) boxed from 4 before to 4 after.
  for (Surface s : kBothSurfaces)
    expectPixels(pixels(s), {{46, 26, kRed}, {54, 34, kRed}, {50, 30, kBlue}, {45, 25, kWhite}, {55, 35, kWhite}},
                 "vector point");
}

// The result tells whether the file could be processed, not whether something appeared: with an
// empty clip rectangle or drawing disabled it is still 1. A missing file gives 0 without a box, so
// the script carries on.
TEST_F(FigureTest, VectorFileResults) {
  TemporaryFile file("qrn-result.pts", "1 1\r\n20 30\r\n 0 0\r\n");
  struct Case {
    std::string script;
    int result;
    bool drawn;
  } cases[] = {
      {"DRAWVECPOINT(\"" + file.path() + "\", ok)", 1, false},  // the clip rectangle starts empty
      {"SETVECDRAWPARAMS(100, 100, 0, 0, 0, 0, 320, 280)\nDRAWVECPOINT(\"C:\\no\\such.pts\", ok)", 0, false},
      {"SETVECDRAWPARAMS(100, 100, 0, 0, 0, 0, 320, 280)\nSETDRAWMODE(DISABLE)\nDRAWVECPOINT(\"" + file.path() +
           "\", ok)",
       1, false},
  };
  for (const Case& c : cases) {
    freshCanvas();
    // Presetting 7 proves that the command stored its result, since numericValue also returns 0
    // for an unknown variable.
    ASSERT_TRUE(run("ok = 7\n" + c.script + "\n")) << c.script << ": " << firstBoxCaption();
    EXPECT_EQ(numericValue("ok"), c.result) << c.script;
    EXPECT_EQ(anyDrawn(Surface::kBacking, {0, 0, 100, 100}), c.drawn) << c.script;
  }
}

// --- Icons, captions, frame controls ------------------------------------------
TEST_F(FigureTest, IconsThatCannotBeLoadedAndNoIcon) {
  struct Case {
    const char* command;
    const char* box;  // "" for success
  } cases[] = {
      {"DRAWICON(10, 10, 32, 32, NOICON)", "Unable to load specified icon or icon file."},
      {"DRAWICON(10, 10, 32, 32, ICON05)", ""},  // the program has no such icon
      {"DRAWICONFILE(10, 10, 32, 32, \"C:\\no\\such.ico\", ICON, TRANSPARENT)", ""},
  };
  for (const Case& c : cases) {
    freshCanvas();
    // The result is ignored because the first case is meant to show a box; the caption below
    // decides. Only NOICON is reported to the user, while an absent icon or file passes silently.
    run(std::string(c.command) + "\n");
    EXPECT_EQ(firstBoxCaption(), c.box) << c.command;
    EXPECT_FALSE(anyDrawn(Surface::kWindow, {0, 0, 60, 60})) << c.command;
  }
}

TEST_F(FigureTest, IconsAreDrawnAtTheirSize) {
  // Both images are 16 pixels square and no case asks for that size, so each drawing has to be
  // scaled.
  TemporaryFile icon("qrn-red.ico", redIconFile(16));
  TemporaryFile bitmap("qrn-red.bmp", redBitmapFile(16));
  struct Case {
    std::string command;
    int side;  // of the red square drawn at (10, 10); 0: the program's icon at 32 pixels
  } cases[] = {
      {"DRAWICON(10, 10, 0, 0, ICON01)", 0},
      {"DRAWICONFILE(10, 10, 24, 24, \"" + icon.path() + "\", ICON, OPAQUE)", 24},
      // No size: drawn at the system's icon size.
      {"DRAWICONFILE(10, 10, 0, 0, \"" + icon.path() + "\", ICON, TRANSPARENT)", 32},
      {"DRAWICONFILE(10, 10, 8, 8, \"" + bitmap.path() + "\", BITMAP, OPAQUE)", 8},
  };
  for (const Case& c : cases) {
    freshCanvas();
    ASSERT_TRUE(run(c.command + "\n")) << c.command << ": " << firstBoxCaption();
    for (Surface s : kBothSurfaces) {
      Pixels p = pixels(s);
      if (c.side > 0) {
        // For a side of 24 the square covers 10 to 33, and (34, 34) is the first white pixel on
        // the diagonal.
        expectPixels(p, {{10, 10, kRed}, {9 + c.side, 9 + c.side, kRed}, {10 + c.side, 10 + c.side, kWhite}},
                     c.command);
      } else {
        // The program's icon has no colours known here, so only its extent is tested: something
        // within its last 12 pixels, and nothing from x = 42 on, which is 10 + 32.
        EXPECT_TRUE(p.anyDrawn({30, 30, 42, 42})) << c.command;
        EXPECT_FALSE(p.anyDrawn({42, 10, 60, 60})) << c.command;
      }
    }
  }
}

// An empty title succeeds, while a title that no window has gives 0. The variable starts at 7, so
// either value must come from the command, and the pixels have to agree with it.
TEST_F(FigureTest, CaptionFrameControlAndAnimationReportWhetherTheyDrew) {
  struct Case {
    const char* command;
    int done;
  } cases[] = {
      {"DRAWCAPTION(\"\", 10, 10, 200, 30, ICON, COLOR, NOINBUTTON, done)", 1},
      {"DRAWCAPTION(\"No window has this title\", 10, 10, 200, 30, ICON, COLOR, NOINBUTTON, done)", 0},
      {"DRAWFRAMECONTROL(10, 10, 40, 40, SCROLLUP, FLAT, done)", 1},
      {"DRAWANIMATEDRECTS(\"No window has this title\", 0, 0, 10, 10, 50, 50, 90, 90, OPEN, done)", 0},
  };
  for (const Case& c : cases) {
    freshCanvas();
    ASSERT_TRUE(run(std::string("done = 7\n") + c.command + "\n")) << c.command;
    EXPECT_EQ(numericValue("done"), c.done) << c.command;
    EXPECT_EQ(anyDrawn(Surface::kBacking, {10, 10, 40, 30}), c.done == 1) << c.command;
  }
}

// The system painters set their own text colour and background; the
// script's text afterwards keeps the font's colour.
TEST_F(FigureTest, SystemPaintersLeaveTheTextColourAlone) {
  // All three draw above y = 40, so green found at y = 100 and below can only come from the later
  // DRAWTEXT.
  const char* painters[] = {
      "DRAWCAPTION(\"\", 10, 10, 200, 30, NOICON, SMALLCAP, NOINBUTTON, done)",
      "DRAWFRAMECONTROL(10, 10, 40, 40, BUTTONPUSH, INACTIVE, done)",
      "DRAWSTATUSTEXT(10, 10, 200, 30, \"Ready\", POPOUT)",
  };
  for (const char* painter : painters) {
    freshCanvas();
    ASSERT_TRUE(run("USEFONT(\"Tahoma\", 0, 20, BOLD, NOITALIC, NOUNDERLINE, 0, 128, 0)\n" + std::string(painter) +
                    "\nDRAWTEXT(10, 100, \"HH\")\n"))
        << painter;
    for (Surface s : kBothSurfaces) EXPECT_TRUE(pixels(s).anyOfColour({10, 100, 50, 130}, kGreen)) << painter;
  }
}

// --- Probe and restore ----------------------------------------------------------
TEST_F(FigureTest, GetPixelReadsTheWindow) {
  // FOREGND leaves the backing bitmap white, so a blue reading can only have come from the window.
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + "SETDRAWMODE(FOREGND)\nDRAWTRIANGLE(10, 10, 60, 10, 60, 60)\n"
                  "GETPIXEL(50, 20, r, g, b, ok)\n"));
  EXPECT_EQ(numericValue("ok"), 1);
  EXPECT_EQ(RGB(numericValue("r"), numericValue("g"), numericValue("b")), kBlue);
  EXPECT_EQ(pixel(Surface::kBacking, 50, 20), kWhite);
}

TEST_F(FigureTest, BackgroundRegionUndoesWindowOnlyDrawing) {
  // SRCINVERT keeps both rectangles off the backing bitmap, so the two surfaces differ and the
  // restored area can be recognised by its white.
  ASSERT_TRUE(run(std::string(kRedPenBlueBrush) + "SETROPCODE(SRCINVERT)\nDRAWRECTANGLE(10, 10, 60, 60)\n"
                  "DRAWRECTANGLE(100, 10, 150, 60)\n"));
  ASSERT_TRUE(anyDrawn(Surface::kWindow, {10, 10, 60, 60}));
  // There is no freshCanvas between the two runs, since this one has to find the first one's
  // drawing still on the window.
  ASSERT_TRUE(run("DRAWBACKGROUNDREGION(0, 0, 80, 80)\n"));
  EXPECT_FALSE(anyDrawn(Surface::kWindow, {0, 0, 80, 80}));
  EXPECT_TRUE(anyDrawn(Surface::kWindow, {100, 10, 150, 60})) << "outside the region the window keeps its drawing";
}

// The reverse of the rectangles above: with a raster operation other than SRCCOPY the gradient
// misses the window instead of the backing bitmap. The top row of a vertical gradient has exactly
// the start colour.
TEST_F(FigureTest, GradientGoesToTheBackingAloneWhenNotCopying) {
  ASSERT_TRUE(run("SETROPCODE(SRCPAINT)\nGRADIENTFILLRECT(0, 0, 100, 20, VERT, 255, 0, 0, 0, 0, 255)\n"));
  EXPECT_EQ(pixel(Surface::kBacking, 50, 0), kRed);
  EXPECT_FALSE(anyDrawn(Surface::kWindow, {0, 0, 100, 20}));
}

}  // namespace
}  // namespace qrn::testing
