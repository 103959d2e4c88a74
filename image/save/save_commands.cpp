/*
 * Writes an image to a file through one save descriptor and reports 1 or 0 in the script's result
 * variable. Both save commands end in saveImageToFile, which initialises the descriptor, picks a
 * format row from the file name, applies it, writes the file and releases the descriptor. The TIFF
 * compression command only stores a setting, which later saves read. Library progress passes
 * through saveProgressCallback on its way to the image operations' callback.
 */
#include "image/save/save_commands.h"

#include <string>

#include "image/list/image_list.h"
#include "image/operations/image_progress.h"
#include "image/save/save_formats.h"
#include "imagelib/files.h"
#include "interp/args.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

int32_t tiffCompression = imagelib::kTiffNone;

namespace {

constexpr int kMsgWriteFailedCaption = 98;
constexpr int kMsgWriteFailedText = 99;
constexpr int kMsgUnsupportedCaption = 100;
constexpr int kMsgUnsupportedText = 101;

constexpr char kRunLengthAdvice[] = "Please convert your source image to 8 bits per pixel.";

void warnWithMessages(int textId, int captionId) {
  std::string caption = loadMessage(captionId);
  std::string text = loadMessage(textId);
  host().messageBox(text.c_str(), caption.c_str(), kMbIconWarning);
}

// Run-length files hold 8-bit images only; false after the box.
bool runLengthDepthAccepted(int32_t bits) {
  switch (bits) {
    case 1:
    case 16:
    case 24:
    case 32:
      host().messageBox(kRunLengthAdvice, "24 bit RLE is not a supported SaveBitmap(...) format.", kMbIconWarning);
      return false;
    case 4:
      host().messageBox(kRunLengthAdvice, "4 bit RLE is not a supported SaveBitmap(...) format.", kMbIconWarning);
      return false;
    default: return true;
  }
}

// The descriptor lives in movable zero-filled memory for one save.
class SaveDescriptorBlock {
 public:
  // saveImageToFile creates this block before ImgSaveInit, so the memory is freed only after
  // ImgSaveRelease has finished with the descriptor.
  SaveDescriptorBlock() : block_(imagelib::memAlloc(sizeof(imagelib::SaveDescriptor))) {
    desc_ = static_cast<imagelib::SaveDescriptor*>(imagelib::memLock(block_));
  }
  ~SaveDescriptorBlock() {
    imagelib::memUnlock(block_);
    imagelib::memFree(block_);
  }
  SaveDescriptorBlock(const SaveDescriptorBlock&) = delete;
  SaveDescriptorBlock& operator=(const SaveDescriptorBlock&) = delete;
  imagelib::SaveDescriptor* get() const { return desc_; }

 private:
  void* block_;
  imagelib::SaveDescriptor* desc_;
};

// SAVEBITMAP (asGray false) and SAVEBITMAPCHANNEL (asGray true).
int32_t saveImageToFile(imagelib::ImageHandle image, const char* fileName, bool asGray) {
  const imagelib::DibHeader* current = currentImage.header;
  // Channel saves need a current image too, because its header goes into the descriptor whichever
  // image is written.
  if (!current) return 0;
  SaveDescriptorBlock block;
  imagelib::SaveDescriptor* desc = block.get();
  if (!desc || !imagelib::ImgSaveInit(desc, 0, image, 0, imagelib::kSaveSourceImage)) return 0;
  desc->header = current;
  int32_t bits = current->biBitCount;
  if (asGray) {
    desc->colorSpace = imagelib::kColorGrayscale;
    imagelib::ImageView view(image);
    // The depth comes from the image being saved here, not from the current image, since the two
    // can differ.
    bits = view.valid() ? view.bits() : 0;
  } else if (int32_t space = saveColorSpaceForDepth(bits, current->biCompression != 0); space != imagelib::kColorNone) {
    // For a depth without a code of its own, the colour space that ImgSaveInit left in the
    // descriptor stays.
    desc->colorSpace = space;
  }
  const SaveFormatRow* row = findSaveFormat(fileName);
  if (!row) {
    warnWithMessages(kMsgUnsupportedText, kMsgUnsupportedCaption);
    // The descriptor is initialised by now, so every way out from here on has to release it.
    imagelib::ImgSaveRelease(desc);
    return 0;
  }
  if (row->setup == SaveSetup::kRunLength && !runLengthDepthAccepted(bits)) {
    imagelib::ImgSaveRelease(desc);
    return 0;
  }
  // The JPEG setup receives the address of this word, so it is declared here to outlive
  // ImgSaveWrite and ImgSaveRelease.
  int32_t jpegWorkWord = 0;
  bool ok =
      (row->setup == SaveSetup::kRunLength && bits != 8) || applySaveFormat(*row, desc, tiffCompression, &jpegWorkWord);
  // The chain stops at the first refused call, so a failed setup writes no file, and one message
  // box covers all of these failures.
  ok = ok && imagelib::ImgSaveSetProgress(desc, saveProgressCallback, 0) && imagelib::ImgSaveWrite(fileName, desc);
  if (!ok) warnWithMessages(kMsgWriteFailedText, kMsgWriteFailedCaption);
  // The patch reopens the file by name, so it has to follow the write. Its own outcome does not
  // change the result.
  if (ok && row->marksSunRasterType) markSunRasterType(fileName);
  imagelib::ImgSaveRelease(desc);
  return ok ? 1 : 0;
}

constexpr ArgElement kSaveBitmapArgs[] = {kOpen, kString, kComma, kNumVariable, kClose, kEnd};

int saveBitmapCommand() {  // slots: 0-1 file, 2 result
  NumericVariable* result = argNumVar(2);
  // The variable holds 0 while the save runs, message boxes included. The command itself returns 1
  // even when the save fails.
  result->value = 0;
  result->value = saveImageToFile(currentImage.image, argText(0), false);
  return 1;
}

constexpr ArgElement kSaveChannelArgs[] = {kOpen, kNumber, kComma, kString, kComma, kNumVariable, kClose, kEnd};

int saveBitmapChannelCommand() {  // slots: 0 image, 1-2 file, 3 result
  NumericVariable* result = argNumVar(3);
  result->value = 0;
  imagelib::ImageHandle image = imageFromNumber(argInt(0));
  // A number that yields no image, or an empty file name, ends the command with the result at 0
  // and no message box.
  if (!image || !*argText(1)) return 1;
  result->value = saveImageToFile(image, argText(1), true);
  return 1;
}

constexpr KeywordEntry kTiffCompressions[] = {{"NONE", imagelib::kTiffNone},
                                              {"PACKBITS", imagelib::kTiffPackBits},
                                              {"CCITT_FAX3", imagelib::kTiffFax3},
                                              {"CCITT_FAX4", imagelib::kTiffFax4},
                                              {"JPEG", imagelib::kTiffJpeg},
                                              {"DEFLATE", imagelib::kTiffDeflate},
                                              {nullptr, 0}};
constexpr ArgElement kTiffModeArgs[] = {kOpen, keywordArg(kTiffCompressions), kClose, kEnd};

int saveTifCompressModeCommand() {
  // The keyword table has already turned the word into its library code. The setting stays until
  // the next such command.
  tiffCompression = argInt(0);
  return 1;
}

constexpr CommandRow kRows[] = {
    {"SAVEBITMAP", CommandTable::kMain, kSaveBitmapArgs, saveBitmapCommand, kOutsideEffects},
    {"SAVEBITMAPCHANNEL", CommandTable::kMain, kSaveChannelArgs, saveBitmapChannelCommand, kOutsideEffects},
    {"SAVETIFCOMPRESSMODE", CommandTable::kMain, kTiffModeArgs, saveTifCompressModeCommand, kNoFacts},
};

}  // namespace

int32_t saveProgressCallback(const imagelib::ProgressRecord* record) {
  if (!record) return 1;
  imagelib::ProgressRecord fresh = {record->phase, record->steps};
  return imageProgressCallback(&fresh);
}

CommandSet saveCommands() { return commandSet("image saving", kRows); }

}  // namespace qrn
