/*
 * Implements the script commands that load, select, copy, create, measure and edit images of the
 * list. kRows ties each command name to an argument pattern and a handler, and the handler fetches
 * its arguments by slot number, a string taking two slots. Most of the work is passed to the image
 * list, and results go back through numeric variables that are set to a failure value first.
 * Expected failures, such as an unknown name, therefore just return 1, while running out of memory
 * while storing a name or string records a message and returns 0.
 */
#include "image/list/image_list_commands.h"

#include <cstring>
#include <string>

#include "image/list/image_list.h"
#include "image/list/palette_file.h"
#include "imagelib/files.h"
#include "interp/args.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

// The codes are not LoadMode values, so handlers convert them through loadModeArg before using
// them. The null row ends the table.
const KeywordEntry kLoadModeKeywords[] = {{"FULL", -1}, {"PREVIEW", -2}, {nullptr, 0}};

namespace {

constexpr int kMsgOutOfMemory = 44;

int32_t loadModeArg(int slot) { return loadModeOfKeyword(argInt(slot)); }

bool isEmpty(const char* text) { return !text || !*text; }

// --- Loading and selecting ------------------------------------------------------
constexpr ArgElement kLoadBitmapArgs[] = {kOpen, kString, kComma, keywordArg(kLoadModeKeywords), kClose, kEnd};

int loadBitmapCommand() {  // slots: 0-1 file, 2 mode
  // The bool becomes the command's 1 or 0.
  return selectImage(argText(0), loadModeArg(2));
}

constexpr ArgElement kNameArgs[] = {kOpen, kString, kClose, kEnd};

int freeBitmapCommand() {
  // Both the FULL and the PREVIEW entry go; a name that is not in the list is no error.
  freeNamedEntries(argText(0), true);
  return 1;
}

constexpr ArgElement kNoArgs[] = {kEnd};

int freeBitmapAllCommand() {
  freeAllImageEntries();
  return 1;
}

constexpr ArgElement kSetCurrentBitmapArgs[] = {kOpen,  kString,      kComma, keywordArg(kLoadModeKeywords),
                                                kComma, kNumVariable, kClose, kEnd};

int setCurrentBitmapCommand() {  // slots: 0-1 name, 2 mode, 3 handle
  NumericVariable* handle = argNumVar(3);
  // Set before anything can fail, so every early return leaves 0. An empty name returns
  // successfully and leaves the CurrentImage alone.
  handle->value = 0;
  if (isEmpty(argText(0))) return 1;
  // A file that cannot be loaded is the script's to handle: handle stays 0.
  if (selectImage(argText(0), loadModeArg(2)))
    handle->value = imageNumber(currentImage.image);
  else
    clearErrorMessage();
  return 1;
}

// --- Names and copies -------------------------------------------------------------
constexpr ArgElement kTwoNamesResultArgs[] = {kOpen, kString, kComma, kString, kComma, kNumVariable, kClose, kEnd};

int renameListImageCommand() {  // slots: 0-1 old, 2-3 new, 4 result
  NumericVariable* result = argNumVar(4);
  result->value = 0;
  if (isEmpty(argText(0))) return 1;
  // Only the FULL entry is renamed; a PREVIEW entry of the same name keeps its name. The file on
  // disk is not touched.
  ImageEntry* entry = findImageEntry(argText(0), kLoadFull);
  if (!entry) return 1;
  // Failing to copy the new name is the only way this returns false, hence the out-of-memory
  // message.
  if (!renameImageEntry(entry, argText(2))) {
    recordErrorMessage(kMsgOutOfMemory);
    return 0;
  }
  result->value = 1;
  return 1;
}

int duplicateImageCommand() {  // slots: 0-1 source, 2-3 copy, 4 result
  NumericVariable* result = argNumVar(4);
  result->value = 0;
  ImageEntry* source = findImageEntry(argText(0), kLoadFull);
  if (!source) return 1;
  // The whole block: header, the colour table however it is sized, pixels.
  imagelib::ImageHandle copy = imagelib::imageDuplicate(source->image);
  if (!copy) return 1;
  int32_t colorSpace = source->colorSpace;
  int32_t mode = source->loadMode;
  ImageEntry* entry = appendImageEntry(argText(2), kLoadFull);
  if (!entry) {
    // The copy belongs to no entry until it is stored below, so it must be released here.
    imagelib::imageFree(copy);
    recordErrorMessage(kMsgOutOfMemory);
    return 0;
  }
  entry->image = copy;
  // The entry needs its own reference because discarding it releases one. This has to precede
  // makeCurrent, which replaces currentImage.palette.
  entry->palette = retainPalette(currentImage.palette);
  entry->colorSpace = colorSpace;
  entry->loadMode = mode;
  makeCurrent(entry);
  result->value = 1;
  return 1;
}

// --- New images --------------------------------------------------------------------
constexpr ArgElement kCreateBitmapArgs[] = {kOpen,  kCoordinate, kComma, kNumber,      kComma, kString,
                                            kComma, kString,     kComma, kNumVariable, kClose, kEnd};

imagelib::ImageHandle newBlankImage(int32_t width, int32_t height, int32_t bits) {
  imagelib::DibHeader header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = uint16_t(bits);
  // Stating all 256 entries makes the table part of an 8-bit image's size; 24-bit images have
  // none.
  header.biClrUsed = bits == 8 ? 256 : 0;
  // A total of 0 is treated as a size that cannot be built and gives null, just like a failed
  // allocation.
  uint32_t total = imagelib::dibTotalBytes(header);
  imagelib::ImageHandle image = total ? imagelib::memAlloc(total) : nullptr;
  if (!image) return nullptr;
  // Only the header is filled in here; for 8 bits createBitmapCommand reads the colour table in
  // afterwards.
  std::memcpy(imagelib::memLock(image), &header, sizeof header);
  imagelib::memUnlock(image);
  return image;
}

int createBitmapCommand() {  // slots: 0 width, 1 height, 2 bits, 3-4 palette file, 5-6 name, 7 result
  NumericVariable* result = argNumVar(7);
  result->value = 0;
  const int32_t bits = argInt(2);
  // Tested before anything is freed, so an unsupported depth leaves existing images of that name
  // in place.
  if (bits != 8 && bits != 24) return 1;
  const char* name = argText(5);
  // The old images go before the new one is built, so a later failure leaves none under this name.
  freeNamedEntries(name, true);
  imagelib::ImageHandle image = newBlankImage(argInt(0), argInt(1), bits);
  if (!image) return 1;
  if (bits == 8) {
    imagelib::ImageView view(image);
    // The palette file is read straight into the new image's table. It matters only for 8 bits;
    // for 24 bits the argument is not looked at.
    if (!readPaletteFileTable(argText(3), view.table())) {
      imagelib::imageFree(image);
      // -1 tells the script that the palette file was the problem, as opposed to 0 for a bad depth
      // or an image that could not be allocated.
      result->value = -1;
      return 1;
    }
  }
  ImageEntry* entry = appendImageEntry(name, kLoadFull);
  if (!entry) {
    // No entry owns the image yet, so it is freed here.
    imagelib::imageFree(image);
    recordErrorMessage(kMsgOutOfMemory);
    return 0;
  }
  entry->image = image;
  entry->palette = retainPalette(currentImage.palette);
  entry->colorSpace = bits == 8 ? imagelib::kColorIndexed : imagelib::kColorRgb24;
  makeCurrent(entry);
  result->value = 1;
  return 1;
}

// --- Sizes and colours --------------------------------------------------------------
constexpr ArgElement kDimensionArgs[] = {kOpen,        kString, kComma,       kNumVariable, kComma,
                                         kNumVariable, kComma,  kNumVariable, kClose,       kEnd};

int getBitmapDimCommand() {  // slots: 0-1 file, 2 height, 3 width, 4 bits
  NumericVariable* height = argNumVar(2);
  NumericVariable* width = argNumVar(3);
  NumericVariable* bits = argNumVar(4);
  height->value = width->value = bits->value = 0;
  imagelib::ImageFileInfo info = {};
  // A positive width is accepted even when the query reports failure, so dimensions it managed to
  // read still reach the script.
  if (imagelib::ImgQueryFileInfo(argText(0), &info) || info.width > 0) {
    height->value = info.height;
    width->value = info.width;
    bits->value = info.bitsPerPixel;
    return 1;
  }
  // The user is warned directly and no error is recorded; the script goes on with all three values
  // 0.
  host().messageBox("Unable to identify the image format.", "WARNING: read image file failed.", kMbIconWarning);
  return 1;
}

int getListBitmapDimCommand() {  // slots as GETBITMAPDIM
  NumericVariable* height = argNumVar(2);
  NumericVariable* width = argNumVar(3);
  NumericVariable* bits = argNumVar(4);
  height->value = width->value = bits->value = 0;
  // Measures the FULL image in memory and reads no file. A missing entry leaves zeros, without the
  // warning box GETBITMAPDIM shows.
  ImageEntry* entry = findImageEntry(argText(0), kLoadFull);
  if (!entry) return 1;
  imagelib::ImageView view(entry->image);
  if (!view.valid()) return 1;
  height->value = view.height();
  width->value = view.width();
  bits->value = view.bits();
  return 1;
}

constexpr ArgElement kCountColorsArgs[] = {kOpen, kString, kComma, kNumVariable, kClose, kEnd};

int countBitmapColorsCommand() {  // slots: 0-1 name, 2 count
  NumericVariable* count = argNumVar(2);
  count->value = 0;
  const char* name = argText(0);
  if (isEmpty(name)) return 1;
  ImageEntry* entry = findImageEntry(name, kLoadFull);
  // A file is read only when the list lacks a FULL entry of that name. The image stays out of the
  // list and is temporary.
  imagelib::ImageHandle loaded = entry ? nullptr : imagelib::ImgLoadFile(name, nullptr, 0, nullptr);
  imagelib::ImageHandle image = entry ? entry->image : loaded;
  if (!image) return 1;
  showWaitCursor(true);
  int32_t colours = imagelib::ImgCountColors(image);
  showWaitCursor(false);
  // Must run before the free below, because it reads the image's header.
  count->value = plausibleColourCount(image, colours);
  // `loaded` is null when the image came from the list, so the entry's own image is never released
  // here.
  imagelib::imageFree(loaded);
  return 1;
}

constexpr ArgElement kListLoadedArgs[] = {kOpen, kStrVariable, kComma, kString, kComma, kNumVariable, kClose, kEnd};

int listLoadedBitmapsCommand() {  // slots: 0 list, 1-2 separator, 3 count
  NumericVariable* count = argNumVar(3);
  count->value = 0;
  std::string list;
  int32_t names = 0;
  // An empty list still has its first record, whose null name could not be appended.
  if (!imageListEmpty()) {
    for (const ImageEntry* e = &firstImageEntry; e; e = e->next, ++names) {
      // The separator goes before every name but the first. With ", " as separator, two entries
      // give "a.bmp :F, b.bmp :P".
      if (names) list += argText(1);
      list += e->name;
      list += e->loadMode == kLoadPreview ? " :P" : " :F";
    }
  }
  // The count is written only after the list text has been stored, so a failure leaves it at 0.
  if (!setStringValue(argStrVar(0), list.data(), list.size())) {
    recordErrorMessage(kMsgOutOfMemory);
    return 0;
  }
  count->value = names;
  return 1;
}

// --- Pixels of images known by number ------------------------------------------------
constexpr ArgElement kGetPixelArgs[] = {kOpen,        kNumber,      kComma,       kCoordinate, kComma,
                                        kNumVariable, kComma,       kNumVariable, kComma,      kNumVariable,
                                        kComma,       kNumVariable, kClose,       kEnd};

int getListBitmapPixelCommand() {  // slots: 0 handle, 1 row, 2 column, 3 index, 4 red, 5 green, 6 blue
  NumericVariable* index = argNumVar(3);
  NumericVariable* red = argNumVar(4);
  NumericVariable* green = argNumVar(5);
  NumericVariable* blue = argNumVar(6);
  // -1 marks a value that could not be read, which keeps it apart from a true 0.
  index->value = red->value = green->value = blue->value = -1;
  imagelib::ImageHandle image = imageFromNumber(argInt(0));
  imagelib::ImageView view(image);
  if (!view.valid()) return 1;
  // Passing the block's real size lets pixelAddress refuse a pixel that the header promises but
  // the memory does not hold.
  const uint8_t* p = pixelAddress(&view.header(), imagelib::memSize(image), argInt(1), argInt(2));
  if (!p) return 1;
  switch (view.bits()) {
    case 8: {
      index->value = *p;
      // An index beyond a short colour table is still reported, but its colour stays -1. With 16
      // table entries, pixel value 20 gives index 20 and no colour.
      if (*p >= colorTableSize(&view.header())) return 1;
      const imagelib::RgbQuad& c = view.table()[*p];
      red->value = c.red;
      green->value = c.green;
      blue->value = c.blue;
      return 1;
    }
    // The fourth byte of a 32-bit pixel is returned as the index; the colour is then read as for
    // 24 bits.
    case 32: index->value = p[3]; [[fallthrough]];
    case 24:
      // DIB pixels store blue first, then green and red.
      blue->value = p[0];
      green->value = p[1];
      red->value = p[2];
      return 1;
    default: return 1;
  }
}

constexpr ArgElement kSetPixelArgs[] = {kOpen,  kNumber, kComma, kCoordinate,  kComma, kNumber,
                                        kComma, kRgb,    kComma, kNumVariable, kClose, kEnd};

int setListBitmapPixelCommand() {  // slots: 0 handle, 1 row, 2 column, 3 value, 4-6 colour, 7 result
  NumericVariable* result = argNumVar(7);
  result->value = 0;
  if (argInt(0) == 0) return 1;
  // From here the result is 1 even when nothing is written: an unknown number or a point outside
  // the image also returns 1. Only handle 0 gives 0.
  result->value = 1;
  imagelib::ImageHandle image = imageFromNumber(argInt(0));
  imagelib::ImageView view(image);
  if (!view.valid()) return 1;
  uint8_t* p = pixelAddress(&view.header(), imagelib::memSize(image), argInt(1), argInt(2));
  if (!p) return 1;
  switch (view.bits()) {
    // An 8-bit pixel takes the value argument and ignores the colour. Only the low eight bits are
    // kept, so 300 would be stored as 44.
    case 8: p[0] = uint8_t(argInt(3)); return 1;
    case 32: p[3] = uint8_t(argInt(3)); [[fallthrough]];
    case 24:
      // The colour slots run red, green, blue while the pixel is stored blue first, so they are
      // taken in reverse.
      p[0] = uint8_t(argInt(6));
      p[1] = uint8_t(argInt(5));
      p[2] = uint8_t(argInt(4));
      return 1;
    default: return 1;
  }
}

// --- Settings ---------------------------------------------------------------------------
constexpr KeywordEntry kPaletteModes[] = {{"GENERATE", kPaletteGenerate}, {"BITMAP", kPaletteBitmap}, {nullptr, 0}};
constexpr ArgElement kSetColorPaletteArgs[] = {kOpen, keywordArg(kPaletteModes), kClose, kEnd};

int setColorPaletteCommand() {
  // Takes effect at the next file load; images already in the list keep the palettes they have.
  paletteMode = argInt(0);
  return 1;
}

constexpr KeywordEntry kVirtualMapModes[] = {{"ENABLE", 1}, {"DISABLE", 0}, {nullptr, 0}};
constexpr ArgElement kVirtualMapArgs[] = {kOpen, keywordArg(kVirtualMapModes), kClose, kEnd};

int virtualMapBitmapsCommand() {
  virtualMapping = argInt(0);
  return 1;
}

// A handler's slot numbers depend on the argument pattern in its row, so the two must change
// together, and some patterns are shared by two commands. The rows marked kOutsideEffects are the
// ones whose handlers can read a file.
constexpr CommandRow kRows[] = {
    {"COUNTBITMAPCOLORS", CommandTable::kMain, kCountColorsArgs, countBitmapColorsCommand, kOutsideEffects},
    {"CREATEBITMAP", CommandTable::kMain, kCreateBitmapArgs, createBitmapCommand, kOutsideEffects},
    {"DUPLICATEIMAGE", CommandTable::kMain, kTwoNamesResultArgs, duplicateImageCommand, kNoFacts},
    {"FREEBITMAP", CommandTable::kMain, kNameArgs, freeBitmapCommand, kNoFacts},
    {"FREEBITMAPALL", CommandTable::kMain, kNoArgs, freeBitmapAllCommand, kNoFacts},
    {"GETBITMAPDIM", CommandTable::kMain, kDimensionArgs, getBitmapDimCommand, kOutsideEffects},
    {"GETLISTBITMAPDIM", CommandTable::kMain, kDimensionArgs, getListBitmapDimCommand, kNoFacts},
    {"GETLISTBITMAPPIXEL", CommandTable::kMain, kGetPixelArgs, getListBitmapPixelCommand, kNoFacts},
    {"LISTLOADEDBITMAPS", CommandTable::kMain, kListLoadedArgs, listLoadedBitmapsCommand, kNoFacts},
    {"LOADBITMAP", CommandTable::kMain, kLoadBitmapArgs, loadBitmapCommand, kOutsideEffects},
    {"RENAMELISTIMAGE", CommandTable::kMain, kTwoNamesResultArgs, renameListImageCommand, kNoFacts},
    {"SETCOLORPALETTE", CommandTable::kMain, kSetColorPaletteArgs, setColorPaletteCommand, kNoFacts},
    {"SETCURRENTBITMAP", CommandTable::kMain, kSetCurrentBitmapArgs, setCurrentBitmapCommand, kOutsideEffects},
    {"SETLISTBITMAPPIXEL", CommandTable::kMain, kSetPixelArgs, setListBitmapPixelCommand, kNoFacts},
    {"VIRTUALMAPBITMAPS", CommandTable::kMain, kVirtualMapArgs, virtualMapBitmapsCommand, kNoFacts},
};

}  // namespace

// Rejects counts the image could not contain. A 100 x 100 image of 24 bits has 10000 pixels, so
// 12000 colours becomes -1; at 8 bits the limit drops to 256.
int32_t plausibleColourCount(imagelib::ImageHandle image, int32_t count) {
  imagelib::ImageView view(image);
  if (!view.valid()) return -1;
  uint64_t pixels = uint64_t(view.width()) * uint64_t(view.height());
  // Shifting a 64-bit value by 64 or more is undefined, so large depths skip the shift and leave
  // the pixel count as the limit.
  uint64_t levels = view.bits() >= 63 ? UINT64_MAX : (uint64_t(1) << view.bits());
  uint64_t limit = levels < pixels ? levels : pixels;
  // The sign is tested before the cast, which would turn a negative count into a huge one.
  return count >= 0 && uint64_t(count) <= limit ? count : -1;
}

CommandSet imageListCommands() { return commandSet("image list", kRows); }

}  // namespace qrn
