// The file entry points around the codecs: information, progress, previews,
// rectangles, colour counts and histograms.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

using namespace imagelib;
using namespace filetest;

namespace {

// Drives the library through its file-level calls and checks results by loading the file back or
// comparing with known pixels. Images are made in memory, saved to a scratch path, then queried,
// previewed, cut or partly overwritten. A save goes through a SaveDescriptor, which is initialised
// from a source, given a format and perhaps a progress callback, written and then released. The
// progress tests share the static log in ProgressLog, so they clear it and set its limit before a
// run. The closing part, built on Windows alone, saves a GDI bitmap and checks the system's last
// error.
TEST(FileInfo, MissingOrUnknownFilesFail) {
  ImageFileInfo info;
  EXPECT_FALSE(ImgReadFileInfo(scratch("missing.bmp").c_str(), &info));
  EXPECT_FALSE(ImgQueryFileInfo("", &info));
  const std::string junk = scratch("junk.bin");
  // This file exists and has content, so the refusal must come from recognising the format and not
  // from opening the file.
  writeBytes(junk, std::vector<uint8_t>(100, 0xEE));
  EXPECT_FALSE(ImgReadFileInfo(junk.c_str(), &info));
  // The test never sets info itself, so a failed read must not leave a stray size in it.
  EXPECT_EQ(info.width, 0);
  EXPECT_FALSE(ImgLoadFile(junk.c_str(), nullptr, 0, nullptr));
  // The same path is now rewritten with no bytes at all, which covers a loader that finds nothing
  // to inspect.
  writeBytes(junk, {});
  EXPECT_FALSE(ImgLoadFile(junk.c_str(), nullptr, 0, nullptr));
}

TEST(SaveWrite, UnwritablePathFails) {
  Image image(randomImage(3, 3, kColorRgb24, 1));
  // The image is a plain 24-bit one that BMP can hold, which leaves the path as the only reason to
  // fail.
  EXPECT_FALSE(save(image.get(), scratch("no-such-folder") + "/x.bmp", kFormatBmp));
  EXPECT_FALSE(save(image.get(), "", kFormatBmp));
}

TEST(FileInfo, QueryLeavesTheTableOut) {
  ImageFileInfo info;
  ASSERT_TRUE(ImgQueryFileInfo(fixture("bmp8.bmp").c_str(), &info));
  EXPECT_EQ(info.width, 37);
  EXPECT_EQ(info.height, 23);
  EXPECT_EQ(info.bitsPerPixel, 8);
  EXPECT_EQ(info.format, kFormatBmp);
  // An 8-bit file does have a colour table, but the query call reports only the header facts.
  // ImgReadFileInfo is the call that fills info.table.
  const RgbQuad zero[256] = {};
  EXPECT_EQ(0, std::memcmp(info.table, zero, sizeof zero));
}

// Callback and log in one. The callback has no argument for user data, so the state is static and
// carries over from one test to the next.
struct ProgressLog {
  static std::vector<ProgressRecord> records;
  static int32_t stopAfter;
  static int32_t callback(const ProgressRecord* r) {
    // Copies the record, because the library may reuse one buffer for successive reports.
    records.push_back(*r);
    // Zero asks the library to stop. With stopAfter 2 the first call gives 1 < 2 and goes on, the
    // second gives 2 < 2 and refuses, and later calls refuse too. A negative limit never refuses.
    return stopAfter < 0 || int32_t(records.size()) < stopAfter;
  }
};
std::vector<ProgressRecord> ProgressLog::records;
int32_t ProgressLog::stopAfter = -1;

TEST(LoadProgress, ReportsStartStepsEndAndCanCancel) {
  ProgressLog::records.clear();
  ProgressLog::stopAfter = -1;
  ProgressRecord buffer{};
  Image image(ImgLoadFile(fixture("bmp24.bmp").c_str(), ProgressLog::callback, 1, &buffer));
  ASSERT_TRUE(image.get());
  ASSERT_GE(ProgressLog::records.size(), 3u);
  EXPECT_EQ(ProgressLog::records.front().phase, kProgressStart);
  EXPECT_EQ(ProgressLog::records.front().steps, 23);
  EXPECT_EQ(ProgressLog::records[1].phase, kProgressStep);
  EXPECT_EQ(ProgressLog::records.back().phase, kProgressEnd);
  // The caller's own record is used for reporting, so after the load it still holds the last
  // phase.
  EXPECT_EQ(buffer.phase, kProgressEnd);

  ProgressLog::records.clear();
  EXPECT_TRUE(Image(ImgLoadFile(fixture("bmp24.bmp").c_str(), ProgressLog::callback, 0, nullptr)).get());
  EXPECT_TRUE(ProgressLog::records.empty());  // reporting switched off

  ProgressLog::records.clear();
  // Record 1 is the start and is accepted, record 2 is the first step and is refused. The end is
  // still reported, which makes three.
  ProgressLog::stopAfter = 2;
  EXPECT_FALSE(Image(ImgLoadFile(fixture("bmp24.bmp").c_str(), ProgressLog::callback, 1, nullptr)).get());
  ASSERT_EQ(ProgressLog::records.size(), 3u);  // start, the refused step, end
  EXPECT_EQ(ProgressLog::records.back().phase, kProgressEnd);
  // Put back so that a later test does not inherit the cancellation.
  ProgressLog::stopAfter = -1;
}

TEST(SaveProgress, ReportsAndCancelsLeavingNoFile) {
  Image image(randomImage(40, 300, kColorRgb24, 8));
  for (int32_t format : {int32_t(kFormatBmp), int32_t(kFormatPng), int32_t(kFormatJpeg), int32_t(kFormatTiff)}) {
    ProgressLog::records.clear();
    ProgressLog::stopAfter = -1;
    const std::string path = scratch("progress");
    // One descriptor serves three writes: the complete one here and the two cancelled ones below.
    SaveDescriptor desc;
    ASSERT_TRUE(ImgSaveInit(&desc, 0, image.get(), 0, kSaveSourceImage));
    // TIFF takes its compression and byte order through a setter of its own; the other formats
    // share the general one.
    if (format == kFormatTiff)
      ASSERT_TRUE(ImgSaveSetTiff(&desc, kTiffDeflate, 0, kTiffLittleEndian, 0, 0, 0, 0, 0, 0));
    else
      ASSERT_TRUE(ImgSaveSetFormat(&desc, format, 0));
    ASSERT_TRUE(ImgSaveSetProgress(&desc, ProgressLog::callback, 0));
    EXPECT_TRUE(ImgSaveWrite(path.c_str(), &desc)) << format;
    // Only a start and an end are required, since not every encoder reports rows in between.
    ASSERT_GE(ProgressLog::records.size(), 2u) << format;
    EXPECT_EQ(ProgressLog::records.front().phase, kProgressStart);
    // The announced total is the image height, 300 rows.
    EXPECT_EQ(ProgressLog::records.front().steps, 300);
    EXPECT_EQ(ProgressLog::records.back().phase, kProgressEnd);

    // Stopped at the start, or (the library encoders report rows) mid-way.
    for (int32_t stopAfter : {1, format == kFormatBmp ? 1 : 3}) {
      ProgressLog::records.clear();
      // A limit of 1 refuses the start record itself, while 3 lets two reports pass and refuses
      // the third. BMP uses 1 in both rounds.
      ProgressLog::stopAfter = stopAfter;
      // A different name from the completed save, so that its file cannot be taken for a leftover
      // of the cancelled one.
      const std::string cancelled = scratch("cancelled");
      EXPECT_FALSE(ImgSaveWrite(cancelled.c_str(), &desc)) << format << "/" << stopAfter;
      EXPECT_FALSE(fileExists(cancelled)) << format << "/" << stopAfter;
      // The end record arrives even after a refusal, so a progress display can rely on it to
      // close.
      EXPECT_EQ(ProgressLog::records.back().phase, kProgressEnd) << format << "/" << stopAfter;
    }
    ImgSaveRelease(&desc);
  }
  // The loop leaves the limit at 1 or 3, which would cancel the next run that uses the log.
  ProgressLog::stopAfter = -1;
}

TEST(Preview, FitsTheBoxAndKeepsProportions) {
  Image big(randomImage(600, 300, kColorRgb24, 5));
  const std::string path = scratch("big.bmp");
  ASSERT_TRUE(save(big.get(), path, kFormatBmp));
  Image preview(ImgLoadPreview(path.c_str(), 256, 256, 1));
  ImageView v(preview.get());
  ASSERT_TRUE(v.valid());
  // Width is the tighter side: 600 shrinks to 256, and 300 * 256 / 600 gives 128.
  EXPECT_EQ(v.width(), 256);
  EXPECT_EQ(v.height(), 128);
  // With the last argument 0 the proportions are dropped and the image fills the whole box.
  Image stretched(ImgLoadPreview(path.c_str(), 256, 256, 0));
  EXPECT_EQ(ImageView(stretched.get()).height(), 256);
  // JPEG previews decode at a reduced scale first.
  const std::string jpeg = scratch("big.jpg");
  ASSERT_TRUE(save(big.get(), jpeg, kFormatJpeg));
  Image jpegPreview(ImgLoadPreview(jpeg.c_str(), 256, 256, 1));
  ImageView j(jpegPreview.get());
  ASSERT_TRUE(j.valid());
  // Whatever scale the decoder starts from, the final size must equal that of the BMP preview.
  EXPECT_EQ(j.width(), 256);
  EXPECT_EQ(j.height(), 128);
  // Small images come back whole.
  Image small(ImgLoadPreview(fixture("bmp8.bmp").c_str(), 256, 256, 1));
  Image full(ImgLoadFile(fixture("bmp8.bmp").c_str(), nullptr, 0, nullptr));
  // The 37 x 23 image already fits the box and must not be enlarged.
  EXPECT_TRUE(sameImage(full.get(), small.get()));
}

TEST(FileRect, ReadsAClippedRectangle) {
  Image full(ImgLoadFile(fixture("bmp4.bmp").c_str(), nullptr, 0, nullptr));
  // Right and bottom are exclusive: the width is 10 - 3 = 7, and the height after clipping is 23 -
  // 2 = 21.
  ImageRect rect{3, 2, 10, 30};  // bottom beyond the image: clipped to 23
  Image part(ImgReadFileRect(fixture("bmp4.bmp").c_str(), &rect, 0));
  ImageView p(part.get()), f(full.get());
  ASSERT_TRUE(p.valid());
  EXPECT_EQ(p.width(), 7);
  EXPECT_EQ(p.height(), 21);
  std::vector<uint8_t> whole = toRgb8(full.get()), piece = toRgb8(part.get());
  // Both buffers are packed RGB without row padding. Row 0 of the piece is compared with pixel 2 *
  // 37 + 3 = 77 of the whole, at byte 231, over 7 * 3 = 21 bytes.
  for (int32_t y = 0; y < 21; ++y)
    EXPECT_EQ(0, std::memcmp(&piece[size_t(y) * 7 * 3], &whole[(size_t(y + 2) * 37 + 3) * 3], 21)) << y;
  // The left edge 40 lies beyond the width 37, so clipping leaves nothing and the call fails.
  ImageRect outside{40, 0, 50, 5};
  EXPECT_FALSE(ImgReadFileRect(fixture("bmp4.bmp").c_str(), &outside, 0));
}

TEST(FileRect, WritesIntoAFileKeepingTheRest) {
  Image target(randomImage(20, 10, kColorRgb24, 1));
  const std::string path = scratch("target.bmp");
  ASSERT_TRUE(save(target.get(), path, kFormatBmp));
  Image piece(randomImage(4, 3, kColorRgb24, 2));
  // Spans 4 x 3 pixels, exactly the size of the piece.
  ImageRect rect{5, 6, 9, 9};
  ASSERT_TRUE(ImgWriteFileRect(path.c_str(), &rect, piece.get(), 0));
  Image result(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ImageView r(result.get()), t(target.get()), p(piece.get());
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      // Pixel (6, 7) is inside and comes from row 1, column 1 of the piece. Outside the rectangle
      // the old target pixels must survive.
      const bool inside = x >= 5 && x < 9 && y >= 6 && y < 9;
      const uint8_t* expected = inside ? p.row(y - 6) + 3 * (x - 5) : t.row(y) + 3 * x;
      ASSERT_EQ(0, std::memcmp(r.row(y) + 3 * x, expected, 3)) << x << "," << y;
    }
  // Writing does not clip as reading does: right edge 22 exceeds the width 20, and the call is
  // refused although the size fits the piece.
  ImageRect past{18, 0, 22, 3};
  EXPECT_FALSE(ImgWriteFileRect(path.c_str(), &past, piece.get(), 0));
  Image gray(imageCreate(4, 3, kColorGrayscale));
  EXPECT_FALSE(ImgWriteFileRect(path.c_str(), &rect, gray.get(), 0));  // other pixel format
}

TEST(FileRect, WritingKeepsTheFilesCompression) {
  struct Case {
    const char* name;
    ColorSpaceCode space;
    int32_t format, variant, tiffCompression;
  } cases[] = {{"rle.bmp", kColorIndexed, kFormatBmp, 1, 0},
               {"packbits.tif", kColorRgb24, kFormatTiff, 0, kTiffPackBits},
               {"g4.tif", kColorMono, kFormatTiff, 0, kTiffFax4}};
  for (const Case& c : cases) {
    // Fax compression needs black and white: keep the default MONO table.
    const uint32_t entries = c.space == kColorIndexed ? 2 : 0;
    Image target(randomImage(16, 8, c.space, 3, entries));
    const std::string path = scratch(c.name);
    ASSERT_TRUE(c.format == kFormatTiff ? saveTiff(target.get(), path, c.tiffCompression)
                                        : save(target.get(), path, c.format, c.variant));
    Image piece(randomImage(4, 4, c.space, 4, entries));
    {  // the same table as the target, so that the pixel formats match
      ImageView p(piece.get()), t(target.get());
      // The count comes from the target's header, which suits the piece too because both were made
      // with the same colour space and number of entries.
      std::memcpy(p.table(), t.table(), dibTableEntries(t.header()) * 4);
    }
    // In the 1-bit file this covers bits in the middle of a byte, so the neighbouring pixels have
    // to be merged and not overwritten.
    ImageRect rect{2, 2, 6, 6};
    ASSERT_TRUE(ImgWriteFileRect(path.c_str(), &rect, piece.get(), 0)) << c.name;
    ImageFileInfo info;
    ASSERT_TRUE(ImgReadFileInfo(path.c_str(), &info));
    // Changing pixels means encoding again, and the result must not fall back to plain storage.
    EXPECT_TRUE(info.compressed) << c.name;
    Image part(ImgReadFileRect(path.c_str(), &rect, 0));
    EXPECT_EQ(toRgb8(part.get()), toRgb8(piece.get())) << c.name;
  }
}

TEST(CountColors, CountsDistinctColoursOfEveryDepth) {
  Image rgb(imageCreate(2, 2, kColorRgb24));
  {
    ImageView v(rgb.get());
    // The top row repeats one colour, and the bottom adds one that differs in a single byte and
    // one more: three in all. The two padding bytes of each 8-byte row must not count.
    const uint8_t top[6] = {1, 2, 3, 1, 2, 3}, bottom[6] = {1, 2, 4, 9, 9, 9};
    std::memcpy(v.row(0), top, 6);
    std::memcpy(v.row(1), bottom, 6);
  }
  EXPECT_EQ(ImgCountColors(rgb.get()), 3);
  // Indexed: colours of the pixels, not table size; equal entries count once.
  Image indexed(imageCreate(3, 1, kColorIndexed));
  {
    ImageView v(indexed.get());
    // Entries 4 and 5 become equal, so pixels 4, 5 and 6 use three indexes but only two colours.
    v.table()[4] = v.table()[5] = {10, 20, 30, 0};
    const uint8_t row[3] = {4, 5, 6};
    std::memcpy(v.row(0), row, 3);
  }
  EXPECT_EQ(ImgCountColors(indexed.get()), 2);
  Image gray16(imageCreate(3, 1, kColorGray16));
  {
    ImageView v(gray16.get());
    // Read as little-endian words these are 0x0101, 0x0102 and 0x0101. Counting by the high byte
    // alone would find one value.
    const uint8_t row[6] = {1, 1, 2, 1, 1, 1};  // two values differing in the low byte
    std::memcpy(v.row(0), row, 6);
  }
  EXPECT_EQ(ImgCountColors(gray16.get()), 2);
  // Null gives -1, which no real count can be.
  EXPECT_EQ(ImgCountColors(nullptr), -1);
}

TEST(Histogram, CountsChannelsIndexesAndGray) {
  Image indexed(imageCreate(4, 2, kColorIndexed));
  {
    ImageView v(indexed.get());
    // Table entries are ordered blue, green, red, reserved.
    v.table()[7] = {0, 0, 255, 0};  // pure red
    const uint8_t row[4] = {7, 7, 7, 0};
    // The second row stays 0 as created, so index 0 occurs 1 + 4 = 5 times and index 7 three
    // times.
    std::memcpy(v.row(0), row, 4);
  }
  HistogramRecord record;
  // Passing -1 leaves the colour space to the library, which reports the image's own.
  ASSERT_TRUE(ImgComputeHistogram(indexed.get(), -1, &record, 0));
  EXPECT_EQ(record.colorSpace, kColorIndexed);
  EXPECT_EQ(record.index[7], 3u);
  EXPECT_EQ(record.index[0], 5u);
  EXPECT_EQ(record.red[255], 3u);
  EXPECT_EQ(record.red[0], 5u);
  EXPECT_EQ(record.green[0], 8u);
  // 0.299 * 255 is 76.2, which lands in bin 76.
  EXPECT_EQ(record.gray[76], 3u);  // luminance of pure red
  // The record refers to a separately held block, which has to be freed before the record is
  // filled again.
  ImgFreeHistogram(record.block);

  Image rgb(randomImage(9, 7, kColorRgb24, 4));
  ASSERT_TRUE(ImgComputeHistogram(rgb.get(), kColorRgb24, &record, 0));
  uint32_t total = 0;
  for (int i = 0; i < 256; ++i) total += record.blue[i];
  // Each of the 9 * 7 pixels adds one to exactly one blue bin.
  EXPECT_EQ(total, 63u);
  EXPECT_EQ(record.index[0], 0u);  // no indexes in a 24-bit image
  ImgFreeHistogram(record.block);

  Image gray(imageCreate(2, 1, kColorGrayscale));
  { ImageView(gray.get()).row(0)[1] = 200; }
  ASSERT_TRUE(ImgComputeHistogram(gray.get(), -1, &record, 0));
  EXPECT_EQ(record.colorSpace, kColorGrayscale);
  EXPECT_EQ(record.gray[200], 1u);
  EXPECT_EQ(record.gray[0], 1u);
  ImgFreeHistogram(record.block);
  EXPECT_FALSE(ImgComputeHistogram(nullptr, -1, &record, 0));
}

TEST(Lifecycle, StartupSucceeds) {
  EXPECT_TRUE(ImgStartup(280, 0, 0));
  ImgShutdown();
}

}  // namespace

#ifdef _WIN32
#include <windows.h>

namespace {

// The window-rectangle save path: a 24-bit DIB section, still selected into
// a memory context, saved as BMP.
TEST(SaveBitmap, GdiSectionSavesAsBmp) {
  BITMAPINFO bi{};
  // A positive height makes the section bottom-up. A row takes 5 * 3 = 15 bytes, padded to 16.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(section);
  HGDIOBJ old = SelectObject(dc, section);
  // Fills all 48 bytes, padding included; the largest value is 47 * 5 = 235, so nothing wraps.
  for (int i = 0; i < 16 * 3; ++i) static_cast<uint8_t*>(bits)[i] = uint8_t(i * 5);
  SaveDescriptor desc;
  // The source here is a GDI bitmap handle, not an image block, and the last argument tells the
  // library so.
  ASSERT_TRUE(ImgSaveInit(&desc, 0, section, 0, kSaveSourceBitmap));
  ASSERT_TRUE(ImgSaveSetFormat(&desc, kFormatBmp, 0));
  const std::string path = scratch("section.bmp");
  EXPECT_TRUE(ImgSaveWrite(path.c_str(), &desc));
  ImgSaveRelease(&desc);
  // The section must leave the device context before DeleteObject, since GDI does not delete a
  // selected bitmap.
  SelectObject(dc, old);
  Image loaded(ImgLoadFile(path.c_str(), nullptr, 0, nullptr));
  ImageView v(loaded.get());
  ASSERT_TRUE(v.valid());
  EXPECT_EQ(v.width(), 5);
  EXPECT_EQ(v.height(), 3);
  // Stored bottom-up: the section's first row is the picture's last.
  EXPECT_EQ(0, std::memcmp(v.row(2), bits, 15));
  DeleteObject(section);
  DeleteDC(dc);
}

// The program tells a missing file from a bad one by the system's last error.
TEST(FileInfo, MissingFileLeavesFileNotFound) {
  ImageFileInfo info;
  // Cleared first, so that the code read below comes from this call. Nothing after the failed
  // open, cleanup included, may overwrite it.
  SetLastError(0);
  EXPECT_FALSE(ImgReadFileInfo(scratch("missing.bmp").c_str(), &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // Without this second reset the value left by the information call would satisfy the check on
  // the load.
  SetLastError(0);
  EXPECT_FALSE(ImgLoadFile(scratch("missing.bmp").c_str(), nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

}  // namespace
#endif
