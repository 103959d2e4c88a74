/*
 * Opens real histogram windows from scripts and compares the windows, the script's variables and
 * the window records with what the images must give. Each test stores a uniform image, passes its
 * name and number to HISTOGRAM, and pumps messages until the script ends or waits. Uniform images
 * make the expected statistics exact: one level holds every pixel. The image list and the chain of
 * histogram records are global, so the fixture clears both after each test, windows first and then
 * the images they show.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "image/histogram/histogram_windows.h"
#include "image/list/image_list.h"
#include "interp/conversion_text.h"
#include "tests/ui/script_window.h"

namespace qrn::testing {
namespace {

// A FULL list entry with a uniform image; returns its number for scripts.
int32_t storeUniformImage(const char* name, imagelib::ColorSpaceCode space, uint8_t value) {
  imagelib::ImageHandle image = imagelib::imageCreate(16, 8, space);
  {
    // The inner block ends the view before the image is handed to the list.
    imagelib::ImageView view(image);
    // Whole rows are filled, padding included, so one loop serves 1, 8 and 24 bits. At 24 bits all
    // three channels get the same value.
    for (int y = 0; y < view.height(); ++y)
      for (uint32_t x = 0; x < view.stride(); ++x) view.row(y)[x] = value;
  }
  EXPECT_TRUE(storeProducedImage(name, image, imagelib::kColorNone, false));
  return imageNumber(image);
}

std::string windowText(HWND window) {
  // Starting empty means a failed call returns an empty string. Longer titles are cut to 255
  // characters.
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string className(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

class HistogramWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    freeAllHistograms();
    freeAllImageEntries();
  }
  ScriptWindow script;
};

TEST_F(HistogramWindows, OneWindowPerGroupWithCaptionSizeAndKind) {
  int32_t gray = storeUniformImage("c:\\img\\scan.bmp", imagelib::kColorGrayscale, 40);
  int32_t colour = storeUniformImage("photo.bmp", imagelib::kColorRgb24, 100);
  // One command carries two groups of eight arguments, each ending in the variable that receives
  // its window. The statistics command names w2, so its figures belong to the colour image.
  ASSERT_TRUE(script.start("HISTOGRAM(10, 10, CHILD, \"c:\\img\\scan.bmp\", " + std::to_string(gray) +
                           ", CUM, \"Gray\", w1,\n  220, 10, POPUP, \"photo.bmp\", " + std::to_string(colour) +
                           ", NONCUM, \"Colour\", w2)\n"
                           "REPORTHISTOGRAMSTATS(w2, m&, d&, lo, hi, t$)\nEND\n"));
  ASSERT_TRUE(script.pumpUntilEnded());
  // Turning each box into a failure shows its text, which explains more than a missing window
  // would.
  for (const RecordedBox& box : script.boxes()) ADD_FAILURE() << box.caption << " | " << box.text;
  // Scripts hold a window handle as a 32-bit number; widening it to pointer size first gives back
  // a usable handle in a 64-bit build.
  HWND child = HWND(intptr_t(script.number("w1"))), popup = HWND(intptr_t(script.number("w2")));
  ASSERT_TRUE(IsWindow(child));
  ASSERT_TRUE(IsWindow(popup));
  EXPECT_EQ(className(child), "QRNHISTOGRAM");
  // The caption is the file name without its folder, then the title from the script.
  EXPECT_EQ(windowText(child), "scan.bmp - Gray");
  EXPECT_EQ(windowText(popup), "photo.bmp - Colour");
  EXPECT_EQ(GetDlgCtrlID(child), 33001);
  EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(GetWindowLongA(popup, GWL_STYLE) & WS_POPUP);
  RECT r;
  GetWindowRect(popup, &r);
  // The window rectangle includes the frame, so these are outer sizes.
  EXPECT_EQ(r.right - r.left, 194);
  EXPECT_EQ(r.bottom - r.top, 156);
  // The colour window reports its red channel: every pixel at 100.
  EXPECT_EQ(script.number("lo"), 100);
  EXPECT_EQ(script.number("hi"), 100);
  // The numbers are written by the runtime's _gcvt with 8 digits.
  EXPECT_EQ(script.text("t$"), "Mean : " + gcvtText(100, 8) + "\r\nStd.Deviation : " + gcvtText(0, 8) +
                                   "\r\nMinimum Pixel : 100\r\nMaximum Pixel : 100\r\n");
  HistogramWindowRecord* record = findHistogramRecord(popup);
  ASSERT_NE(record, nullptr);
  // The image is 16 x 8, so all 128 pixels fall on level 100.
  EXPECT_EQ(record->total, 128u);
  // NONCUM is stored as plot mode 1.
  EXPECT_EQ(record->plotMode, 1);
  EXPECT_EQ(record->channels[0].counts[100], 128u);
}

TEST_F(HistogramWindows, OtherDepthsWarnAndLeaveTheWindowEmpty) {
  int32_t mono = storeUniformImage("mono.bmp", imagelib::kColorMono, 0xF0);
  ASSERT_TRUE(script.start("w = 5\nHISTOGRAM(0, 0, POPUP, \"mono.bmp\", " + std::to_string(mono) +
                           ", CUM, \"M\", w)\nEND\n"));
  ASSERT_TRUE(script.pumpUntilEnded());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].caption, "Quarn42 Histogram");
  EXPECT_EQ(script.boxes()[0].text, "Valid histograms can be created for 8 and 24 bit color spaces only.");
  // w was 5, so the command did write 0. The window exists all the same, as the next check shows,
  // and is closed by freeAllHistograms in TearDown.
  EXPECT_EQ(script.number("w"), 0);
  EXPECT_NE(firstHistogramRecord.window, nullptr);
}

TEST_F(HistogramWindows, EmptyListsAndFreeAllCloseEveryWindowWithoutEndingTheProgram) {
  int32_t gray = storeUniformImage("g.bmp", imagelib::kColorGrayscale, 7);
  std::string group = "(0, 0, POPUP, \"g.bmp\", " + std::to_string(gray) + ", CUM, \"G\", w)";
  // WAITINPUT keeps the script alive with the window open. It would not end by itself, so the test
  // pumps for a short time and does not wait for the end.
  ASSERT_TRUE(script.start("HISTOGRAM" + group + "\nWAITINPUT()\n"));
  script.pump(50);
  for (const RecordedBox& box : script.boxes()) ADD_FAILURE() << box.caption << " | " << box.text;
  HWND first = HWND(intptr_t(script.number("w")));
  ASSERT_TRUE(IsWindow(first));
  freeAllHistograms();
  EXPECT_FALSE(IsWindow(first));
  // Closing the last histogram must not count as closing the program.
  EXPECT_FALSE(script.ended());
  EXPECT_EQ(firstHistogramRecord.window, nullptr);
}

TEST_F(HistogramWindows, UpdateAnswersOnlyForHistogramWindows) {
  int32_t gray = storeUniformImage("g.bmp", imagelib::kColorGrayscale, 7);
  // The window opens as CUM, so plot mode 1 at the end can only come from the update. The second
  // update names window 0 and must answer 0.
  ASSERT_TRUE(script.start("HISTOGRAM(0, 0, POPUP, \"g.bmp\", " + std::to_string(gray) +
                           ", CUM, \"G\", w)\nUPDATEHISTOGRAM(w, NONCUM, ok)\nUPDATEHISTOGRAM(0, CUM, zero)\nEND\n"));
  ASSERT_TRUE(script.pumpUntilEnded());
  EXPECT_EQ(script.number("ok"), 1);
  EXPECT_EQ(script.number("zero"), 0);
  EXPECT_EQ(firstHistogramRecord.plotMode, 1);
}

TEST_F(HistogramWindows, AGroupWithoutAnImageNameOpensNothingFurther) {
  int32_t gray = storeUniformImage("g.bmp", imagelib::kColorGrayscale, 7);
  std::string number = std::to_string(gray);
  // The second group is valid by itself but follows one with an empty name, so it must not open
  // either. The script still goes on to set after, and no box appears.
  ASSERT_TRUE(script.start("HISTOGRAM(0, 0, POPUP, \"\", " + number + ", CUM, \"A\", a, 0, 0, POPUP, \"g.bmp\", " +
                           number + ", CUM, \"B\", b)\nafter = 1\nEND\n"));
  ASSERT_TRUE(script.pumpUntilEnded());
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(script.number("a"), 0);
  EXPECT_EQ(script.number("b"), 0);
  EXPECT_EQ(script.number("after"), 1);
  EXPECT_EQ(firstHistogramRecord.window, nullptr);
}

}  // namespace
}  // namespace qrn::testing
