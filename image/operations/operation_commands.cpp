// Every command here follows one pattern: the result variable (the last
// argument) is set to 0; without a current image nothing else happens; the
// library operation runs on the current image with the shaped arguments;
// when it returns an image, that image becomes the current entry's image
// and the result variable holds its number.  Nothing here stops the
// script: an operation that fails leaves the image and the 0 as they are.
//
// The library always returns a new image and leaves its source untouched,
// so the image an operation replaces is released here; otherwise each
// operation would leave a full copy behind.  REPLACECHANNEL and GETCHANNEL
// work on images the script holds by number and release nothing.
#include "image/operations/operation_commands.h"

#include "image/list/image_list.h"
#include "image/operations/image_progress.h"
#include "image/operations/operation_shaping.h"
#include "imagelib/ops.h"
#include "interp/variables.h"

namespace qrn {

namespace {

using imagelib::ImageHandle;

// Slots count argument values from 0 and skip the punctuation, so the result variable of a command
// with one number before it is slot 1.
void setResult(int slot, int32_t value) { argNumVar(slot)->value = value; }

// Makes `produced` the current image (when the operation gave one) and
// reports its number in the result variable.
void adoptResult(int resultSlot, ImageHandle produced, bool releasePrevious) {
  // Returning here keeps both the current image and the 0 that the caller has already stored in
  // the result variable.
  if (!produced) return;
  replaceCurrentImage(produced, releasePrevious);
  setResult(resultSlot, imageNumber(produced));
}

// The pattern on the current image; `operation` receives its handle.
template <typename Operation>
int onCurrentImage(int resultSlot, Operation operation) {
  // The 0 is stored before the test for an image, so a script that runs the command with no
  // current image does not read a number left from an earlier command.
  setResult(resultSlot, 0);
  if (!currentImage.image) return 1;
  // The operation is an argument of adoptResult, so it has finished reading the source before that
  // image is replaced and released. Releasing it any earlier would leave the library working on a
  // freed image.
  adoptResult(resultSlot, operation(currentImage.image), true);
  return 1;
}

// --- Point operations ----------------------------------------------------
int equalizeImageCommand() {
  return onCurrentImage(0, [](ImageHandle image) {
    return imagelib::ImgEqualize(image, 0, imageProgressCallback, 0);
  });
}

int normalizeImageCommand() {
  return onCurrentImage(0, [](ImageHandle image) {
    return imagelib::ImgNormalize(image, 0, imageProgressCallback, 0);
  });
}

int normalizeImageRangeCommand() {
  // The coordinate argument fills slots 0 and 1 with the two ends of the range, which puts the
  // result variable in slot 2.
  return onCurrentImage(2, [](ImageHandle image) {
    return imagelib::ImgNormalizeRange(image, argInt(0), argInt(1), 0, imageProgressCallback, 0);
  });
}

int invertImageCommand() {
  return onCurrentImage(0, [](ImageHandle image) {
    return imagelib::ImgInvert(image, 0, imageProgressCallback, 0);
  });
}

int gammaCorrectImageCommand() {
  // Each of the three percentages is converted on its own, so the channels can be corrected by
  // different amounts; the result follows in slot 3.
  return onCurrentImage(3, [](ImageHandle image) {
    return imagelib::ImgGammaCorrect(image, gammaFromPercent(argInt(0)), gammaFromPercent(argInt(1)),
                                     gammaFromPercent(argInt(2)), 0, imageProgressCallback, 0);
  });
}

int tuneImageCommand() {
  return onCurrentImage(6, [](ImageHandle image) {
    // Two colour arguments of three values each fill the first six elements in script order, and
    // the initialiser leaves the last three at 0. The record is a local array, so its pointer is
    // good only during the library call.
    int32_t record[9] = {};
    for (int i = 0; i < 6; ++i) record[i] = shapeTuneComponent(argInt(i));
    return imagelib::ImgTune(image, record, 0x30000000, imageProgressCallback, 0);
  });
}

// --- Filters and noise ---------------------------------------------------
int edgeDetectImageCommand() {
  return onCurrentImage(0, [](ImageHandle image) {
    return imagelib::ImgEdgeDetect(image, 0, imageProgressCallback, 0);
  });
}

int scatterPixelsCommand() {
  // The amount goes to the library as the script gave it, without the shaping that embossing and
  // the kernel filters apply.
  return onCurrentImage(1, [](ImageHandle image) {
    return imagelib::ImgScatter(image, argInt(0), 0, imageProgressCallback, 0);
  });
}

int despeckleImageCommand() {
  return onCurrentImage(1, [](ImageHandle image) {
    return imagelib::ImgDespeckle(image, argInt(0), 0, imageProgressCallback, 0);
  });
}

int embossImageCommand() {
  int32_t depth = shapeEmbossDepth(argInt(0));
  // The result is cleared here as well as in onCurrentImage, because a depth of 0 returns before
  // that function is reached and would otherwise leave the variable's old value in place.
  setResult(1, 0);
  if (depth == 0) return 1;
  return onCurrentImage(1, [depth](ImageHandle image) {
    return imagelib::ImgEmboss(image, depth, 0, imageProgressCallback, 0);
  });
}

// AVERAGEIMAGE, BLURIMAGE, SHARPENIMAGE, GAUSSIANBLURIMAGE: a shaped size
// of 0 or less does nothing.
template <typename Operation>
int withKernelSize(Operation operation) {
  // The size is shaped once for the four filters, so their lambdas receive a value that is already
  // above 0 and need no test of their own.
  int32_t size = shapeKernelSize(argInt(0));
  setResult(1, 0);
  if (size <= 0) return 1;
  // Capturing by reference works because onCurrentImage calls the lambda before it returns, while
  // size and operation still exist.
  return onCurrentImage(1, [&](ImageHandle image) { return operation(image, size); });
}

int averageImageCommand() {
  return withKernelSize([](ImageHandle image, int32_t size) {
    return imagelib::ImgAverage(image, size, 0, imageProgressCallback, 0);
  });
}

int blurImageCommand() {
  return withKernelSize([](ImageHandle image, int32_t size) {
    return imagelib::ImgBlur(image, size, 0, imageProgressCallback, 0);
  });
}

int sharpenImageCommand() {
  return withKernelSize([](ImageHandle image, int32_t size) {
    return imagelib::ImgSharpen(image, size, 0, imageProgressCallback, 0);
  });
}

int gaussianBlurImageCommand() {
  return withKernelSize([](ImageHandle image, int32_t size) {
    // The library takes a radius here, so the shaped size is converted as a last step; the test
    // for 0 or less was made on the size and not on this radius.
    return imagelib::ImgGaussianBlur(image, gaussianRadius(size), 0, imageProgressCallback, 0);
  });
}

int addNoiseToImageCommand() {
  // There is no early return for a small amount, unlike embossing: whatever the shaping yields
  // reaches the library, and a successful call replaces the current image.
  int32_t amount = shapeNoiseAmount(argInt(0));
  return onCurrentImage(1, [amount](ImageHandle image) {
    return imagelib::ImgAddNoise(image, amount, 0, imageProgressCallback, 0);
  });
}

// --- Geometry -------------------------------------------------------------
int flipImageCommand() {
  // VERT arrives as 1 and HORZ as 0, and they are mapped to the library's own flip constants here;
  // a value other than 1 counts as horizontal.
  uint32_t direction = argInt(0) == 1 ? imagelib::kFlipVertical : imagelib::kFlipHorizontal;
  return onCurrentImage(1, [direction](ImageHandle image) { return imagelib::ImgFlip(image, direction); });
}

int rotateImageCommand() {
  // The shaping works on the script's whole number, and the conversion to float comes last because
  // the library takes the angle in that type.
  float angle = float(shapeRotation(argInt(0)));
  return onCurrentImage(1, [angle](ImageHandle image) {
    return imagelib::ImgRotate(image, angle, 0, imageProgressCallback, 0);
  });
}

int skewImageCommand() {
  return onCurrentImage(2, [](ImageHandle image) {
    // The second argument is the direction keyword's value, 1 for VERT and 0 for HORZ, handed over
    // as it is and not translated to a library constant as in flipImageCommand.
    return imagelib::ImgSkew(image, argInt(0), argInt(1), imageProgressCallback, 0);
  });
}

int cropImageCommand() {
  return onCurrentImage(4, [](ImageHandle image) {
    // The four numbers fill the rectangle's fields in script order. If the library returns no
    // image for them, the current image stays and the result remains 0.
    imagelib::ImgRect rect = {argInt(0), argInt(1), argInt(2), argInt(3)};
    return imagelib::ImgCrop(image, &rect, 0);
  });
}

int resampleImageCommand() {
  return onCurrentImage(3, [](ImageHandle image) {
    // The third argument is a keyword's value from kInterpolations, which holds the library's
    // constants as signed numbers; the cast turns them back into the unsigned type.
    return imagelib::ImgResample(image, argInt(0), argInt(1), uint32_t(argInt(2)), imageProgressCallback, 0);
  });
}

int resizeImageCommand() {
  return onCurrentImage(2, [](ImageHandle image) {
    // This is the same library call as in resampleImageCommand with a fixed 0 in place of the
    // interpolation keyword, so the result variable moves up from slot 3 to slot 2.
    return imagelib::ImgResample(image, argInt(0), argInt(1), 0, imageProgressCallback, 0);
  });
}

// --- Channels -------------------------------------------------------------
// The channel image lives outside the list: only the variable knows it.
int getChannelCommand() {
  setResult(1, 0);
  if (!currentImage.image) return 1;
  // The number is stored directly and not through adoptResult, which would make the channel the
  // current image and release the picture it was taken from.
  setResult(1, imageNumber(imagelib::ImgGetChannel(currentImage.image, argInt(0))));
  return 1;
}

// Works without a current image; the fourth number is accepted for older
// scripts and not used.
int combineChannelsCommand() {
  setResult(4, 0);
  // The three sources are looked up by the numbers the script passes, and the third slot after
  // them is skipped, which is why the result is in slot 4.
  ImageHandle combined =
      imagelib::ImgCombineChannels(imageFromNumber(argInt(0)), imageFromNumber(argInt(1)), imageFromNumber(argInt(2)));
  if (!combined) return 1;
  // The combine has already finished when the previous current image is released, so that image
  // may itself be one of the three sources.
  replaceCurrentImage(combined, true);
  setResult(4, imageNumber(combined));
  return 1;
}

// Like combineChannelsCommand, this does not need a current image: the image to change is named by
// the first argument, and the new one becomes current even if another image was current before.
int replaceChannelCommand() {
  setResult(3, 0);
  ImageHandle replaced =
      imagelib::ImgReplaceChannel(imageFromNumber(argInt(0)), imageFromNumber(argInt(1)), argInt(2));
  if (!replaced) return 1;
  // Passing false keeps the previous image alive, since the script may still hold its number and
  // use it in a later command.
  replaceCurrentImage(replaced, false);
  setResult(3, imageNumber(replaced));
  return 1;
}

int autoProgressBarCommand() {
  // The switch is read for each progress record, so it holds for later operations until a script
  // changes it. There is no result variable to set.
  autoProgressEnabled = argInt(0);
  return 1;
}

// --- Descriptors and rows ---------------------------------------------------
constexpr KeywordEntry kDirections[] = {{"VERT", 1}, {"HORZ", 0}, {nullptr, 0}};
constexpr KeywordEntry kInterpolations[] = {{"NEAREST", int32_t(imagelib::kInterpolateNearest)},
                                            {"BILINEAR", int32_t(imagelib::kInterpolateBilinear)},
                                            {"BICUBIC", int32_t(imagelib::kInterpolateBicubic)},
                                            {nullptr, 0}};
// The two colour models share their values, so CYAN selects the same channel as RED and BLACK the
// same as ALPHA; the command cannot tell which word was written.
constexpr KeywordEntry kChannels[] = {{"RED", 0},  {"GREEN", 1},   {"BLUE", 2},   {"ALPHA", 3}, {"CYAN", 0},
                                      {"MAGENTA", 1}, {"YELLOW", 2}, {"BLACK", 3}, {nullptr, 0}};
constexpr KeywordEntry kEnableDisable[] = {{"ENABLE", 1}, {"DISABLE", 0}, {nullptr, 0}};

// The shapes below fix the slot numbers the handlers use. A number or a keyword takes one slot,
// and the result variable comes last.
constexpr ArgElement kResultArgs[] = {kOpen, kNumVariable, kClose, kEnd};
constexpr ArgElement kAmountArgs[] = {kOpen, kNumber, kComma, kNumVariable, kClose, kEnd};
// A coordinate is one element but two values, so the result variable is in slot 2 here and not in
// slot 1 as in kAmountArgs.
constexpr ArgElement kRangeArgs[] = {kOpen, kCoordinate, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kThreeNumbersArgs[] = {kOpen,  kNumber, kComma,       kNumber, kComma,
                                            kNumber, kComma, kNumVariable, kClose,  kEnd};
// Each colour element supplies three values, which gives slots 0 to 5 for the tuning and slot 6
// for the result.
constexpr ArgElement kTuneArgs[] = {kOpen, kRgb, kComma, kRgb, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kFlipArgs[] = {kOpen, keywordArg(kDirections), kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kSkewArgs[] = {kOpen,        kNumber, kComma, keywordArg(kDirections), kComma,
                                    kNumVariable, kClose,  kEnd};
constexpr ArgElement kFourNumbersArgs[] = {kOpen,   kNumber, kComma, kNumber,      kComma, kNumber,
                                           kComma,  kNumber, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kResampleArgs[] = {kOpen,  kNumber,      kComma, kNumber, kComma, keywordArg(kInterpolations),
                                        kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kSizeArgs[] = {kOpen, kNumber, kComma, kNumber, kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kChannelArgs[] = {kOpen, keywordArg(kChannels), kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kEnableArgs[] = {kOpen, keywordArg(kEnableDisable), kClose, kEnd};

// Each row ties a keyword to its argument shape and handler. The handlers have their slot numbers
// written in, so a row's shape cannot change alone: giving CROPIMAGE a fifth number, for example,
// would move its result from slot 4 to slot 5 and cropImageCommand would have to follow.
constexpr CommandRow kRows[] = {
    {"EQUALIZEIMAGE", CommandTable::kMain, kResultArgs, equalizeImageCommand, kNoFacts},
    {"NORMALIZEIMAGE", CommandTable::kMain, kResultArgs, normalizeImageCommand, kNoFacts},
    {"NORMALIZEIMAGERANGE", CommandTable::kMain, kRangeArgs, normalizeImageRangeCommand, kNoFacts},
    {"INVERTIMAGE", CommandTable::kMain, kResultArgs, invertImageCommand, kNoFacts},
    {"EDGEDETECTIMAGE", CommandTable::kMain, kResultArgs, edgeDetectImageCommand, kNoFacts},
    {"GAMMACORRECTIMAGE", CommandTable::kMain, kThreeNumbersArgs, gammaCorrectImageCommand, kNoFacts},
    {"TUNEIMAGE", CommandTable::kMain, kTuneArgs, tuneImageCommand, kNoFacts},
    {"SCATTERPIXELS", CommandTable::kMain, kAmountArgs, scatterPixelsCommand, kNoFacts},
    {"DESPECKLEIMAGE", CommandTable::kMain, kAmountArgs, despeckleImageCommand, kNoFacts},
    {"EMBOSSIMAGE", CommandTable::kMain, kAmountArgs, embossImageCommand, kNoFacts},
    {"AVERAGEIMAGE", CommandTable::kMain, kAmountArgs, averageImageCommand, kNoFacts},
    {"BLURIMAGE", CommandTable::kMain, kAmountArgs, blurImageCommand, kNoFacts},
    {"SHARPENIMAGE", CommandTable::kMain, kAmountArgs, sharpenImageCommand, kNoFacts},
    {"GAUSSIANBLURIMAGE", CommandTable::kMain, kAmountArgs, gaussianBlurImageCommand, kNoFacts},
    {"ADDNOISETOIMAGE", CommandTable::kMain, kAmountArgs, addNoiseToImageCommand, kNoFacts},
    {"FLIPIMAGE", CommandTable::kMain, kFlipArgs, flipImageCommand, kNoFacts},
    {"ROTATEIMAGE", CommandTable::kMain, kAmountArgs, rotateImageCommand, kNoFacts},
    {"SKEWIMAGE", CommandTable::kMain, kSkewArgs, skewImageCommand, kNoFacts},
    {"CROPIMAGE", CommandTable::kMain, kFourNumbersArgs, cropImageCommand, kNoFacts},
    {"RESAMPLEIMAGE", CommandTable::kMain, kResampleArgs, resampleImageCommand, kNoFacts},
    {"RESIZEIMAGE", CommandTable::kMain, kSizeArgs, resizeImageCommand, kNoFacts},
    {"GETCHANNEL", CommandTable::kMain, kChannelArgs, getChannelCommand, kNoFacts},
    {"COMBINECHANNELS", CommandTable::kMain, kFourNumbersArgs, combineChannelsCommand, kNoFacts},
    {"REPLACECHANNEL", CommandTable::kMain, kThreeNumbersArgs, replaceChannelCommand, kNoFacts},
    {"AUTOPROGRESSBAR", CommandTable::kMain, kEnableArgs, autoProgressBarCommand, kNoFacts},
};

}  // namespace

CommandSet imageOperationCommands() { return commandSet("image operations", kRows); }

}  // namespace qrn
