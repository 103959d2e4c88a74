// SETDRAWBITMAP: drawing aimed at the BackingBitmap goes into an image of
// the ImageList instead, through a DIB section made from the image and
// selected into the BackingBitmap's context; ending copies the drawing back
// into the image.
//
// The section is the BackingDC's drawing target (backingDrawTarget) until
// the drawing ends, so it outlasts waits: the contexts made at every later
// BeginDrawing hold it too.
#include <windows.h>

#include <cstring>

#include "draw/backing_bitmap.h"
#include "draw/draw_surfaces.h"
#include "image/display/display_commands.h"
#include "image/list/image_list.h"
#include "image/list/image_list_commands.h"
#include "interp/args.h"
#include "interp/variables.h"

namespace qrn {
namespace {

struct DrawIntoBitmap {
  HBITMAP section;
  void* sectionBits;
  imagelib::ImageHandle image;  // whose pixels receive the drawing
  size_t bytes;                 // stride x height
};

DrawIntoBitmap drawInto = {};

void endDrawingIntoImage() {
  // An image freed meanwhile has nowhere to take the drawing.
  if (imageIsListed(drawInto.image)) {
    imagelib::ImageView view(drawInto.image);
    if (view.valid()) std::memcpy(pixelData(&view.header()), drawInto.sectionBits, drawInto.bytes);
  }
  backingDrawTarget = nullptr;
  if (drawSurfaces.backingDC) SelectObject(drawSurfaces.backingDC, backingBitmap);
  DeleteObject(drawInto.section);
  drawInto = {};
}

ImageEntry* drawingTarget(const char* name, int32_t mode) {
  if (ImageEntry* preview = findImageEntry(name, kLoadPreview)) return preview;
  return findImageEntry(name, mode);
}

bool startDrawingInto(ImageEntry* entry) {
  HDC backing = drawSurfaces.backingDC;
  imagelib::ImageView view(entry->image);
  if (!backing || !view.valid()) return false;
  imagelib::DibHeader& header = view.header();
  uint32_t stride = rowStride(header.biWidth, header.biBitCount);
  if (stride == 0 || header.biHeight <= 0) return false;
  size_t bytes = size_t(stride) * size_t(header.biHeight);
  if (pixelData(&header) + bytes > reinterpret_cast<uint8_t*>(&header) + imagelib::memSize(entry->image)) return false;
  void* bits = nullptr;
  HBITMAP section =
      CreateDIBSection(backing, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return false;
  HGDIOBJ previous = SelectObject(backing, section);
  if (!previous || previous == HGDI_ERROR) {
    DeleteObject(section);
    return false;
  }
  backingDrawTarget = section;
  header.biSizeImage = uint32_t(bytes);
  std::memcpy(bits, pixelData(&header), bytes);
  drawInto = {section, bits, entry->image, bytes};
  return true;
}

constexpr ArgElement kSetDrawBitmapArgs[] = {kOpen,  kString,      kComma, keywordArg(kLoadModeKeywords),
                                             kComma, kNumVariable, kClose, kEnd};

int setDrawBitmapCommand() {  // slots: 0-1 name, 2 mode, 3 result
  NumericVariable* result = argNumVar(3);
  result->value = 0;
  const char* name = argText(0);
  if (!*name) {
    if (!drawInto.section) return 1;
    endDrawingIntoImage();
    result->value = 1;
    return 1;
  }
  ImageEntry* entry = drawingTarget(name, loadModeOfKeyword(argInt(2)));
  if (!entry) return 1;
  // One image at a time: the one drawn into so far gets its drawing first.
  if (drawInto.section) endDrawingIntoImage();
  if (startDrawingInto(entry)) result->value = 1;
  return 1;
}

constexpr CommandRow kRows[] = {
    {"SETDRAWBITMAP", CommandTable::kMain, kSetDrawBitmapArgs, setDrawBitmapCommand, kNoFacts},
};

}  // namespace

CommandSet drawIntoBitmapCommands() { return commandSet("drawing into images", kRows); }

}  // namespace qrn
