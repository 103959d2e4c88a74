// The commands that draw images of the ImageList into the main window and
// the BackingBitmap: at their size, stretched, zoomed around a point, and
// with a transparent key colour.  Each selects its image first, so drawing
// an image makes it current (and loads its file on first use).
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "draw/draw_surfaces.h"
#include "draw/drawing_state.h"
#include "draw/surface_rules.h"
#include "image/display/dib_drawing.h"
#include "image/display/display_commands.h"
#include "image/list/image_list.h"
#include "imagelib/ops.h"
#include "interp/args.h"
#include "shell/win32_app.h"

namespace qrn {
namespace {

int imageWidth() { return currentImage.header->biWidth; }
int imageHeight() { return currentImage.header->biHeight; }

// --- Own size and stretched ---------------------------------------------------
constexpr ArgElement kDrawBitmapArgs[] = {kOpen, kCoordinate, kComma, kString, kClose, kEnd};

int drawAtOwnSize(int32_t mode, SurfaceRule rule) {  // slots: 0 x, 1 y, 2-3 name
  if (!selectImage(argText(2), mode)) return 0;
  drawBySurfaceRule(rule, [](HDC dc) {
    drawCurrentImage(dc, argInt(0), argInt(1), imageWidth(), imageHeight(), wholeCurrentImage(), COLORONCOLOR,
                     blitRop());
    return true;
  });
  return 1;
}

int drawBitmapCommand() { return drawAtOwnSize(kLoadFull, SurfaceRule::kRuleB); }
int drawPreviewBitmapCommand() { return drawAtOwnSize(kLoadPreview, SurfaceRule::kRuleB); }

constexpr ArgElement kDrawSizedArgs[] = {kOpen, kCoordinate, kComma, kCoordinate, kComma, kString, kClose, kEnd};

void drawStretched(HDC dc, int stretchMode) {  // slots: 0-3 rectangle
  drawCurrentImage(dc, argInt(0), argInt(1), extentBetween(argInt(0), argInt(2)), extentBetween(argInt(1), argInt(3)),
                   wholeCurrentImage(), stretchMode, blitRop());
}

int drawSizedBitmapCommand() {  // slots: 0-3 rectangle, 4-5 name
  if (!selectImage(argText(4), kLoadFull)) return 0;
  drawBySurfaceRule(SurfaceRule::kRuleB, [](HDC dc) {
    drawStretched(dc, COLORONCOLOR);
    return true;
  });
  return 1;
}

constexpr KeywordEntry kStretchModes[] = {{"BLACKONWHITE", BLACKONWHITE},
                                          {"WHITEONBLACK", WHITEONBLACK},
                                          {"COLORONCOLOR", COLORONCOLOR},
                                          {"HALFTONE", HALFTONE},
                                          {nullptr, 0}};
constexpr ArgElement kDrawBitmapExtArgs[] = {kOpen,  kCoordinate, kComma, kString, kComma, keywordArg(kStretchModes),
                                             kClose, kEnd};

// What the window shows of the drawing is final: no repaint over it.
void validateOnWindow(HDC dc, int left, int top, int right, int bottom) {
  if (dc != drawSurfaces.windowDC || !mainWindow) return;
  RECT r = {left, top, right, bottom};
  ValidateRect(mainWindow, &r);
}

int drawBitmapExtCommand() {  // slots: 0 x, 1 y, 2-3 name, 4 stretch mode
  if (!selectImage(argText(2), kLoadFull)) return 0;
  drawBySurfaceRule(SurfaceRule::kRuleBAnyRaster, [](HDC dc) {
    int x = argInt(0), y = argInt(1), w = imageWidth(), h = imageHeight();
    drawCurrentImage(dc, x, y, w, h, wholeCurrentImage(), argInt(4), blitRop());
    validateOnWindow(dc, x, y, offsetBy(x, w), offsetBy(y, h));
    return true;
  });
  return 1;
}

constexpr ArgElement kDrawSizedExtArgs[] = {
    kOpen, kCoordinate, kComma, kCoordinate, kComma, kString, kComma, keywordArg(kStretchModes), kClose, kEnd};

int drawSizedBitmapExtCommand() {  // slots: 0-3 rectangle, 4-5 name, 6 stretch mode
  if (!selectImage(argText(4), kLoadFull)) return 0;
  // This command always leaves the window-only mode alone and otherwise
  // switches to drawing on both surfaces, for the commands after it too.
  if (drawingState.drawMode != kDrawForeground) drawingState.drawMode = kDrawBoth;
  drawStretched(drawSurfaces.windowDC, argInt(6));
  validateOnWindow(drawSurfaces.windowDC, argInt(0), argInt(1), argInt(2), argInt(3));
  if (drawingState.drawMode >= kDrawBackground) drawStretched(drawSurfaces.backingDC, argInt(6));
  return 1;
}

// --- Zoomed around a point -----------------------------------------------------------
constexpr ArgElement kDrawZoomedArgs[] = {kOpen,  kCoordinate, kComma, kCoordinate, kComma, kString,
                                          kComma, kCoordinate, kComma, kNumber,     kClose, kEnd};

struct ZoomedView {
  SourceRect source;
  int drawnWidth, drawnHeight;
};

// The part of the image around (cx, cy) that fills width x height at the
// factor, clipped to the image.
ZoomedView zoomedView(int width, int height, int cx, int cy, int factor) {
  int f = std::clamp(factor, 1, 16);
  int xs = std::max(0, cx - width / (2 * f)), xe = std::min(imageWidth(), cx + width / (2 * f));
  int ys = std::max(0, cy - height / (2 * f)), ye = std::min(imageHeight(), cy + height / (2 * f));
  int sw = std::max(0, xe - xs), sh = std::max(0, ye - ys);
  return {{xs, ys, sw, sh}, std::min(sw * f, width), std::min(sh * f, height)};
}

int drawZoomedBitmapCommand() {  // slots: 0-3 rectangle, 4-5 name, 6 cx, 7 cy, 8 factor
  if (!selectImage(argText(4), kLoadFull)) return 0;
  drawBySurfaceRule(SurfaceRule::kRuleBAnyRaster, [](HDC dc) {
    int x1 = argInt(0), y1 = argInt(1), w = extentBetween(x1, argInt(2)), h = extentBetween(y1, argInt(3));
    ZoomedView view = zoomedView(w, h, argInt(6), argInt(7), argInt(8));
    if (view.source.width > 0 && view.source.height > 0)
      drawCurrentImage(dc, x1, y1, view.drawnWidth, view.drawnHeight, view.source, COLORONCOLOR, blitRop());
    if (view.drawnWidth < w) PatBlt(dc, x1 + view.drawnWidth, y1, w - view.drawnWidth, h, BLACKNESS);
    if (view.drawnHeight < h) PatBlt(dc, x1, y1 + view.drawnHeight, w, h - view.drawnHeight, BLACKNESS);
    return true;
  });
  return 1;
}

// --- Transparent key colour ------------------------------------------------------------
// The destination's pixels, scaled to the image's size, in a 24-bit image
// of the library, so the image can be laid over them.
class DestinationCopy {
 public:
  DestinationCopy(HDC target, const RECT& r, int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    section_ = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    memory_ = CreateCompatibleDC(target);
    if (!section_ || !memory_) return;
    previous_ = SelectObject(memory_, section_);
    SetStretchBltMode(memory_, COLORONCOLOR);
    StretchBlt(memory_, 0, 0, width, height, target, r.left, r.top, extentBetween(r.left, r.right),
               extentBetween(r.top, r.bottom), SRCCOPY);
    GdiFlush();
    ready_ = true;
  }
  ~DestinationCopy() {
    if (previous_) SelectObject(memory_, previous_);
    if (memory_) DeleteDC(memory_);
    if (section_) DeleteObject(section_);
  }
  DestinationCopy(const DestinationCopy&) = delete;
  DestinationCopy& operator=(const DestinationCopy&) = delete;

  // Lays the current image over the copy, pixels of `key` left out.
  bool overlay(COLORREF key) {
    if (!ready_) return false;
    imagelib::ImageHandle base = imagelib::imageCreate(width_, height_, imagelib::kColorRgb24);
    if (!base) return false;
    size_t bytes = size_t(rowStride(width_, 24)) * size_t(height_);
    {
      imagelib::ImageView view(base);
      std::memcpy(view.pixels(), bits_, bytes);
    }
    imagelib::ImageHandle laid = imagelib::ImgOverlay(base, currentImage.image, key, 0, 0);
    imagelib::imageFree(base);
    imagelib::ImageView result(laid);
    bool ok = result.valid() && result.bits() == 24 && result.width() == width_ && result.height() == height_;
    if (ok) std::memcpy(bits_, result.pixels(), bytes);
    imagelib::imageFree(laid);
    return ok;
  }

  void copyBack(HDC target, const RECT& r, DWORD rop) {
    StretchBlt(target, r.left, r.top, extentBetween(r.left, r.right), extentBetween(r.top, r.bottom), memory_, 0, 0,
               width_, height_, rop);
  }

 private:
  int width_, height_;
  void* bits_ = nullptr;
  HBITMAP section_ = nullptr;
  HDC memory_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  bool ready_ = false;
};

void drawTransparent(HDC dc, const RECT& destination, COLORREF key) {
  DestinationCopy copy(dc, destination, imageWidth(), imageHeight());
  if (copy.overlay(key)) copy.copyBack(dc, destination, blitRop());
}

constexpr ArgElement kDrawTrArgs[] = {kOpen, kCoordinate, kComma, kString, kComma, kRgb, kClose, kEnd};

int drawTrBitmapCommand() {  // slots: 0 x, 1 y, 2-3 name, 4-6 key
  if (!selectImage(argText(2), kLoadFull)) return 0;
  drawBySurfaceRule(SurfaceRule::kRuleB, [](HDC dc) {
    RECT r = {argInt(0), argInt(1), offsetBy(argInt(0), imageWidth()), offsetBy(argInt(1), imageHeight())};
    drawTransparent(dc, r, colourFromRgb(argInt(4), argInt(5), argInt(6)));
    return true;
  });
  return 1;
}

constexpr ArgElement kDrawTrSizedArgs[] = {kOpen,   kCoordinate, kComma, kCoordinate, kComma,
                                           kString, kComma,      kRgb,   kClose,      kEnd};

int drawTrSizedBitmapCommand() {  // slots: 0-3 rectangle, 4-5 name, 6-8 key
  if (!selectImage(argText(4), kLoadFull)) return 0;
  drawBySurfaceRule(SurfaceRule::kRuleB, [](HDC dc) {
    RECT r = {argInt(0), argInt(1), argInt(2), argInt(3)};
    drawTransparent(dc, r, colourFromRgb(argInt(6), argInt(7), argInt(8)));
    return true;
  });
  return 1;
}

constexpr CommandRow kRows[] = {
    {"DRAWBITMAP", CommandTable::kMain, kDrawBitmapArgs, drawBitmapCommand, kOutsideEffects},
    {"DRAWBITMAPEXT", CommandTable::kMain, kDrawBitmapExtArgs, drawBitmapExtCommand, kOutsideEffects},
    {"DRAWPREVIEWBITMAP", CommandTable::kMain, kDrawBitmapArgs, drawPreviewBitmapCommand, kOutsideEffects},
    {"DRAWSIZEDBITMAP", CommandTable::kMain, kDrawSizedArgs, drawSizedBitmapCommand, kOutsideEffects},
    {"DRAWSIZEDBITMAPEXT", CommandTable::kMain, kDrawSizedExtArgs, drawSizedBitmapExtCommand, kOutsideEffects},
    {"DRAWTRBITMAP", CommandTable::kMain, kDrawTrArgs, drawTrBitmapCommand, kOutsideEffects},
    {"DRAWTRSIZEDBITMAP", CommandTable::kMain, kDrawTrSizedArgs, drawTrSizedBitmapCommand, kOutsideEffects},
    {"DRAWZOOMEDBITMAP", CommandTable::kMain, kDrawZoomedArgs, drawZoomedBitmapCommand, kOutsideEffects},
};

}  // namespace

CommandSet bitmapDrawingCommands() { return commandSet("bitmap drawing", kRows); }

}  // namespace qrn
