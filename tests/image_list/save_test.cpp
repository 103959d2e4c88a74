// Saving through scripts: every format of the extension table checked with
// ImageMagick, the refused names and depths with their warning boxes, the
// Sun Raster type byte, TIFF compressions, channel images.
#include <gtest/gtest.h>

#include "image/list/image_list.h"
#include "tests/image_list/image_script.h"

namespace qrn::testing {
namespace {

class Saving : public ImageScriptTest {
 protected:
  // The script loads the source, which makes it the current image, and then saves that image. It
  // has no line end after the last command, so a caller that adds commands must put CR LF first.
  // The variable ok receives the result of the save.
  std::string saveScript(const std::string& source, const std::string& target) {
    return "LOADBITMAP(" + quoted(source) + ", FULL)\r\nSAVEBITMAP(" + quoted(target) + ", ok)";
  }
};

TEST_F(Saving, EveryExtensionWritesItsFormat) {
  struct Case {
    const char* file;
    const char* magick;  // identify's %m
    bool lossless;
  } cases[] = {
      {"out.bmp", "BMP3", true}, {"OUT2.BMP", "BMP3", true}, {"out.jpg", "JPEG", false}, {"out.os2", "BMP2", true},
      {"out.pcx", "PCX", true},  {"out.png", "PNG", true},   {"out.ppm", "PPM", true},   {"out.psd", "PSD", true},
      {"out.ras", "SUN", true},  {"out.tga", "TGA", true},   {"out.tif", "TIFF", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run(saveScript("big.bmp", c.file)));
    EXPECT_TRUE(boxes().empty()) << c.file << ": " << (boxes().empty() ? "" : boxes()[0]);
    EXPECT_EQ(interpreter.number("ok"), 1) << c.file;
    // The source big.bmp is 64 x 48, so the size check also shows that the whole image was
    // written.
    EXPECT_EQ(files().identify("%m %w %h", c.file), std::string(c.magick) + " 64 48") << c.file;
    // JPEG changes pixel values, so only the other formats are compared pixel by pixel with the
    // source.
    if (c.lossless) {
      EXPECT_EQ(files().differingPixels(c.file, "big.bmp"), 0) << c.file;
    }
    // Emptying the list makes the next round load its source afresh and not find the entry of this
    // one.
    freeAllImageEntries();
  }
  // This reads the out.jpg left by the loop, so it has to come after it. It pins the JPEG quality
  // at 95.
  EXPECT_EQ(files().identify("%Q", "out.jpg"), "95");
}

TEST_F(Saving, SunRasterFilesAreMarkedAsStandardType) {
  ASSERT_TRUE(run(saveScript("rgb.bmp", "mark.ras")));
  std::string bytes = files().read("mark.ras");
  // The size is asserted first because the next line indexes byte 23 directly.
  ASSERT_GT(bytes.size(), 23u);
  // The header consists of big-endian 32-bit words and the type is the sixth, in bytes 20 to 23.
  // Byte 23 is therefore its lowest byte, and 1 means the standard type.
  EXPECT_EQ(bytes[23], 1);
}

TEST_F(Saving, RefusedNamesAndDepthsWarnAndWriteNothing) {
  // The expected strings hold two parts joined by a bar, the form in which boxes() returns a
  // message box.
  const std::string unsupported = messageText(100) + "|" + messageText(101);
  const std::string advice = "Please convert your source image to 8 bits per pixel.";
  struct Case {
    const char* source;
    const char* target;
    std::string box;
  } cases[] = {
      {"rgb.bmp", "out.tiff", unsupported},
      {"rgb.bmp", "out.jpeg", unsupported},
      {"rgb.bmp", "out.gif", unsupported},
      {"rgb.bmp", "out.rle", "24 bit RLE is not a supported SaveBitmap(...) format.|" + advice},
      {"mono.bmp", "mono.rle", "24 bit RLE is not a supported SaveBitmap(...) format.|" + advice},
      {"pal4.bmp", "pal4.rle", "4 bit RLE is not a supported SaveBitmap(...) format.|" + advice},
  };
  // The refusal depends on the extension for the first three cases and on the source depth for the
  // rle ones. The mono source gets the 24 bit wording too; the 4 bit source has its own.
  for (const Case& c : cases) {
    ASSERT_TRUE(run(saveScript(c.source, c.target) + "\r\nafter = 1"));
    // Exactly one box is expected in each round, so the boxes of the previous script must not
    // carry over into the next run.
    ASSERT_EQ(boxes().size(), 1u) << c.target;
    EXPECT_EQ(boxes()[0], c.box) << c.target;
    // 0x30 is the Windows warning icon with a single OK button.
    EXPECT_EQ(interpreter.host().boxes[0].style, 0x30u) << c.target;
    EXPECT_EQ(interpreter.number("ok"), 0) << c.target;
    EXPECT_EQ(interpreter.number("after"), 1) << "the script goes on";
    EXPECT_FALSE(files().exists(c.target)) << c.target;
    freeAllImageEntries();
  }
}

// Of the depths tried in these tests, 8 bits is the one that a .rle name accepts. Run lengths lose
// nothing, so no pixel may differ.
TEST_F(Saving, EightBitRunLengthFilesAreCompressedBitmaps) {
  ASSERT_TRUE(run(saveScript("pal8.bmp", "pal8.rle")));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(interpreter.number("ok"), 1);
  EXPECT_EQ(files().identify("%m %C", "pal8.rle"), "BMP3 RLE");
  EXPECT_EQ(files().differingPixels("pal8.rle", "pal8.bmp"), 0);
}

TEST_F(Saving, EveryTiffCompressionReachesTheFile) {
  struct Case {
    const char* mode;
    const char* source;
    const char* compression;  // identify's %C
  } cases[] = {
      {"NONE", "big.bmp", "None"}, {"PACKBITS", "big.bmp", "RLE"},    {"DEFLATE", "big.bmp", "Zip"},
      {"JPEG", "big.bmp", "JPEG"}, {"CCITT_FAX3", "mono.bmp", "Fax"}, {"CCITT_FAX4", "mono.bmp", "Group4"},
  };
  for (const Case& c : cases) {
    std::string file = std::string("c-") + c.mode + ".tif";
    // The mode is set in the same script ahead of the save, so no case depends on the mode left by
    // the one before. The two fax modes use the mono source because those codes describe two-level
    // images.
    ASSERT_TRUE(run("SAVETIFCOMPRESSMODE(" + std::string(c.mode) + ")\r\n" + saveScript(c.source, file)));
    EXPECT_TRUE(boxes().empty()) << c.mode << ": " << (boxes().empty() ? "" : boxes()[0]);
    EXPECT_EQ(files().identify("%C", file), c.compression) << c.mode;
    freeAllImageEntries();
  }
}

TEST_F(Saving, ChannelImagesAreSavedAsGray) {
  // Three saves run in one script: a real channel image, the number 0 in place of an image, and an
  // empty file name. The last two give 0 without a box, unlike an unsupported extension, which
  // warns.
  ASSERT_TRUE(run("LOADBITMAP(" + quoted("big.bmp") +
                  ", FULL)\r\nGETCHANNEL(RED, red)\r\n"
                  "SAVEBITMAPCHANNEL(red, " +
                  quoted("red.png") +
                  ", ok)\r\n"
                  "SAVEBITMAPCHANNEL(0, " +
                  quoted("zero.png") +
                  ", zero)\r\n"
                  "SAVEBITMAPCHANNEL(red, \"\", unnamed)"));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(interpreter.number("ok"), 1);
  EXPECT_EQ(interpreter.number("zero"), 0);
  EXPECT_EQ(interpreter.number("unnamed"), 0);
  EXPECT_EQ(files().identify("%[type]", "red.png"), "Grayscale");
  // The gray level of the saved pixel must equal the red sample of the source at the same place.
  // ImageMagick gives that sample as a fraction, so it is scaled and rounded: 0.2 becomes
  // int(51.5) = 51.
  EXPECT_EQ(files().identify("%[pixel:p{10,7}]", "red.png"),
            "gray(" + files().identify("%[fx:int(255*p{10,7}.r+0.5)]", "big.bmp") + ")");
  EXPECT_FALSE(files().exists("zero.png"));
  // Channel images live outside the list: the script's to release.
  imagelib::imageFree(imageFromNumber(interpreter.number("red")));
}

TEST_F(Saving, NothingHappensWithoutACurrentImage) {
  // No image is loaded first, so the save has nothing to write; it reports 0 and shows no box.
  ASSERT_TRUE(run("SAVEBITMAP(" + quoted("none.bmp") + ", ok)"));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(interpreter.number("ok"), 0);
  EXPECT_FALSE(files().exists("none.bmp"));
}

}  // namespace
}  // namespace qrn::testing
