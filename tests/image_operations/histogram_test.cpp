/*
 * Checks the histogram arithmetic on hand-made count tables, then the text layout of a histogram
 * file, and last the SHOWHISTOGRAM command from script to disk. The first two parts call the
 * functions directly and need no setup. The command tests store small images in the global image
 * list under path names, run a script that names them, and read back the .hst files written beside
 * those paths. Because the list outlives a test, the fixture empties it before and after each one.
 * Layout checks in both parts go through fileLines, which also insists on CR LF line ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "image/histogram/histogram_file.h"
#include "image/histogram/histogram_statistics.h"
#include "image/list/image_list.h"
#include "interp/conversion_text.h"
#include "tests/interp/interpreter.h"

namespace qrn::testing {
namespace {

TEST(HistogramStatistics, TotalsMeanDeviationAndMostFrequentLevel) {
  std::vector<uint32_t> counts(256, 0);
  counts[3] = 5;
  counts[7] = 5;
  counts[10] = 2;
  HistogramStatistics s = histogramStatistics(counts.data(), 256);
  EXPECT_EQ(s.total, 12);
  // 15 + 35 + 20 = 70 over 12 pixels gives a mean of about 5.83.
  EXPECT_DOUBLE_EQ(s.mean, (3 * 5 + 7 * 5 + 10 * 2) / 12.0);
  double squares = 5 * std::pow(3 - s.mean, 2) + 5 * std::pow(7 - s.mean, 2) + 2 * std::pow(10 - s.mean, 2);
  // The squares are divided by the pixel count less one, 11 and not 12: 81.67 / 11 = 7.42, whose
  // root is about 2.72.
  EXPECT_NEAR(s.deviation, std::sqrt(squares / 11), 1e-12);
  EXPECT_EQ(s.mostFrequent, 3);  // the lower of two equal peaks
  EXPECT_EQ(s.mostFrequentCount, 5u);
}

TEST(HistogramStatistics, DegenerateTables) {
  std::vector<uint32_t> counts(256, 0);
  // With no pixels both the mean and the deviation would divide by zero, so the results must be
  // plain zeros.
  HistogramStatistics none = histogramStatistics(counts.data(), 256);
  EXPECT_EQ(none.total, 0);
  EXPECT_EQ(none.mean, 0);
  EXPECT_EQ(none.deviation, 0);
  counts[200] = 1;
  HistogramStatistics one = histogramStatistics(counts.data(), 256);
  EXPECT_EQ(one.mean, 200);
  // The divisor, count less one, is 0 for a single pixel, so this case needs its own answer.
  EXPECT_EQ(one.deviation, 0);  // one pixel has no spread
  counts[200] = 0;
  counts[0] = 6;
  HistogramStatistics black = histogramStatistics(counts.data(), 256);
  EXPECT_EQ(black.mean, 0);
  EXPECT_EQ(black.mostFrequent, 0);
}

// Splits at each CR LF. Text after the last one is reported as a failure and left out of the
// result. An empty text gives no lines and no failure, so callers assert the line count before
// they index.
std::vector<std::string> fileLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

TEST(HistogramFile, TextLayout) {
  std::vector<uint32_t> counts(256, 0);
  counts[0] = 3;
  counts[255] = 1;
  std::vector<std::string> lines = fileLines(histogramFileText("c:\\img\\scan.bmp", 2, 2, counts.data()));
  ASSERT_EQ(lines.size(), 264u);
  EXPECT_EQ(lines[0], "c:\\img\\scan.bmp");
  EXPECT_EQ(lines[1], "2");  // height
  EXPECT_EQ(lines[2], "2");  // width
  EXPECT_EQ(lines[3], "256");
  // Percentage, mean and deviation as the runtime's _gcvt writes them.
  EXPECT_EQ(lines[4], gcvtText(75, 8));
  EXPECT_EQ(lines[5], "0");
  EXPECT_EQ(lines[6], "3");
  EXPECT_EQ(lines[261], "1");
  // The mean is 255 / 4 = 63.75. The squares sum to 48768.75, and divided by 3 that is 16256.25,
  // whose root is 127.5.
  EXPECT_EQ(lines[262], gcvtText(63.75, 8));
  EXPECT_EQ(lines[263], gcvtText(127.5, 8));
}

TEST(HistogramFile, BaseNameDropsTheLastExtension) {
  // Only the last dot and what follows it go; earlier dots and the folder stay.
  EXPECT_EQ(histogramBaseName("c:\\img\\scan.bmp"), "c:\\img\\scan");
  EXPECT_EQ(histogramBaseName("a.b.tif"), "a.b");
  EXPECT_EQ(histogramBaseName("noext"), "noext");
}

class ShowHistogram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    freeAllImageEntries();
  }
  void TearDown() override {
    freeAllImageEntries();
    std::filesystem::remove_all(folder);
  }
  // A FULL entry named `name` holding a width x 1 image of the given space.
  void storeImage(const std::string& name, imagelib::ColorSpaceCode space, int width) {
    imagelib::ImageHandle image = imagelib::imageCreate(width, 1, space);
    imagelib::ImageView view(image);
    // The pattern runs over bytes, not pixels. In a 24-bit image each third byte is a blue sample,
    // so blue is 10 and green and red are 20. At 1 bit, bits() / 8 is 0 and the loop writes
    // nothing.
    for (int x = 0; x < width * (view.bits() / 8); ++x) view.row(0)[x] = uint8_t(x % 3 == 0 ? 10 : 20);
    ASSERT_TRUE(storeProducedImage(name.c_str(), image, imagelib::kColorNone, false));
  }
  std::string read(const std::string& path) {
    // Binary mode keeps the CR LF pairs that fileLines looks for; text mode on Windows would turn
    // them into single LFs. A file that does not exist reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // One folder per test: ctest runs the tests of this suite in parallel.
  std::string folder = (std::filesystem::temp_directory_path() /
                        (std::string("qrn-histogram-") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                           .string();
  Interpreter interpreter;
};

TEST_F(ShowHistogram, EightBitImagesGiveOneFileAndTwentyFourBitImagesThree) {
  std::string gray = folder + "/scan.bmp", colour = folder + "/photo.bmp";
  storeImage(gray, imagelib::kColorGrayscale, 6);
  storeImage(colour, imagelib::kColorRgb24, 4);
  ASSERT_TRUE(interpreter.run("SHOWHISTOGRAM(\"" + gray + "\", a)\nSHOWHISTOGRAM(\"" + colour + "\", b)\nEND\n"));
  EXPECT_TRUE(interpreter.host().boxes.empty());
  EXPECT_EQ(interpreter.number("a"), 1);
  EXPECT_EQ(interpreter.number("b"), 1);
  std::vector<std::string> grayLines = fileLines(read(folder + "/scan.hst"));
  ASSERT_EQ(grayLines.size(), 264u);
  EXPECT_EQ(grayLines[0], gray);
  EXPECT_EQ(grayLines[6 + 10], "2");  // bytes 0 and 3 are 10
  EXPECT_EQ(grayLines[6 + 20], "4");
  // Pixels are stored B, G, R: every blue byte is 10, every red byte 20.
  std::vector<std::string> red = fileLines(read(folder + "/photoR.hst"));
  std::vector<std::string> blue = fileLines(read(folder + "/photoB.hst"));
  ASSERT_EQ(red.size(), 264u);
  ASSERT_EQ(blue.size(), 264u);
  EXPECT_EQ(red[6 + 20], "4");
  EXPECT_EQ(red[5], "20");
  EXPECT_EQ(blue[6 + 10], "4");
  EXPECT_EQ(blue[5], "10");
  EXPECT_TRUE(std::filesystem::exists(folder + "/photoG.hst"));
}

TEST_F(ShowHistogram, OtherDepthsAndMissingImagesWriteNothing) {
  std::string mono = folder + "/mono.bmp";
  storeImage(mono, imagelib::kColorMono, 8);
  // r and q start at 9, so a 0 afterwards shows that the command wrote its result. The three calls
  // cover an unsupported depth, a name not in the list and an empty name, and none of them shows a
  // box.
  ASSERT_TRUE(interpreter.run("r = 9\nSHOWHISTOGRAM(\"" + mono + "\", r)\nq = 9\nSHOWHISTOGRAM(\"" + folder +
                              "/missing.bmp\", q)\nSHOWHISTOGRAM(\"\", e)\nEND\n"));
  EXPECT_TRUE(interpreter.host().boxes.empty());
  EXPECT_EQ(interpreter.number("r"), 0);
  EXPECT_EQ(interpreter.number("q"), 0);
  EXPECT_EQ(interpreter.number("e"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/mono.hst"));
}

}  // namespace
}  // namespace qrn::testing
