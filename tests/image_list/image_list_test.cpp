// The image list through scripts: loading with its palette rule and load
// messages, names and modes, freeing, copies, new images, pixels, sizes and
// colour counts.
#include "image/list/image_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/list/palettes.h"
#include "tests/image_list/image_script.h"

namespace qrn::testing {
namespace {

class ImageList : public ImageScriptTest {};

// Changes ASCII letters only ('a', 97, becomes 'A', 65); digits, slashes and other bytes of a path
// stay as they are.
std::string upper(std::string s) {
  for (char& c : s) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

// An entry is found by its name and its mode together, so the second load adds an entry instead of
// reusing the first. The preview was loaded last and is therefore the current image.
TEST_F(ImageList, FullAndPreviewOfOneFileAreTwoEntries) {
  const std::string rgb = files().path("rgb.bmp");
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)\r\nLOADBITMAP(" + quoted("rgb.bmp") +
                  ", PREVIEW)\r\nLISTLOADEDBITMAPS(list$, \"|\", count)"));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(interpreter.text("list$"), rgb + " :F|" + rgb + " :P");
  EXPECT_EQ(interpreter.number("count"), 2);
  ASSERT_NE(currentImage.entry, nullptr);
  EXPECT_EQ(currentImage.entry->loadMode, kLoadPreview);
  EXPECT_EQ(currentImage.entry->colorSpace, 0);
}

TEST_F(ImageList, NamesMatchWithoutRegardToCase) {
  // The whole path is put in capitals, folder included. The command gives the height before the
  // width, and rgb.bmp is 4 wide and 3 high, so swapped results would show.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)\r\nGETLISTBITMAPDIM(\"" +
                  upper(files().path("rgb.bmp")) + "\", h, w, bits)"));
  EXPECT_EQ(interpreter.number("h"), 3);
  EXPECT_EQ(interpreter.number("w"), 4);
  EXPECT_EQ(interpreter.number("bits"), 24);
}

TEST_F(ImageList, FreeingKeepsTheOthersInOrder) {
  // Frees the first of three entries, then the last of the remaining two, then the rest, and takes
  // the list after each step. The first entry is the special one, because firstImageEntry is a
  // fixed object and its successor has to move into it.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)\r\nLOADBITMAP(" + quoted("pal8.bmp") +
                  ", FULL)\r\nLOADBITMAP(" + quoted("pal4.bmp") + ", FULL)\r\nFREEBITMAP(" + quoted("rgb.bmp") +
                  ")\r\nLISTLOADEDBITMAPS(a$, \",\", a)\r\nFREEBITMAP(" + quoted("pal4.bmp") +
                  ")\r\nLISTLOADEDBITMAPS(b$, \",\", b)\r\nFREEBITMAPALL\r\nLISTLOADEDBITMAPS(c$, \",\", c)"));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(interpreter.text("a$"), files().path("pal8.bmp") + " :F," + files().path("pal4.bmp") + " :F");
  EXPECT_EQ(interpreter.number("a"), 2);
  EXPECT_EQ(interpreter.text("b$"), files().path("pal8.bmp") + " :F");
  EXPECT_EQ(interpreter.text("c$"), "");
  EXPECT_EQ(interpreter.number("c"), 0);
  EXPECT_TRUE(imageListEmpty());
  EXPECT_EQ(currentImage.entry, nullptr);
  EXPECT_EQ(livePaletteCount(), 0);
}

TEST_F(ImageList, LoadFailuresStopWithTheirMessage) {
  struct Case {
    const char* file;
    int message;
  } cases[] = {
      {"missing.bmp", 49},   // no such file
      {"notimage.txt", 23},  // not an image
      {"rgb16.bmp", 29},     // 16 bits take no palette from the file
  };
  for (const Case& c : cases) {
    // The line after the load shows whether the script went on: a failed LOADBITMAP ends it, so
    // the variable is never set. run() empties the recorded boxes first, so exactly one box
    // belongs to each case.
    ASSERT_TRUE(run("LOADBITMAP(" + quoted(c.file) + ", FULL)\r\nafter = 1"));
    ASSERT_EQ(boxes().size(), 1u) << c.file;
    EXPECT_EQ(interpreter.host().boxes[0].caption, messageText(c.message)) << c.file;
    EXPECT_FALSE(interpreter.hasNumber("after")) << c.file;
    EXPECT_TRUE(imageListEmpty()) << c.file;
  }
}

TEST_F(ImageList, GeneratedPaletteLoadsSixteenBitsAndReplacesTables) {
  // The 16-bit file that fails with message 29 under the default palette mode loads here, since
  // the palette no longer has to come from the file. pal8.bmp does have a table of its own, and
  // the checks below show that the generated colours take its place.
  ASSERT_TRUE(run("SETCOLORPALETTE(GENERATE)\r\nLOADBITMAP(" + quoted("rgb16.bmp") + ", FULL)\r\nGETLISTBITMAPDIM(" +
                  quoted("rgb16.bmp") + ", h, w, bits)\r\nLOADBITMAP(" + quoted("pal8.bmp") + ", FULL)"));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(interpreter.number("bits"), 16);
  PaletteColour colours[256];
  ASSERT_EQ(paletteBackend().read(currentImage.palette, colours, 256), 256);
  for (int i : {0, 9, 77, 255}) {
    PaletteColour expected = generatedPaletteColour(i);
    EXPECT_EQ(colours[i].red, expected.red) << i;
    EXPECT_EQ(colours[i].green, expected.green) << i;
    EXPECT_EQ(colours[i].blue, expected.blue) << i;
  }
  // Worked example: 77 is 5 + 1 * 8 + 1 * 64, which gives red five steps of 32, green one step of
  // 32 and blue one step of 64.
  EXPECT_EQ(generatedPaletteColour(77).red, 32 * 5);
  EXPECT_EQ(generatedPaletteColour(77).green, 32 * 1);
  EXPECT_EQ(generatedPaletteColour(77).blue, 64);
}

TEST_F(ImageList, BitmapPaletteTakesTheFilesTable) {
  // The script names a pixel by row and then column, so (1, 5) here is the pixel that ImageMagick
  // calls p{5,1} below.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("pal8.bmp") + ", FULL)\r\nSETCURRENTBITMAP(" + quoted("pal8.bmp") +
                  ", FULL, h)\r\nGETLISTBITMAPPIXEL(h, 1, 5, i, r, g, b)"));
  PaletteColour colours[256];
  ASSERT_EQ(paletteBackend().read(currentImage.palette, colours, 256), 256);
  int index = interpreter.number("i");
  // Images without a colour table report index -1, which would read in front of the array, so this
  // has to stop the test.
  ASSERT_GE(index, 0);
  EXPECT_EQ(colours[index].red, interpreter.number("r"));
  EXPECT_EQ(colours[index].blue, interpreter.number("b"));
  // ImageMagick's own reading of that pixel.
  EXPECT_EQ(files().identify("%[pixel:p{5,1}]", "pal8.bmp"), "srgb(" + std::to_string(interpreter.number("r")) + "," +
                                                                 std::to_string(interpreter.number("g")) + "," +
                                                                 std::to_string(interpreter.number("b")) + ")");
}

TEST_F(ImageList, SetCurrentBitmapGoesOnWhenLoadingFails) {
  // h starts at 5 so that the 0 checked below must have been written by the command. Unlike
  // LOADBITMAP, a failure here shows no box and the script runs on to its last line.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)\r\nh = 5\r\nSETCURRENTBITMAP(" + quoted("missing.bmp") +
                  ", FULL, h)\r\nSETCURRENTBITMAP(\"\", FULL, e)\r\n"
                  "LISTLOADEDBITMAPS(l$, \",\", n)"));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(interpreter.number("h"), 0);
  EXPECT_EQ(interpreter.number("e"), 0);
  EXPECT_EQ(interpreter.number("n"), 1);
  ASSERT_NE(currentImage.entry, nullptr) << "a failed load leaves the current image";
  EXPECT_EQ(currentImage.entry, &firstImageEntry);
}

TEST_F(ImageList, RenameAndDuplicateOnlyFullEntries) {
  // While only the PREVIEW entry exists, renaming and duplicating both answer 0. After the FULL
  // load they work, and "ONE" finds the entry renamed to "one". An empty old name is refused.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", PREVIEW)\r\nRENAMELISTIMAGE(" + quoted("rgb.bmp") +
                  ", \"x\", preview)\r\nDUPLICATEIMAGE(" + quoted("rgb.bmp") +
                  ", \"y\", previewCopy)\r\n"
                  "LOADBITMAP(" +
                  quoted("rgb.bmp") + ", FULL)\r\nRENAMELISTIMAGE(" + quoted("rgb.bmp") +
                  ", \"one\", renamed)\r\nRENAMELISTIMAGE(\"\", \"two\", empty)\r\n"
                  "DUPLICATEIMAGE(\"ONE\", \"copy\", copied)\r\nLISTLOADEDBITMAPS(l$, \",\", n)"));
  EXPECT_EQ(interpreter.number("preview"), 0);
  EXPECT_EQ(interpreter.number("previewCopy"), 0);
  EXPECT_EQ(interpreter.number("renamed"), 1);
  EXPECT_EQ(interpreter.number("empty"), 0);
  EXPECT_EQ(interpreter.number("copied"), 1);
  // The preview keeps its name and its place, the renamed entry stays where it was, and the copy
  // goes to the end and becomes current.
  EXPECT_EQ(interpreter.text("l$"), files().path("rgb.bmp") + " :P,one :F,copy :F");
  EXPECT_EQ(std::string(currentImage.entry->name), "copy");
}

TEST_F(ImageList, DuplicateIsAnIndependentCopySharingThePalette) {
  // Writes (1, 2, 3) into row 0, column 1 of the copy and reads that pixel from both images. The
  // source must still hold the red pixel the fixture file has there.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)\r\nDUPLICATEIMAGE(" + quoted("rgb.bmp") +
                  ", \"copy\", ok)\r\nSETCURRENTBITMAP(\"copy\", FULL, c)\r\nSETCURRENTBITMAP(" + quoted("rgb.bmp") +
                  ", FULL, s)\r\nSETLISTBITMAPPIXEL(c, 0, 1, 0, 1, 2, 3, set)\r\n"
                  "GETLISTBITMAPPIXEL(s, 0, 1, si, sr, sg, sb)\r\nGETLISTBITMAPPIXEL(c, 0, 1, ci, cr, cg, cb)"));
  EXPECT_EQ(interpreter.number("set"), 1);
  EXPECT_NE(interpreter.number("c"), interpreter.number("s"));
  EXPECT_EQ(interpreter.number("sr"), 255);
  EXPECT_EQ(interpreter.number("sg"), 0);
  EXPECT_EQ(interpreter.number("cr"), 1);
  EXPECT_EQ(interpreter.number("cg"), 2);
  EXPECT_EQ(interpreter.number("cb"), 3);
  EXPECT_EQ(interpreter.number("ci"), -1) << "24 bits have no index";

  // Both entries hold the load's palette; it lives until the last goes.
  ImageEntry* copy = findImageEntry("copy", kLoadFull);
  ASSERT_NE(copy, nullptr);
  PaletteHandle shared = copy->palette;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(firstImageEntry.palette, shared);
  EXPECT_EQ(paletteReferences(shared), 2);
  // Freeing the first entry moves the copy's contents into firstImageEntry, so the pointer copy
  // must not be used from here on. The checks go on with the palette handle, which the move leaves
  // unchanged.
  freeImageEntry(&firstImageEntry);
  EXPECT_EQ(paletteReferences(shared), 1);
  EXPECT_EQ(firstImageEntry.palette, shared) << "the copy moved into the first entry";
  freeAllImageEntries();
  EXPECT_EQ(livePaletteCount(), 0);
}

TEST_F(ImageList, PixelsOutsideTheImageReadMinusOne) {
  // rgb.bmp has rows 0 to 2 and columns 0 to 3, so row 3 and column 4 are the first ones outside.
  // Handle 0 stands for no image. The last read takes the corner pixel (2, 3), which is still
  // inside and holds the background colour.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)\r\nSETCURRENTBITMAP(" + quoted("rgb.bmp") +
                  ", FULL, h)\r\nGETLISTBITMAPPIXEL(h, 3, 0, a, b, c, d)\r\n"
                  "GETLISTBITMAPPIXEL(h, 0, 4, e, f, g, k)\r\nGETLISTBITMAPPIXEL(0, 0, 0, m, n, o, p)\r\n"
                  "SETLISTBITMAPPIXEL(h, 3, 0, 0, 9, 9, 9, outside)\r\n"
                  "SETLISTBITMAPPIXEL(0, 0, 0, 0, 9, 9, 9, none)\r\n"
                  "GETLISTBITMAPPIXEL(h, 2, 3, x, red, green, blue)"));
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "k", "m", "n", "o", "p"})
    EXPECT_EQ(interpreter.number(name), -1) << name;
  // Setting a pixel outside a listed image still answers 1; the 0 below comes from the missing
  // image, so the result does not tell whether a pixel was changed.
  EXPECT_EQ(interpreter.number("outside"), 1);
  EXPECT_EQ(interpreter.number("none"), 0);
  EXPECT_EQ(interpreter.number("red"), 0x10);
  EXPECT_EQ(interpreter.number("green"), 0x20);
  EXPECT_EQ(interpreter.number("blue"), 0x30);
}

TEST_F(ImageList, CreateBitmapWithAndWithoutPaletteFile) {
  // The header is in mixed case, and the colour lines mix a tab, two spaces and trailing text, all
  // of which the reader has to accept. Entry i is (i, 255 - i, 7), so a colour read back reveals
  // its index.
  std::string palette = "QUARN-pal\r\n0100\r\n256\r\n";
  for (int i = 0; i < 256; ++i) palette += std::to_string(i) + "\t" + std::to_string(255 - i) + "  7 comment\r\n";
  files().write("ramp.pal", palette);
  // Has a wrong first word and one colour line where 256 are announced.
  files().write("bad.pal", "Palette\r\n0100\r\n256\r\n1 2 3\r\n");
  ASSERT_TRUE(
      run("CREATEBITMAP(5, 4, 16, \"\", \"sixteen\", r16)\r\n"
          "CREATEBITMAP(5, 4, 8, " +
          quoted("bad.pal") +
          ", \"bad\", rBad)\r\n"
          "CREATEBITMAP(5, 4, 8, " +
          quoted("missing.pal") +
          ", \"gone\", rGone)\r\n"
          "LISTLOADEDBITMAPS(before$, \",\", n)\r\n"
          "CREATEBITMAP(5, 4, 8, " +
          quoted("ramp.pal") +
          ", \"eight\", r8)\r\n"
          "CREATEBITMAP(6, 2, 24, \"\", \"true\", r24)\r\n"
          "SETCURRENTBITMAP(\"eight\", FULL, h8)\r\nGETLISTBITMAPPIXEL(h8, 3, 4, i, r, g, b)\r\n"
          "SETLISTBITMAPPIXEL(h8, 0, 0, 200, 0, 0, 0, set)\r\nGETLISTBITMAPPIXEL(h8, 0, 0, i2, r2, g2, b2)\r\n"
          "GETLISTBITMAPDIM(\"true\", h, w, bits)\r\nLISTLOADEDBITMAPS(after$, \",\", m)"));
  EXPECT_TRUE(boxes().empty());
  // The results differ by cause: 0 for a depth that cannot be created, -1 for a palette file that
  // is missing or malformed, 1 for success. None of the three failures leaves an entry, so n is 0.
  EXPECT_EQ(interpreter.number("r16"), 0);
  EXPECT_EQ(interpreter.number("rBad"), -1);
  EXPECT_EQ(interpreter.number("rGone"), -1);
  EXPECT_EQ(interpreter.number("n"), 0);
  EXPECT_EQ(interpreter.number("r8"), 1);
  EXPECT_EQ(interpreter.number("r24"), 1);
  // A pixel of a new 8-bit image has index 0, which reads as entry 0 of the ramp: (0, 255, 7).
  EXPECT_EQ(interpreter.number("i"), 0);
  EXPECT_EQ(interpreter.number("r"), 0);
  EXPECT_EQ(interpreter.number("g"), 255);
  EXPECT_EQ(interpreter.number("b"), 7);
  EXPECT_EQ(interpreter.number("i2"), 200);
  // With 8 bits the index decides and the colour passed along, here (0, 0, 0), is not used: entry
  // 200 reads as red 200 and green 255 - 200 = 55.
  EXPECT_EQ(interpreter.number("r2"), 200);
  EXPECT_EQ(interpreter.number("g2"), 55);
  EXPECT_EQ(interpreter.number("h"), 2);
  EXPECT_EQ(interpreter.number("w"), 6);
  EXPECT_EQ(interpreter.number("bits"), 24);
  EXPECT_EQ(interpreter.text("after$"), "eight :F,true :F");
}

TEST_F(ImageList, ColourCountsOfListedImagesAndOfFiles) {
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("pal4.bmp") + ", FULL)\r\nCOUNTBITMAPCOLORS(" + quoted("pal4.bmp") +
                  ", listed)\r\nCOUNTBITMAPCOLORS(" + quoted("rgb.bmp") +
                  ", file)\r\n"
                  "COUNTBITMAPCOLORS(\"\", empty)\r\nCOUNTBITMAPCOLORS(" +
                  quoted("missing.bmp") +
                  ", missing)\r\n"
                  "LISTLOADEDBITMAPS(l$, \",\", n)"));
  EXPECT_TRUE(boxes().empty());
  // pal4.bmp is grey with one green and one blue pixel, three colours in all; rgb.bmp is one red
  // pixel on a plain background, two colours.
  EXPECT_EQ(interpreter.number("listed"), 3);
  EXPECT_EQ(interpreter.number("file"), 2);
  EXPECT_EQ(interpreter.number("empty"), 0);
  EXPECT_EQ(interpreter.number("missing"), 0);
  EXPECT_EQ(interpreter.number("n"), 1) << "counting a file does not list it";
  // Counting the colours of an unlisted file must not change the current image either.
  EXPECT_EQ(std::string(currentImage.entry->name), files().path("pal4.bmp"));
}

TEST_F(ImageList, FileDimensionsAndTheWarningForOtherFiles) {
  ASSERT_TRUE(run("GETBITMAPDIM(" + quoted("pal8.bmp") + ", h, w, bits)\r\nGETBITMAPDIM(" + quoted("notimage.txt") +
                  ", h2, w2, bits2)"));
  EXPECT_EQ(interpreter.number("h"), 2);
  EXPECT_EQ(interpreter.number("w"), 32);
  EXPECT_EQ(interpreter.number("bits"), 8);
  // The outputs are written as 0 when the file cannot be read, so a script does not go on with the
  // sizes of an earlier file.
  EXPECT_EQ(interpreter.number("h2"), 0);
  EXPECT_EQ(interpreter.number("bits2"), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "WARNING: read image file failed.|Unable to identify the image format.");
  EXPECT_EQ(interpreter.host().boxes[0].style, 0x30u);
  EXPECT_TRUE(imageListEmpty());
}

// Both modes of the name are loaded first. Each pass then replaces the FULL entry left by the pass
// before, while the PREVIEW entry has to survive until a call asks for its removal.
TEST_F(ImageList, ProducedImagesReplaceTheirNameAndBecomeCurrent) {
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)\r\nLOADBITMAP(" + quoted("rgb.bmp") + ", PREVIEW)"));
  const std::string name = files().path("rgb.bmp");
  struct Case {
    // The code the image is created with; given is what the producer passes along, and stored is
    // what the entry must hold afterwards. With kColorNone the stored value follows from the image
    // itself.
    imagelib::ColorSpaceCode made;
    int32_t given, stored;
  } cases[] = {
      {imagelib::kColorIndexed, imagelib::kColorNone, 2},
      {imagelib::kColorGrayscale, imagelib::kColorNone, 2},  // 8 bits, uncompressed
      {imagelib::kColorRgb24, imagelib::kColorNone, 0},
      {imagelib::kColorGray16, imagelib::kColorGray16, 10},  // as the producer says
  };
  for (const Case& c : cases) {
    imagelib::ImageHandle image = imagelib::imageCreate(3, 2, c.made);
    ASSERT_TRUE(storeProducedImage(name.c_str(), image, c.given, false));
    // The list keeps the very block it was handed, not a copy, so the test does not free the image
    // itself.
    EXPECT_EQ(currentImage.image, image);
    EXPECT_EQ(currentImage.entry->colorSpace, c.stored);
    EXPECT_NE(findImageEntry(name.c_str(), kLoadPreview), nullptr) << "PREVIEW kept unless asked";
  }
  // The last argument is now true, which removes the PREVIEW entry as well and leaves a single
  // entry in the list.
  ASSERT_TRUE(storeProducedImage(name.c_str(), imagelib::imageCreate(3, 2, imagelib::kColorRgb24), -1, true));
  EXPECT_EQ(findImageEntry(name.c_str(), kLoadPreview), nullptr);
  EXPECT_EQ(firstImageEntry.next, nullptr) << "one entry of that name is left";
}

TEST_F(ImageList, ReplacingTheCurrentImageRenewsTheHeader) {
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)"));
  ImageEntry* entry = currentImage.entry;
  imagelib::ImageHandle wider = imagelib::imageCreate(9, 2, imagelib::kColorRgb24);
  // The entry stays and only its image changes. The header has to be renewed with it, since the
  // old one describes an image 4 pixels wide and the new one is 9 wide.
  replaceCurrentImage(wider, true);
  EXPECT_EQ(entry->image, wider);
  EXPECT_EQ(currentImage.entry, entry);
  ASSERT_NE(currentImage.header, nullptr);
  EXPECT_EQ(currentImage.header->biWidth, 9);
  replaceCurrentImage(wider, true);  // the same block is never released
  // Reads the block again after it was replaced by itself; had that call released it, the entry
  // would now point at freed memory.
  imagelib::ImageView view(entry->image);
  EXPECT_TRUE(view.valid());
  EXPECT_EQ(view.width(), 9);
}

TEST_F(ImageList, AnEntryWhoseImageIsGoneLoadsAgain) {
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)"));
  // Done before the image is freed, so that the current image does not keep pointing into the
  // released block.
  clearCurrentImage();
  imagelib::imageFree(firstImageEntry.image);
  // The null image is what marks the entry for loading again; selectImage still finds it by name
  // and mode and fills it in place, so no second entry appears.
  firstImageEntry.image = nullptr;
  ASSERT_TRUE(selectImage(files().path("rgb.bmp").c_str(), kLoadFull));
  EXPECT_EQ(currentImage.entry, &firstImageEntry);
  ASSERT_NE(currentImage.header, nullptr);
  EXPECT_EQ(currentImage.header->biWidth, 4);
  EXPECT_EQ(firstImageEntry.next, nullptr);
  // The entry still held the palette of the first load. A count of 2 would mean that the reload
  // took a new one without giving that one back.
  EXPECT_EQ(livePaletteCount(), 1) << "the reload replaced the palette";
}

// The callback receives nothing but the record, so the phases are gathered here, and the test
// clears them before use.
std::vector<int32_t> shownPhases;
int32_t recordPhase(const imagelib::ProgressRecord* record) {
  shownPhases.push_back(record->phase);
  return 1;
}

TEST_F(ImageList, FullLoadsReportProgressToTheLoadDisplay) {
  shownPhases.clear();
  setLoadProgressDisplay(recordPhase);
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", PREVIEW)"));
  EXPECT_TRUE(shownPhases.empty()) << "previews load without progress";
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("rgb.bmp") + ", FULL)"));
  // Taken out before the phases are checked, so that a failed check below cannot leave the
  // recorder installed for later tests.
  setLoadProgressDisplay(nullptr);
  ASSERT_GE(shownPhases.size(), 2u);
  // Only the first and last phases are fixed; the number of reports in between is left open.
  EXPECT_EQ(shownPhases.front(), imagelib::kProgressStart);
  EXPECT_EQ(shownPhases.back(), imagelib::kProgressEnd);
  // The record lives in the program's progress buffer: one step per row.
  imagelib::ProgressRecord kept;
  // Copies the record out of the raw buffer, which avoids assuming that the buffer is aligned for
  // it. rgb.bmp has 3 rows, hence 3 steps.
  std::memcpy(&kept, loadProgressBuffer, sizeof kept);
  EXPECT_EQ(kept.steps, 3);
}

}  // namespace
}  // namespace qrn::testing
