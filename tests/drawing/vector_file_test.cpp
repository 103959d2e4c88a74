// Reading vector files into figures: record layout, number reading,
// mapping to pixels, clipping, and texts that end early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/vector/vector_file.h"

namespace qrn {
namespace {

// Scale 1, offset 0 and a clip from -1000 to 1000 leave small coordinates unchanged, so expected
// pixels can be read straight from the file text.
constexpr VectorParams kWideOpen = {1.0f, 1.0f, 0.0f, 0.0f, -1000, -1000, 1000, 1000};

// Flattens each figure to x, y, x, y so that whole results compare with ==. Labels are not
// included and need checks of their own.
std::vector<std::vector<int>> pixelsOf(const std::vector<VectorFigure>& figures) {
  std::vector<std::vector<int>> out;
  for (const VectorFigure& f : figures) {
    std::vector<int> flat;
    for (const VectorPixel& p : f.pixels) {
      flat.push_back(p.x);
      flat.push_back(p.y);
    }
    // A figure without pixels is kept as an empty list, which lets the count-of-0 case tell an
    // empty figure from no figure.
    out.push_back(flat);
  }
  return out;
}

TEST(VectorFile, RecordsOfEachKind) {
  struct Case {
    const char* name;
    VectorKind kind;
    const char* text;
    // One inner list for each figure, in file order. The header's first number does not show up
    // here: "7 3" only yields three pairs.
    std::vector<std::vector<int>> pixels;
  } cases[] = {
      {"points, CR LF, next header after one skipped character", VectorKind::kPoints,
       "1 1\r\n10 20\r\n 2 1\r\n30,40\r\n 0 0\r\n", {{10, 20}, {30, 40}}},
      {"points end at the end of the text without 0 0", VectorKind::kPoints, "1 1\n10 20\n", {{10, 20}}},
      {"lines: n pairs each", VectorKind::kLines, "7 3\r\n1 1\r\n5 1\r\n5 5\r\n 8 2\r\n0 0\r\n9 9\r\n 0 0\r\n",
       {{1, 1, 5, 1, 5, 5}, {0, 0, 9, 9}}},
      {"polygons leave out the closing pair", VectorKind::kPolygons, "1 4\r\n0 0\r\n8 0\r\n8 8\r\n0 0\r\n 0 0\r\n",
       {{0, 0, 8, 0, 8, 8}}},
      {"a line cut off by the end of the text is not drawn", VectorKind::kLines, "1 3\r\n1 1\r\n2 2\r\n", {}},
      {"a header 0 0 at the start ends the file", VectorKind::kPoints, "0 0\r\n1 1\r\n5 5\r\n", {}},
      {"a count of 0 reads no pairs", VectorKind::kLines, "4 0\r\n 1 2\r\n3 4\r\n5 6\r\n", {{}, {3, 4, 5, 6}}},
  };
  for (const Case& c : cases) EXPECT_EQ(pixelsOf(readVectorFigures(c.text, c.kind, kWideOpen)), c.pixels) << c.name;
}

TEST(VectorFile, ScaleAndOffsetThenTruncateTowardZero) {
  VectorParams params = kWideOpen;
  params.xScale = 2.5f;
  // The negative scale tells truncation from rounding down: -1.5 must become -1, where rounding
  // down would give -2.
  params.yScale = -0.5f;
  params.xOffset = 1.0f;
  params.yOffset = 0.0f;
  // x: 3 × 2.5 + 1 = 8.5 -> 8; y: 3 × -0.5 = -1.5 -> -1
  EXPECT_EQ(pixelsOf(readVectorFigures("1 1\n3 3\n", VectorKind::kPoints, params)),
            (std::vector<std::vector<int>>{{8, -1}}));
}

// The clip's left and top edges belong to it, its right and bottom edges do not: with 10 to 20, a
// point at 10 or 19 stays and one at 20 is dropped.
TEST(VectorFile, PointsAndLabelsOutsideTheClipAreLeftOutLinesAreNot) {
  VectorParams params = {1.0f, 1.0f, 0.0f, 0.0f, 10, 10, 20, 20};
  // Records 1 and 2 sit on the innermost corners; 3, 4 and 5 each cross one edge, namely right,
  // bottom and left.
  const char* points = "1 1\n10 10\n 2 1\n19 19\n 3 1\n20 15\n 4 1\n15 20\n 5 1\n9 15\n 0 0\n";
  EXPECT_EQ(pixelsOf(readVectorFigures(points, VectorKind::kPoints, params)),
            (std::vector<std::vector<int>>{{10, 10}, {19, 19}}));
  // Both ends lie outside the clip, yet the line comes back with its coordinates unchanged.
  EXPECT_EQ(pixelsOf(readVectorFigures("1 2\n0 0\n50 50\n", VectorKind::kLines, params)),
            (std::vector<std::vector<int>>{{0, 0, 50, 50}}));
  EXPECT_TRUE(readVectorFigures("1 1\n0 0\nfar\n", VectorKind::kLabels, params).empty());
  // Before SETVECDRAWPARAMS the clip rectangle is empty.
  EXPECT_TRUE(readVectorFigures("1 1\n0 0\n", VectorKind::kPoints, kInitialVectorParams).empty());
}

TEST(VectorFile, LabelsEndAtTheLineEndAndAreCutAt127Characters) {
  std::string longText(200, 'x');
  // The record after the 200-character label shows that the rest of an overlong line is skipped
  // and not read as the next header. It also ends its lines with LF alone.
  std::string text = "1 1\r\n5 6\r\nHarbour\r\n 2 1\r\n7 8\r\n" + longText + "\r\n 3 1\n9 9\nunix line\n 0 0\n";
  std::vector<VectorFigure> labels = readVectorFigures(text.c_str(), VectorKind::kLabels, kWideOpen);
  // Stops the test here if a label is missing, since the lines below index all three.
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].label, "Harbour");
  EXPECT_EQ(labels[0].pixels[0].x, 5);
  EXPECT_EQ(labels[0].pixels[0].y, 6);
  EXPECT_EQ(labels[1].label, std::string(kMaxVectorLabelLength, 'x'));
  EXPECT_EQ(labels[2].label, "unix line");
  // A label whose text line is missing is not drawn.
  EXPECT_TRUE(readVectorFigures("1 1\n5 6\n", VectorKind::kLabels, kWideOpen).empty());
}

}  // namespace
}  // namespace qrn
