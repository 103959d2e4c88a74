// SAVERECTANGLE: a rectangle of the main window or of the BackingBitmap
// written as a 24-bit BMP file, whatever the file name's extension.
#include <windows.h>

#include <cstdio>

#include "draw/draw_surfaces.h"
#include "image/display/dib_drawing.h"
#include "image/display/display_commands.h"
#include "imagelib/files.h"
#include "interp/args.h"
#include "interp/variables.h"
#include "shell/display_metrics.h"

namespace qrn {
namespace {

constexpr char kUnexpectedError[] = "Unexpected Error. Please contact Ostrel Technical Support.";

void failureBox(const char* caption) { host().messageBox(kUnexpectedError, caption, kMbOk); }

// Position and size in pixels of the area to copy from the source context.
struct CaptureRect {
  int x, y, width, height;
};

// Widths are padded up by their remainder modulo 4; x2 or y2 of 0 or less
// takes the whole screen-sized surface.
CaptureRect captureRect(int x1, int y1, int x2, int y2) {
  if (x2 > 0 && y2 > 0) {
    // If extentBetween gives 102, the remainder 2 makes the width 104; a width of 100 stays as it
    // is.
    int width = extentBetween(x1, x2);
    return {x1, y1, width + width % 4, extentBetween(y1, y2)};
  }
  // One missing corner coordinate is enough to come here, and x1 and y1 are then ignored too.
  return {0, 0, displayMetrics.horzRes, displayMetrics.vertRes};
}

// The section and the context that holds it, released together.
class Capture {
 public:
  ~Capture() {
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first, then the context and the section go.
    if (previous_) SelectObject(memory_, previous_);
    if (memory_) DeleteDC(memory_);
    if (section_) DeleteObject(section_);
  }
  // Builds the section, then the context, then selects one into the other. A failure shows a box
  // and returns at once; the destructor releases whatever was made up to that point.
  bool create(HDC source, int width, int height) {
    BITMAPINFO info = {};
    // The positive height makes a bottom-up bitmap, and the 24 bits fix the depth of the file
    // whatever the screen uses.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    section_ = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section_) return fail("CreateDIBSection Failed");
    memory_ = CreateCompatibleDC(source);
    if (!memory_) return fail("CreateCompatibleDC Failed");
    previous_ = SelectObject(memory_, section_);
    if (!previous_ || previous_ == HGDI_ERROR) {
      // Cleared so that the destructor does not try to select an error value back into the
      // context.
      previous_ = nullptr;
      return fail("SelectObject Failed");
    }
    return true;
  }
  HDC context() const { return memory_; }
  HBITMAP section() const { return section_; }

 private:
  static bool fail(const char* caption) {
    failureBox(caption);
    return false;
  }
  HBITMAP section_ = nullptr;
  HDC memory_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

bool writeCapture(HBITMAP section, const char* fileName, imagelib::SaveDescriptor* desc) {
  // Nothing is released when the initialisation fails; after it succeeds, the release below runs
  // whether or not the write worked.
  if (!imagelib::ImgSaveInit(desc, 0, section, 0, imagelib::kSaveSourceBitmap)) return false;
  bool ok = imagelib::ImgSaveSetFormat(desc, imagelib::kFormatBmp, 0) && imagelib::ImgSaveWrite(fileName, desc);
  std::fflush(nullptr);
  imagelib::ImgSaveRelease(desc);
  return ok;
}

constexpr KeywordEntry kSurfaces[] = {{"FOREGND", 1}, {"BACKGND", 2}, {nullptr, 0}};
constexpr ArgElement kSaveRectangleArgs[] = {kOpen,  kNumber,      kComma, kNumber, kComma, kNumber,
                                             kComma, kNumber,      kComma, kString, kComma, keywordArg(kSurfaces),
                                             kComma, kNumVariable, kClose, kEnd};

int saveRectangleCommand() {  // slots: 0-3 x1 y1 x2 y2, 4-5 file, 6 surface, 7 result
  NumericVariable* result = argNumVar(7);
  result->value = 0;
  HDC source = argInt(6) == 2 ? drawSurfaces.backingDC : drawSurfaces.windowDC;
  int x1 = argInt(0), y1 = argInt(1), x2 = argInt(2), y2 = argInt(3);
  // A negative coordinate or a missing source context ends the command quietly, with the result
  // still 0.
  if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0 || !source) return 1;
  CaptureRect rect = captureRect(x1, y1, x2, y2);

  void* block = imagelib::memAlloc(sizeof(imagelib::SaveDescriptor));
  auto* desc = static_cast<imagelib::SaveDescriptor*>(imagelib::memLock(block));
  if (!desc) {
    imagelib::memFree(block);
    failureBox("GlobalAlloc for SaveOptions Failed");
    return 1;
  }
  // Declared outside the condition so that a partly built capture lives until the function returns
  // and is cleaned up there.
  Capture capture;
  if (capture.create(source, rect.width, rect.height)) {
    GdiFlush();
    BitBlt(capture.context(), 0, 0, rect.width, rect.height, source, rect.x, rect.y, SRCCOPY);
    // GDI may queue the copy. The flush completes it before the library reads the section's
    // pixels.
    GdiFlush();
    // writeCapture has released the descriptor by the time it returns, so the block that holds it
    // can be freed below.
    if (writeCapture(capture.section(), argText(4), desc)) result->value = 1;
  }
  imagelib::memUnlock(block);
  imagelib::memFree(block);
  return 1;
}

constexpr CommandRow kRows[] = {
    {"SAVERECTANGLE", CommandTable::kMain, kSaveRectangleArgs, saveRectangleCommand, kOutsideEffects},
};

}  // namespace

CommandSet saveRectangleCommands() { return commandSet("rectangle saving", kRows); }

}  // namespace qrn
