#include "tests/image_list/image_script.h"

#include "image/list/image_list.h"
#include "image/save/save_commands.h"
#include "interp/args.h"
#include "shell/display_metrics.h"

namespace qrn::testing {

std::unique_ptr<ImageFiles> ImageScriptTest::files_;

namespace {

struct Fixture {
  const char* arguments;
  const char* file;
};

// rgb: 4 x 3, 24 bits, one red pixel at column 1 of the top row on #102030.
// pal8 / rle8: 32 x 2, 8 bits with a 256-entry table.  pal4: 4 x 2, 4 bits.
// mono: 8 x 8, 1 bit.  rgb16: 4 x 2, 16 bits (5-5-5).  big: 64 x 48, 24 bits.
constexpr Fixture kFixtures[] = {
    {"-size 4x3 xc:'#102030' -fill '#ff0000' -draw 'point 1,0' -type TrueColor BMP3:", "rgb.bmp"},
    {"-size 2x32 gradient:red-blue -rotate 90 -type Palette BMP3:", "pal8.bmp"},
    {"-size 2x32 gradient:red-blue -rotate 90 -type Palette -compress RLE BMP3:", "rle8.bmp"},
    {"-size 4x2 xc:'#808080' -fill '#00ff00' -draw 'point 0,0' -fill blue -draw 'point 3,1' -type Palette BMP3:",
     "pal4.bmp"},
    {"-size 8x8 pattern:checkerboard -type Bilevel BMP3:", "mono.bmp"},
    {"-size 4x2 xc:red -define bmp:subtype=RGB555 BMP:", "rgb16.bmp"},
    {"-seed 7 -size 64x48 plasma:fractal -type TrueColor BMP3:", "big.bmp"},
};

}  // namespace

void ImageScriptTest::SetUpTestSuite() {
  files_ = std::make_unique<ImageFiles>();
  for (const Fixture& f : kFixtures) ASSERT_TRUE(files_->convert(f.arguments, f.file)) << f.file;
  files_->write("notimage.txt", "This is not an image.\r\n");
}

void ImageScriptTest::TearDownTestSuite() { files_.reset(); }

void ImageScriptTest::SetUp() {
  // Every run starts in millimetres; one millimetre per pixel keeps the
  // scripts' coordinates as they are written.
  savedMetrics_ = displayMetrics;
  displayMetrics = {1000, 1000, 1000, 1000, 24};
  paletteMode = kPaletteBitmap;
  tiffCompression = 0;
}

void ImageScriptTest::TearDown() {
  freeAllImageEntries();
  paletteMode = kPaletteBitmap;
  displayMetrics = savedMetrics_;
}

bool ImageScriptTest::run(const std::string& lines) {
  interpreter.host().boxes.clear();
  return interpreter.run(lines + "\r\nEND\r\n");
}

std::string ImageScriptTest::quoted(const std::string& name) { return "\"" + files_->path(name) + "\""; }

std::vector<std::string> ImageScriptTest::boxes() {
  std::vector<std::string> shown;
  for (const RecordedBox& box : interpreter.host().boxes) shown.push_back(box.caption + "|" + box.text);
  return shown;
}

}  // namespace qrn::testing
