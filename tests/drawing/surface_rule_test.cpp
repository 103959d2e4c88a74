// Each drawing command lands on the surfaces its rule chooses, under every
// combination of draw mode and raster operation that tells the rules
// apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace qrn::testing {
namespace {

// As kSettings spells out, kA reaches the window under every setting and the backing only while no
// raster operation is set. kB follows the draw mode and also loses the backing once a raster
// operation is set. kBAnyRaster follows the draw mode alone. kC reaches the backing under every
// setting and loses the window once a raster operation is set.
enum class Rule { kA, kB, kBAnyRaster, kC };

struct Landing {
  bool window, backing;
};

// One setting of the draw mode and the raster operation, and where each
// rule draws under it.
struct Setting {
  // Runs after the prelude and before the command, so it may hold several statements, as the last
  // setting does.
  const char* script;
  Landing ruleA, ruleB, ruleBAnyRaster, ruleC;
  Landing of(Rule rule) const {
    switch (rule) {
      case Rule::kA: return ruleA;
      case Rule::kB: return ruleB;
      case Rule::kBAnyRaster: return ruleBAnyRaster;
      case Rule::kC: return ruleC;
    }
    // Reached only for a value outside the enumerators. It yields false for both surfaces, that
    // is, drawn nowhere.
    return {};
  }
};

// Landings stand in the order kA, kB, kBAnyRaster, kC. The first four rows cannot tell kA from kC
// or kB from kBAnyRaster; SRCINVERT separates both pairs, for example {true, false} for kB against
// {true, true} for kBAnyRaster.
const Setting kSettings[] = {
    {"SETDRAWMODE(BOTH)", {true, true}, {true, true}, {true, true}, {true, true}},
    {"SETDRAWMODE(FOREGND)", {true, true}, {true, false}, {true, false}, {true, true}},
    {"SETDRAWMODE(BACKGND)", {true, true}, {false, true}, {false, true}, {true, true}},
    {"SETDRAWMODE(DISABLE)", {true, true}, {false, false}, {false, false}, {true, true}},
    {"SETROPCODE(SRCINVERT)", {true, false}, {true, false}, {true, true}, {false, true}},
    {"SETDRAWMODE(BACKGND) SETROPCODE(FOREGND)", {true, false}, {false, false}, {false, true}, {false, true}},
};

struct Case {
  Rule rule;
  std::string command;
  // Any mark inside this area counts as a landing, so it must cover pixels the command is sure to
  // change; marks outside it go unnoticed.
  RECT area;  // where the command draws something
};

// Pen, brush, font and a vector-file mapping every case can draw with.
const char kPrelude[] =
    "USEPEN(SOLID, 1, 255, 0, 0)\n"
    "USEBRUSH(SOLID, 0, 0, 255)\n"
    "USEFONT(\"Tahoma\", 0, 16, BOLD, NOITALIC, NOUNDERLINE, 0, 128, 0)\n"
    "SETVECDRAWPARAMS(100, 100, 0, 0, 0, 0, 320, 280)\n";

class SurfaceRules : public DrawingTest {
 protected:
  // Takes the expected landing from the caller and never reads c.rule, so one command can be
  // checked against different rules in different areas. The fresh canvas keeps marks of an earlier
  // run from counting.
  void expectLanding(const std::string& setting, const Case& c, Landing expected) {
    freshCanvas();
    // A failed ASSERT leaves only this helper, so the surface checks are skipped for a script that
    // did not run while the caller's loops go on.
    ASSERT_TRUE(run(kPrelude + setting + "\n" + c.command + "\n")) << c.command << ": " << firstBoxCaption();
    EXPECT_EQ(anyDrawn(Surface::kWindow, c.area), expected.window) << setting << " / window / " << c.command;
    EXPECT_EQ(anyDrawn(Surface::kBacking, c.area), expected.backing) << setting << " / backing / " << c.command;
  }
};

TEST_F(SurfaceRules, EachCommandDrawsOnTheSurfacesOfItsRule) {
  // The files are declared at test scope because the scripts name them by path and need them until
  // the last loop ends.
  TemporaryFile bitmap("qrn-draw-red.bmp", redBitmapFile(8));
  TemporaryFile points("qrn-draw.pts", "1 1\r\n20 20\r\n 0 0\r\n");
  TemporaryFile lines("qrn-draw.lin", "1 2\r\n10 20\r\n40 20\r\n 0 0\r\n");
  // The count of 4 includes the closing pair, which repeats the first one; the figure is a
  // triangle.
  TemporaryFile polygons("qrn-draw.pol", "1 4\r\n10 10\r\n40 10\r\n40 40\r\n10 10\r\n 0 0\r\n");
  TemporaryFile labels("qrn-draw.lab", "1 1\r\n10 10\r\nMM\r\n 0 0\r\n");
  auto quoted = [](const TemporaryFile& f) { return "\"" + f.path() + "\""; };
  // Shared by the commands that draw between (10, 10) and (40, 40). Larger ones, such as the
  // caption that is 150 wide, are checked only in this corner.
  const RECT box = {10, 10, 40, 40};
  const std::vector<Case> cases = {
      {Rule::kA, "DRAWPOINT(20, 20, BOX)", {14, 14, 27, 27}},
      {Rule::kA, "DRAWFPNUMBER(10, 10, 3.5, 3)", {10, 10, 60, 40}},
      {Rule::kA, "DRAWFLOOD(20, 20, 0, 0, 0)", box},
      // Wine's ExtFloodFill refuses FLOODFILLSURFACE; the border fill shows the rule.
      {Rule::kA, "DRAWFLOODEXT(20, 20, 0, 0, 0, BORDER)", box},
      {Rule::kA, "DRAWCHORD(10, 10, 40, 40, 40, 25, 10, 25)", box},
      {Rule::kA, "DRAWELLIPSE(10, 10, 40, 40)", box},
      {Rule::kA, "DRAWPIE(10, 10, 40, 40, 40, 25, 10, 25)", box},
      {Rule::kA, "DRAWARC(10, 10, 40, 40, 40, 25, 10, 25)", box},
      {Rule::kA, "DRAWRECTANGLE(10, 10, 40, 40)", box},
      {Rule::kA, "DRAWROUNDRECTANGLE(10, 10, 40, 40, 8, 8)", box},
      {Rule::kA, "DRAWPOLYLINE(10, 10, 40, 40)", box},
      {Rule::kA, "DRAWPOLYCURVE(10, 10, 20, 40, 30, 10, 40, 40)", box},
      {Rule::kA, "DRAWGRID(10, 10, 40, 40, 10, 10, 0, 0, 0, NONE)", box},
      {Rule::kA, "DRAWSHADERECTANGLE(10, 10, 40, 40, 0, 0, 0, 128, 128, 128, TOPBOTTOM)", box},
      {Rule::kA, "DRAWCAPTION(\"\", 10, 10, 150, 30, NOICON, COLOR, NOINBUTTON, done)", box},
      {Rule::kA, "DRAWFRAMECONTROL(10, 10, 40, 40, BUTTONPUSH, PUSHED, done)", box},
      {Rule::kA, "INVERTRECTANGLE(10, 10, 40, 40)", box},
      {Rule::kA, "DRAWICON(10, 10, 32, 32, ICON01)", box},
      {Rule::kA, "DRAWICONFILE(10, 10, 0, 0, " + quoted(bitmap) + ", BITMAP, OPAQUE)", {10, 10, 18, 18}},
      {Rule::kA, "DRAWSHELLICON(10, 10, 32, 32, SHICON04)", box},
      {Rule::kA, "DRAWSTATUSTEXT(10, 10, 150, 30, \"Ready\", POPOUT)", box},
      {Rule::kB, "DRAWLINE(10, 20, 40, 20)", box},
      {Rule::kB, "DRAWPOLYGON(10, 10, 40, 10, 40, 40)", box},
      {Rule::kB, "DRAWTEXT(10, 10, \"MM\")", box},
      {Rule::kB, "DRAWTEXTEXT(10, 10, 100, 40, \"MM\", LEFT)", box},
      {Rule::kB, "DRAWNUMBER(10, 10, -42)", box},
      {Rule::kB, "DRAWVECPOINT(" + quoted(points) + ", ok)", box},
      {Rule::kB, "DRAWVECLINE(" + quoted(lines) + ", ok)", box},
      {Rule::kB, "DRAWVECPOLYGON(" + quoted(polygons) + ", ok)", box},
      {Rule::kB, "DRAWVECLABEL(" + quoted(labels) + ", ok)", box},
      {Rule::kB, "DRAWFOCUSRECTANGLE(10, 10, 40, 40)", box},
      {Rule::kB, "DRAWTRIANGLE(10, 10, 40, 10, 40, 40)", box},
      {Rule::kB, "DRAWEDGERECTANGLE(10, 10, 40, 40, SUNKENEDGE, BOTTOM, RECT)", box},
      {Rule::kBAnyRaster, "DRAWBACKGROUND", box},
      {Rule::kC, "GRADIENTFILLRECT(10, 10, 40, 40, HORZ, 255, 0, 0, 0, 0, 255)", box},
  };
  // Runs each command once under each setting, every time on its own canvas, and looks the
  // expected landing up by the command's rule.
  for (const Setting& setting : kSettings)
    for (const Case& c : cases) expectLanding(setting.script, c, setting.of(c.rule));
}

// The shadow follows the rule of the plain command; the text itself is
// drawn by Rule A whatever the draw mode.
TEST_F(SurfaceRules, ShadowFollowsThePlainRuleAndTheTextRuleA) {
  struct ShadowCase {
    // Applies to the shadow only; the text in front is checked against ruleA.
    Rule shadowRule;
    const char* command;
  } cases[] = {
      {Rule::kB, "DRAWSHADOWTEXT(10, 10, \"MM\", 128, 128, 128, 60)"},
      {Rule::kB, "DRAWSHADOWNUMBER(10, 10, 42, 128, 128, 128, 60)"},
      {Rule::kB, "DRAWSHADOWTEXTEXT(10, 10, 60, 40, \"MM\", LEFT, 128, 128, 128, 60)"},
      {Rule::kA, "DRAWSHADOWFPNUMBER(10, 10, 4.5, 2, 128, 128, 128, 60)"},
  };
  const RECT textArea = {10, 10, 60, 40};
  // The last argument of the shadow commands, 60, moves the text area by 60 both ways: 10 + 60 =
  // 70, 60 + 60 = 120, 40 + 60 = 100. The two areas do not overlap, so text cannot pass for
  // shadow.
  const RECT shadowArea = {70, 70, 120, 100};
  for (const Setting& setting : kSettings) {
    for (const ShadowCase& c : cases) {
      // The command runs twice, once for each area. Under SETDRAWMODE(BACKGND), for example, the
      // text must reach both surfaces while a kB shadow reaches the backing only.
      expectLanding(setting.script, {Rule::kA, c.command, textArea}, setting.ruleA);
      expectLanding(setting.script, {c.shadowRule, c.command, shadowArea}, setting.of(c.shadowRule));
    }
  }
}

}  // namespace
}  // namespace qrn::testing
