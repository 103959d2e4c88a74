// Drawing into a memory device context: magnification, origin, black
// surroundings and converted formats.
#include <windows.h>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace imagelib;
using namespace optest;

namespace {

// A 64 x 48 32-bit DIB section selected into a memory DC, white at first.
class Canvas {
 public:
  Canvas() {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 64;
    bi.bmiHeader.biHeight = -48;  // top-down for easy reading
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < 64 * 48; ++i) bits_[i] = 0xFFFFFF;
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  uint32_t at(int x, int y) {
    GdiFlush();
    return bits_[y * 64 + x] & 0xFFFFFF;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

// 8 x 6 RGB24 image whose pixel (x, y) has red 10 x, green 10 y, blue 0.
Image grid() {
  return makeImage(8, 6, kColorRgb24, [](int32_t x, int32_t y, int32_t b) { return uint8_t(b == 2 ? 10 * x : b == 1 ? 10 * y : 0); });
}
uint32_t colourOf(int x, int y) { return uint32_t(10 * x) << 16 | uint32_t(10 * y) << 8; }

TEST(DrawToWindow, ZoomAndOrigin) {
  Image img = grid();
  Canvas canvas;
  ASSERT_NE(ImgDrawToWindow(canvas.dc(), nullptr, img.get(), nullptr, 4.0f, nullptr, 0, 0x50000), 0);
  EXPECT_EQ(canvas.at(0, 0), colourOf(0, 0));
  EXPECT_EQ(canvas.at(13, 22), colourOf(3, 5));
  EXPECT_EQ(canvas.at(40, 10), 0u);  // right of the 32-pixel-wide picture: black
  EXPECT_EQ(canvas.at(5, 30), 0u);   // below the 24-pixel-high picture
  // Origin in magnified pixels: at zoom 10 source pixel 1 spans screen
  // pixels 10..19, so with origin (8, 4) it starts at client (2, 6).
  Canvas scrolled;
  ImgPoint origin{8, 4};
  ASSERT_NE(ImgDrawToWindow(scrolled.dc(), nullptr, img.get(), nullptr, 10.0f, &origin, 0, 0x50000), 0);
  EXPECT_EQ(scrolled.at(1, 5), colourOf(0, 0));
  EXPECT_EQ(scrolled.at(2, 6), colourOf(1, 1));
  EXPECT_EQ(scrolled.at(12, 16), colourOf(2, 2));
  // A picture that fits the area is not scrolled.
  Canvas fits;
  ASSERT_NE(ImgDrawToWindow(fits.dc(), nullptr, img.get(), nullptr, 4.0f, &origin, 0, 0x50000), 0);
  EXPECT_EQ(fits.at(0, 0), colourOf(0, 0));
}

TEST(DrawToWindow, OriginStaysInsideALargePicture) {
  Image img = grid();
  Canvas canvas;
  ImgPoint beyond{1000, 1000};
  // Zoom 10: an 80 x 60 picture in a 64 x 48 area; the view stops at the
  // picture's bottom-right corner.
  ASSERT_NE(ImgDrawToWindow(canvas.dc(), nullptr, img.get(), nullptr, 10.0f, &beyond, 0, 0), 0);
  EXPECT_EQ(canvas.at(63, 47), colourOf(7, 5));
  EXPECT_EQ(canvas.at(0, 0), colourOf(1, 1));
}

TEST(DrawToWindow, ConvertsFormatsGdiCannotDraw) {
  Image gray16(imageCreate(2, 1, kColorGray16));
  {
    ImageView v(gray16.get());
    reinterpret_cast<uint16_t*>(v.row(0))[0] = 0xFFFF;
  }
  Canvas canvas;
  ASSERT_NE(ImgDrawToWindow(canvas.dc(), nullptr, gray16.get(), nullptr, 1.0f, nullptr, 0, 0), 0);
  EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas.at(1, 0), 0u);
  EXPECT_EQ(ImgDrawToWindow(canvas.dc(), nullptr, gray16.get(), nullptr, 0.0f, nullptr, 0, 0), 0);
  EXPECT_EQ(ImgDrawToWindow(nullptr, nullptr, gray16.get(), nullptr, 1.0f, nullptr, 0, 0), 0);
  EXPECT_EQ(ImgDrawToWindow(canvas.dc(), nullptr, nullptr, nullptr, 1.0f, nullptr, 0, 0), 0);
}

}  // namespace
