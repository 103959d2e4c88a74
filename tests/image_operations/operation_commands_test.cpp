// The image commands against direct calls of the library operations they
// stand for: the argument shaping decides which call each script makes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/list/image_list.h"
#include "image/operations/image_progress.h"
#include "imagelib/ops.h"
#include "tests/interp/interpreter.h"

namespace qrn::testing {
namespace {

using imagelib::ImageHandle;

// A 24-bit image with a pattern that every operation changes.
ImageHandle patternImage(int width = 160, int height = 120) {
  // Each sample depends on its position alone, so two images of the same size are equal. In row 5
  // the first pixel has blue 199, green 241 and red 27, which lets the channel tests tell the
  // samples apart.
  ImageHandle image = imagelib::imageCreate(width, height, imagelib::kColorRgb24);
  imagelib::ImageView view(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x) view.row(y)[x] = uint8_t((x * 37 + y * 91 + (x * y) % 13) & 0xFF);
  return image;
}

// Copies the whole memory block, so comparing two results covers everything stored in it and not
// just the pixel rows. The lock is held during the copy only, and the returned bytes stay valid
// after the image is freed.
std::vector<uint8_t> blockBytes(ImageHandle image) {
  auto* bytes = static_cast<uint8_t*>(imagelib::memLock(image));
  std::vector<uint8_t> copy(bytes, bytes + imagelib::memSize(image));
  imagelib::memUnlock(image);
  return copy;
}

class ImageOperations : public ::testing::Test {
 protected:
  void SetUp() override { startWithPattern(); }
  void TearDown() override {
    freeAllImageEntries();
    imagelib::imageFree(original);
    // Cleared because startWithPattern also calls TearDown; a stale handle would be freed a second
    // time.
    original = nullptr;
  }
  // The list holds one entry "pic" with a copy of the pattern, current.
  void startWithPattern() {
    // Dropping the previous list and pattern first lets a test call this again for each case in a
    // loop.
    TearDown();
    original = patternImage();
    // The list gets a duplicate, so commands can replace or free its image while original stays as
    // the reference. TearDown releases the two separately.
    ASSERT_TRUE(storeProducedImage("pic", imagelib::imageDuplicate(original), imagelib::kColorNone, false));
  }
  Interpreter interpreter;
  ImageHandle original = nullptr;
};

using Reference = std::function<ImageHandle(ImageHandle)>;

struct OperationCase {
  const char* script;
  Reference reference;  // null: the command must leave the image alone
};

// Each script runs on a fresh pattern, and its result must match a direct library call byte for
// byte. The table shows how arguments are shaped: gamma comes in hundredths (150 is 1.5), blur 150
// and sharpen 101 arrive 99 lower as 51 and 2, and rotation drops full turns but keeps the sign
// (-450 is -90). Blur 0, average -3 and emboss 14 leave the image alone.
TEST_F(ImageOperations, EachCommandCallsItsOperationWithShapedArguments) {
  auto cb = imageProgressCallback;
  const OperationCase cases[] = {
      {"INVERTIMAGE(h)", [&](ImageHandle i) { return imagelib::ImgInvert(i, 0, cb, 0); }},
      {"EQUALIZEIMAGE(h)", [&](ImageHandle i) { return imagelib::ImgEqualize(i, 0, cb, 0); }},
      {"GAMMACORRECTIMAGE(150, 100, 50, h)",
       [&](ImageHandle i) { return imagelib::ImgGammaCorrect(i, 1.5f, 1.0f, 0.5f, 0, cb, 0); }},
      {"BLURIMAGE(150, h)", [&](ImageHandle i) { return imagelib::ImgBlur(i, 51, 0, cb, 0); }},
      {"BLURIMAGE(99, h)", [&](ImageHandle i) { return imagelib::ImgBlur(i, 99, 0, cb, 0); }},
      {"BLURIMAGE(0, h)", nullptr},
      {"AVERAGEIMAGE(-3, h)", nullptr},
      {"GAUSSIANBLURIMAGE(10, h)", [&](ImageHandle i) { return imagelib::ImgGaussianBlur(i, 2.0f, 0, cb, 0); }},
      {"SHARPENIMAGE(101, h)", [&](ImageHandle i) { return imagelib::ImgSharpen(i, 2, 0, cb, 0); }},
      {"EMBOSSIMAGE(14, h)", nullptr},
      {"EMBOSSIMAGE(9, h)", [&](ImageHandle i) { return imagelib::ImgEmboss(i, 2, 0, cb, 0); }},
      {"ROTATEIMAGE(450, h)", [&](ImageHandle i) { return imagelib::ImgRotate(i, 90.0f, 0, cb, 0); }},
      {"ROTATEIMAGE(-450, h)", [&](ImageHandle i) { return imagelib::ImgRotate(i, -90.0f, 0, cb, 0); }},
      {"ROTATEIMAGE(359, h)", [&](ImageHandle i) { return imagelib::ImgRotate(i, 359.0f, 0, cb, 0); }},
      {"TUNEIMAGE(250, 50, 50, 60, 150, 50, h)",
       [&](ImageHandle i) {
         // The six script values fill the first six places and the last three stay 0. 250 and 150
         // both arrive as 50, while 50 and 60 pass unchanged.
         const int32_t record[9] = {50, 50, 50, 60, 50, 50, 0, 0, 0};
         return imagelib::ImgTune(i, record, 0x30000000, cb, 0);
       }},
      {"FLIPIMAGE(VERT, h)", [&](ImageHandle i) { return imagelib::ImgFlip(i, imagelib::kFlipVertical); }},
      {"FLIPIMAGE(HORZ, h)", [&](ImageHandle i) { return imagelib::ImgFlip(i, imagelib::kFlipHorizontal); }},
      {"CROPIMAGE(1, 2, 6, 5, h)",
       [&](ImageHandle i) {
         // The four script numbers go into the rectangle in the order given.
         imagelib::ImgRect r = {1, 2, 6, 5};
         return imagelib::ImgCrop(i, &r, 0);
       }},
      {"RESAMPLEIMAGE(20, 11, BICUBIC, h)",
       [&](ImageHandle i) { return imagelib::ImgResample(i, 20, 11, imagelib::kInterpolateBicubic, cb, 0); }},
      {"RESIZEIMAGE(4, 3, h)", [&](ImageHandle i) { return imagelib::ImgResample(i, 4, 3, 0, cb, 0); }},
      {"SKEWIMAGE(10, VERT, h)", [&](ImageHandle i) { return imagelib::ImgSkew(i, 10, 1, cb, 0); }},
      {"NORMALIZEIMAGE(h)", [&](ImageHandle i) { return imagelib::ImgNormalize(i, 0, cb, 0); }},
      // Coordinates are millimetres until USECOORDINATES: 10 and 60 mm are
      // 32 and 192 pixels on the test host's 1024-pixel, 320 mm screen.
      {"NORMALIZEIMAGERANGE(10, 60, h)",
       [&](ImageHandle i) { return imagelib::ImgNormalizeRange(i, 32, 192, 0, cb, 0); }},
      {"EDGEDETECTIMAGE(h)", [&](ImageHandle i) { return imagelib::ImgEdgeDetect(i, 0, cb, 0); }},
      {"DESPECKLEIMAGE(20, h)", [&](ImageHandle i) { return imagelib::ImgDespeckle(i, 20, 0, cb, 0); }},
      {"AVERAGEIMAGE(3, h)", [&](ImageHandle i) { return imagelib::ImgAverage(i, 3, 0, cb, 0); }},
  };
  for (const OperationCase& c : cases) {
    startWithPattern();
    // h starts at 7, so a command that leaves the image alone must still write its 0 to pass.
    ASSERT_TRUE(interpreter.run(std::string("h = 7\n") + c.script + "\nEND\n")) << c.script;
    EXPECT_TRUE(interpreter.host().boxes.empty()) << c.script;
    // Read after the run because a successful command puts a new image in the entry, and the
    // earlier handle would no longer be the current one.
    ImageHandle after = currentImage.image;
    if (!c.reference) {
      EXPECT_EQ(interpreter.number("h"), 0) << c.script;
      EXPECT_EQ(blockBytes(after), blockBytes(original)) << c.script;
      continue;
    }
    // The direct call works on original, not on the list's copy, which the script has already
    // changed. Its result is a separate image that this test has to free.
    ImageHandle expected = c.reference(original);
    ASSERT_NE(expected, nullptr) << c.script;
    EXPECT_EQ(interpreter.number("h"), imageNumber(after)) << c.script;
    EXPECT_EQ(blockBytes(after), blockBytes(expected)) << c.script;
    imagelib::imageFree(expected);
  }
}

// Noise is random: the result keeps the size and differs from the source.
TEST_F(ImageOperations, NoiseCommandsChangeThePixelsAndKeepTheSize) {
  // Random output has no reference to compare with, so a non-zero result, the same size and
  // changed bytes are what can be checked.
  for (const char* script : {"ADDNOISETOIMAGE(150, h)", "SCATTERPIXELS(3, h)"}) {
    startWithPattern();
    ASSERT_TRUE(interpreter.run(std::string(script) + "\nEND\n")) << script;
    ASSERT_NE(interpreter.number("h"), 0) << script;
    imagelib::ImageView after(currentImage.image), before(original);
    ASSERT_TRUE(after.valid());
    EXPECT_EQ(after.width(), before.width()) << script;
    EXPECT_EQ(after.height(), before.height()) << script;
    EXPECT_NE(blockBytes(currentImage.image), blockBytes(original)) << script;
  }
}

TEST_F(ImageOperations, ReplaceChannelPutsAChannelImageIntoAnother) {
  ASSERT_TRUE(interpreter.run("GETCHANNEL(BLUE, b)\nEND\n"));
  int32_t blue = interpreter.number("b");
  // The number is taken before the replacement, since the command makes its result the current
  // image. The old image is then no longer in the list, and the test frees it at the end with the
  // channel image.
  int32_t source = imageNumber(currentImage.image);
  // The third argument, 0, selects red as the channel to be replaced.
  ASSERT_TRUE(interpreter.run("REPLACECHANNEL(" + std::to_string(source) + ", " + std::to_string(blue) +
                              ", 0, h)\nEND\n"));
  ASSERT_NE(interpreter.number("h"), 0);
  imagelib::ImageView replaced(currentImage.image), pattern(original);
  ASSERT_TRUE(replaced.valid());
  // Red now holds the blue samples; green and blue are unchanged.
  EXPECT_EQ(replaced.row(5)[2], pattern.row(5)[0]);
  EXPECT_EQ(replaced.row(5)[1], pattern.row(5)[1]);
  EXPECT_EQ(replaced.row(5)[0], pattern.row(5)[0]);
  imagelib::imageFree(imageFromNumber(blue));
  imagelib::imageFree(imageFromNumber(source));
}

TEST_F(ImageOperations, WithoutACurrentImageNothingHappensAndTheResultIsZero) {
  freeAllImageEntries();
  // h holds 5 beforehand and g does not exist yet; both must end as 0.
  ASSERT_TRUE(interpreter.run("h = 5\nINVERTIMAGE(h)\nBLURIMAGE(3, g)\nEND\n"));
  EXPECT_EQ(interpreter.number("h"), 0);
  EXPECT_EQ(interpreter.number("g"), 0);
  EXPECT_TRUE(interpreter.host().boxes.empty());
}

TEST_F(ImageOperations, AFailingOperationLeavesTheImageAndZero) {
  // A crop entirely outside the image gives no image.
  ASSERT_TRUE(interpreter.run("h = 5\nCROPIMAGE(500, 500, 600, 600, h)\nEND\n"));
  // The pattern is 160 x 120, so a rectangle from 500 to 600 misses it. The failure shows as 0
  // alone, and the current image stays usable.
  EXPECT_EQ(interpreter.number("h"), 0);
  EXPECT_EQ(blockBytes(currentImage.image), blockBytes(original));
}

TEST_F(ImageOperations, ChannelsLiveOutsideTheList) {
  ImageHandle before = currentImage.image;
  // Red is fetched twice to show that each call makes its own image. Combining then receives the
  // channels as b, g, r, so blue samples land in red and red ones in blue.
  ASSERT_TRUE(interpreter.run("GETCHANNEL(RED, r)\nGETCHANNEL(RED, r2)\nGETCHANNEL(GREEN, g)\n"
                              "GETCHANNEL(BLUE, b)\nCOMBINECHANNELS(b, g, r, 0, c)\nEND\n"));
  int32_t red = interpreter.number("r"), red2 = interpreter.number("r2");
  EXPECT_NE(red, 0);
  EXPECT_NE(red, red2);
  EXPECT_NE(interpreter.number("c"), 0);
  EXPECT_EQ(interpreter.number("c"), imageNumber(currentImage.image));
  EXPECT_NE(currentImage.image, before);
  // Blue, green and red swapped round give blue and red exchanged.
  imagelib::ImageView combined(currentImage.image), source(original);
  ASSERT_TRUE(combined.valid());
  // In row 3 the first pixel has blue 17, green 57 and red 97; the combined pixel must have 97, 57
  // and 17.
  EXPECT_EQ(combined.row(3)[0], source.row(3)[2]);
  EXPECT_EQ(combined.row(3)[1], source.row(3)[1]);
  EXPECT_EQ(combined.row(3)[2], source.row(3)[0]);
  // The four channel images belong to the script and are freed here. The combined image c is the
  // list's and goes with it in TearDown.
  for (const char* name : {"r", "r2", "g", "b"}) imagelib::imageFree(imageFromNumber(interpreter.number(name)));
}

// The callback receives nothing but the progress record, so its counter has to live outside it.
int32_t recordedPhases = 0;
int32_t countPhases(const imagelib::ProgressRecord*) { return ++recordedPhases; }

TEST_F(ImageOperations, ProgressReachesTheDisplayOnlyWhileEnabled) {
  setImageProgressDisplay(countPhases);
  recordedPhases = 0;
  ASSERT_TRUE(interpreter.run("AUTOPROGRESSBAR(DISABLE)\nINVERTIMAGE(h)\nEND\n"));
  // Disabling stops the reports, not the operation, which still gives a result. The counter is
  // still 0 here, so the second run needs no reset.
  EXPECT_EQ(recordedPhases, 0);
  EXPECT_NE(interpreter.number("h"), 0);
  ASSERT_TRUE(interpreter.run("AUTOPROGRESSBAR(ENABLE)\nINVERTIMAGE(h)\nEND\n"));
  // More than two reports means that something arrived besides a start and an end.
  EXPECT_GT(recordedPhases, 2);
  // The display is global, so it is taken out again before other tests run operations.
  setImageProgressDisplay(nullptr);
}

TEST_F(ImageOperations, BadKeywordsStopTheScript) {
  // The run itself still returns true: a syntax error shows in the message box, whose text quotes
  // the offending line.
  ASSERT_TRUE(interpreter.run("FLIPIMAGE(DIAGONAL, h)\nEND\n"));
  ASSERT_EQ(interpreter.host().boxes.size(), 1u);
  EXPECT_EQ(interpreter.host().boxes[0].caption, "Syntax error.");
  EXPECT_EQ(interpreter.host().boxes[0].text, "FLIPIMAGE(DIAGONAL, h)");
}

}  // namespace
}  // namespace qrn::testing
