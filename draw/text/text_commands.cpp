// Text is drawn with the current font, text colour and background.  The
// shadowed forms draw the text once more, shifted by the offset and in the
// shadow colour, before the text itself; the text itself always goes by
// Rule A, the shadow by the rule of the plain command.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "draw/shapes/figure_drawing.h"
#include "draw/text/text_commands.h"

namespace qrn {

namespace {

// A text at a point (TextOutA) or in a rectangle (DrawTextA).
struct TextFigure {
  RECT box;  // only left and top for a text at a point
  bool inRectangle;
  UINT format;  // DrawTextA flags
  std::string text;
};

TextFigure textAt(int slot, std::string text) {
  POINT p = argPoint(slot);
  return {{p.x, p.y, p.x, p.y}, false, 0, std::move(text)};
}

std::string argString(int slot) { return std::string(argText(slot), size_t(argInt(slot + 1))); }

bool drawTextFigure(HDC dc, const TextFigure& figure) {
  if (!figure.inRectangle) return TextOutA(dc, figure.box.left, figure.box.top, figure.text.data(), int(figure.text.size())) != 0;
  if (figure.text.empty()) return true;
  RECT box = figure.box;
  return DrawTextA(dc, figure.text.data(), int(figure.text.size()), &box, figure.format) != 0;
}

int drawPlain(SurfaceRule rule, const TextFigure& figure) {
  return drawOrReportNoMemory(rule, [&](HDC dc) { return drawTextFigure(dc, figure); });
}

void setTextColourOfBoth(COLORREF colour) {
  drawingState.textColour = colour;
  for (HDC dc : {drawSurfaces.windowDC, drawSurfaces.backingDC})
    if (dc) SetTextColor(dc, colour);
}

// The shadow colour and offset follow the figure's own arguments at `slot`.
int drawShadowed(SurfaceRule shadowRule, const TextFigure& figure, int slot) {
  COLORREF shadow = colourFromRgb(argInt(slot), argInt(slot + 1), argInt(slot + 2));
  int32_t offset = argInt(slot + 3);
  TextFigure moved = figure;
  OffsetRect(&moved.box, offset, offset);
  COLORREF previous = drawingState.textColour;
  setTextColourOfBoth(shadow);
  bool shadowDrawn = drawBySurfaceRule(shadowRule, [&](HDC dc) { return drawTextFigure(dc, moved); });
  setTextColourOfBoth(previous);
  if (!shadowDrawn) {
    recordErrorMessage(kMessageNotEnoughMemory);
    return 0;
  }
  return drawPlain(SurfaceRule::kRuleA, figure);
}

// --- The figures from their arguments ---------------------------------------
TextFigure textFigure() { return textAt(0, argString(2)); }  // slots: 0-1 point, 2-3 text

TextFigure numberFigure() {  // slots: 0-1 point, 2 number
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", int(argInt(2)));
  return textAt(0, digits);
}

// _gcvt writes as many characters as digits asked for, plus sign, point
// and exponent: the count is kept to what the buffer holds.
constexpr int kMaxSignificantDigits = 64;

TextFigure fpNumberFigure() {  // slots: 0-1 point, 2 value, 3 significant digits
  int32_t digits = argInt(3);
  if (digits < 1) digits = 1;
  if (digits > kMaxSignificantDigits) digits = kMaxSignificantDigits;
  char text[kMaxSignificantDigits + 16];
  _gcvt(double(argFloat(2)), digits, text);
  return textAt(0, text);
}

TextFigure boxedTextFigure() {  // slots: 0-3 rectangle, 4-5 text, 6 alignment
  return {argRect(0), true, UINT(argInt(6)) | DT_WORDBREAK, argString(4)};
}

// --- Commands ---------------------------------------------------------------
int drawTextCommand() { return drawPlain(SurfaceRule::kRuleB, textFigure()); }
int drawNumberCommand() { return drawPlain(SurfaceRule::kRuleB, numberFigure()); }
int drawFpNumberCommand() { return drawPlain(SurfaceRule::kRuleA, fpNumberFigure()); }
int drawTextExtCommand() { return drawPlain(SurfaceRule::kRuleB, boxedTextFigure()); }

int drawShadowTextCommand() { return drawShadowed(SurfaceRule::kRuleB, textFigure(), 4); }
int drawShadowNumberCommand() { return drawShadowed(SurfaceRule::kRuleB, numberFigure(), 3); }
int drawShadowFpNumberCommand() { return drawShadowed(SurfaceRule::kRuleA, fpNumberFigure(), 4); }
int drawShadowTextExtCommand() { return drawShadowed(SurfaceRule::kRuleB, boxedTextFigure(), 7); }

int drawStatusTextCommand() {  // slots: 0-3 rectangle, 4-5 text, 6 flags
  RECT box = argRect(0);
  std::string text = argString(4);
  UINT flags = UINT(argInt(6));
  drawBySurfaceRule(SurfaceRule::kRuleA, [&](HDC dc) {
    PreservedContext preserved(dc);
    DrawStatusTextA(dc, &box, text.c_str(), flags);
    return true;
  });
  return 1;
}

// --- Descriptors ------------------------------------------------------------
constexpr KeywordEntry kAlignments[] = {{"CENTER", DT_CENTER}, {"LEFT", DT_LEFT}, {"RIGHT", DT_RIGHT}, {nullptr, 0}};
constexpr KeywordEntry kStatusStyles[] = {{"NOBORDER", SBT_NOBORDERS}, {"POPOUT", SBT_POPOUT}, {nullptr, 0}};

constexpr ArgElement kTextArgs[] = {kOpen, kCoordinate, kComma, kString, kClose, kEnd};
constexpr ArgElement kNumberArgs[] = {kOpen, kCoordinate, kComma, kNumber, kClose, kEnd};
constexpr ArgElement kFpNumberArgs[] = {kOpen, kCoordinate, kComma, kFpNumber, kComma, kNumber, kClose, kEnd};
constexpr ArgElement kTextExtArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate,           kComma,
                                       kString, kComma,     keywordArg(kAlignments), kClose, kEnd};
constexpr ArgElement kStatusTextArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate,              kComma,
                                          kString, kComma,     keywordArg(kStatusStyles), kClose, kEnd};

constexpr ArgElement kShadowTextArgs[] = {kOpen, kCoordinate, kComma, kString, kComma, kRgb, kComma, kNumber, kClose,
                                          kEnd};
constexpr ArgElement kShadowNumberArgs[] = {kOpen, kCoordinate, kComma, kNumber, kComma, kRgb, kComma, kNumber, kClose,
                                            kEnd};
constexpr ArgElement kShadowFpNumberArgs[] = {kOpen,  kCoordinate, kComma, kFpNumber, kComma, kNumber,
                                              kComma, kRgb,        kComma, kNumber,   kClose, kEnd};
constexpr ArgElement kShadowTextExtArgs[] = {kOpen,  kCoordinate, kComma,  kCoordinate, kComma,
                                             kString, kComma,     keywordArg(kAlignments), kComma,
                                             kRgb,    kComma,     kNumber, kClose,      kEnd};

constexpr CommandRow kRows[] = {
    {"DRAWTEXT", CommandTable::kMain, kTextArgs, drawTextCommand, kNoFacts},
    {"DRAWNUMBER", CommandTable::kMain, kNumberArgs, drawNumberCommand, kNoFacts},
    {"DRAWFPNUMBER", CommandTable::kMain, kFpNumberArgs, drawFpNumberCommand, kNoFacts},
    {"DRAWTEXTEXT", CommandTable::kMain, kTextExtArgs, drawTextExtCommand, kNoFacts},
    {"DRAWSTATUSTEXT", CommandTable::kMain, kStatusTextArgs, drawStatusTextCommand, kNoFacts},
    {"DRAWSHADOWTEXT", CommandTable::kMain, kShadowTextArgs, drawShadowTextCommand, kNoFacts},
    {"DRAWSHADOWNUMBER", CommandTable::kMain, kShadowNumberArgs, drawShadowNumberCommand, kNoFacts},
    {"DRAWSHADOWFPNUMBER", CommandTable::kMain, kShadowFpNumberArgs, drawShadowFpNumberCommand, kNoFacts},
    {"DRAWSHADOWTEXTEXT", CommandTable::kMain, kShadowTextExtArgs, drawShadowTextExtCommand, kNoFacts},
};

}  // namespace

CommandSet textCommands() { return commandSet("text", kRows); }

}  // namespace qrn
