/*
 * Converts rows between the stored pixel formats and a common form of three 16-bit R, G, B samples
 * per pixel, so each format needs one decoder and one encoder instead of one per pair. open() must
 * succeed first: it finds the pixel kind, expands run-length data and widens the palette once, and
 * decode() then reads that state row by row. The decoder keeps a pointer to the view, so the view
 * must outlive it. encodeRow() is the stateless way back.
 */
#include "colour_codec.h"

#include <algorithm>
#include <cmath>

#include "rle_decode.h"

namespace imagelib::ops {
namespace {

// D65 white relative to Y = 1, which is why y is never scaled.
constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double fromLinear(double c) {
  // Lab can describe colours outside the RGB range; clamping here keeps the 16-bit casts in
  // labToRgb() within 0..65535.
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}
double labF(double t) {
  constexpr double d = 6.0 / 29;
  // The straight segment replaces the cube root near black, where its slope would grow without
  // bound. Both pieces meet at 6/29, the threshold labFInverse() tests.
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
}
double labFInverse(double t) {
  constexpr double d = 6.0 / 29;
  return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29);
}

void labToRgb(const uint8_t* lab, uint16_t* rgb) {
  // White is stored as 255, 128, 128: fy becomes 1, fx and fz equal it, and x, y, z land on the
  // white point.
  double fy = (lab[0] * 100.0 / 255 + 16) / 116;
  double fx = fy + (lab[1] - 128) / 500.0, fz = fy - (lab[2] - 128) / 200.0;
  double x = kWhiteX * labFInverse(fx), y = labFInverse(fy), z = kWhiteZ * labFInverse(fz);
  double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  rgb[0] = uint16_t(std::lround(fromLinear(r) * 65535));
  rgb[1] = uint16_t(std::lround(fromLinear(g) * 65535));
  rgb[2] = uint16_t(std::lround(fromLinear(b) * 65535));
}

uint8_t clampByte(double v) { return uint8_t(std::clamp<long>(std::lround(v), 0, 255)); }

void rgbToLab(const uint16_t* rgb, uint8_t* lab) {
  double r = toLinear(rgb[0] / 65535.0), g = toLinear(rgb[1] / 65535.0), b = toLinear(rgb[2] / 65535.0);
  double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
  double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
  double fx = labF(x), fy = labF(y), fz = labF(z);
  lab[0] = clampByte((116 * fy - 16) * 255 / 100);
  lab[1] = clampByte(500 * (fx - fy) + 128);
  lab[2] = clampByte(200 * (fy - fz) + 128);
}

// Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 0 stays 0.
inline uint16_t wide(uint8_t v) { return uint16_t(v * 257); }

}  // namespace

bool RowDecoder::open(const ImageView& view, int32_t from) {
  if (!view.valid()) return false;
  view_ = &view;
  kind_ = pixelKind(view);
  uint32_t compression = view.header().biCompression;
  runLength_ = compression == kCompressRle4 || compression == kCompressRle8;
  if (runLength_ && !decodeRunLength(view, &indices_)) return false;
  // Run-length images may pass as Unsupported because decode() takes their pixels from indices_
  // and never reaches the switch on kind_.
  if (kind_ == Kind::Unsupported && !runLength_) return false;
  // The caller can declare that an RGB32 image holds ink; from has no other effect here.
  cmykInPlace_ = kind_ == Kind::Rgb32 && from == kColorCmyk;
  if (view.bits() <= 8) {
    uint32_t entries = dibTableEntries(view.header());
    for (uint32_t i = 0; i < 256; ++i) {
      // Entries beyond the stored table become black, so a pixel with too high an index neither
      // reads past the table nor picks up stale colours.
      RgbQuad q = i < entries ? view.table()[i] : RgbQuad{0, 0, 0, 0};
      palette_[3 * i] = wide(q.red);
      palette_[3 * i + 1] = wide(q.green);
      palette_[3 * i + 2] = wide(q.blue);
    }
  }
  return true;
}

// y counts from the top, and rgb must have room for three samples per column.
void RowDecoder::decode(int32_t y, uint16_t* rgb) const {
  const int32_t w = view_->width();
  const uint8_t* in = view_->row(y);
  auto fromPalette = [&](int32_t x, uint32_t index) {
    for (int c = 0; c < 3; ++c) rgb[3 * x + c] = palette_[3 * index + c];
  };
  if (runLength_) {
    const uint8_t* idx = &indices_[size_t(y) * w];
    for (int32_t x = 0; x < w; ++x) fromPalette(x, idx[x]);
    return;
  }
  switch (kind_) {
    case Kind::Mono:
    case Kind::Index4:
    case Kind::Index8:
    case Kind::Gray8:
      for (int32_t x = 0; x < w; ++x) fromPalette(x, paletteIndex(in, x, kind_));
      return;
    case Kind::Rgb555:
    case Kind::Rgb565: {
      std::vector<uint8_t> bgr(size_t(w) * 3);
      unpack16(in, bgr.data(), w, kind_);
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) rgb[3 * x + c] = wide(bgr[3 * x + 2 - c]);
      return;
    }
    case Kind::Rgb24:
    case Kind::Rgb32: {
      int32_t bytes = kind_ == Kind::Rgb24 ? 3 : 4;
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = in + x * bytes;
        if (cmykInPlace_) {
          // Cyan, magenta and yellow sit in the red, green and blue bytes, black in the fourth.
          for (int c = 0; c < 3; ++c) rgb[3 * x + c] = wide(uint8_t(255 - std::min(255, p[2 - c] + p[3])));
        } else {
          for (int c = 0; c < 3; ++c) rgb[3 * x + c] = wide(p[2 - c]);
        }
      }
      return;
    }
    case Kind::Cmyk:
      // Ink and black add up, capped at 255: cyan 50 with black 30 gives red 175, while 200 with
      // 100 gives 0 instead of wrapping.
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) rgb[3 * x + c] = wide(uint8_t(255 - std::min(255, in[4 * x + c] + in[4 * x + 3])));
      return;
    case Kind::Lab:
      for (int32_t x = 0; x < w; ++x) labToRgb(in + 3 * x, rgb + 3 * x);
      return;
    case Kind::Gray16: {
      const auto* g = reinterpret_cast<const uint16_t*>(in);
      for (int32_t x = 0; x < w; ++x) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = g[x];
      return;
    }
    case Kind::Rgb48:
      std::copy_n(reinterpret_cast<const uint16_t*>(in), size_t(w) * 3, rgb);
      return;
    case Kind::Unsupported: return;
  }
}

// Palette kinds are refused because encodeRow() receives no palette to match against; Gray8
// qualifies since its byte is the luminance itself.
bool isDirectTarget(Kind kind) {
  switch (kind) {
    case Kind::Rgb24:
    case Kind::Rgb32:
    case Kind::Rgb555:
    case Kind::Rgb565:
    case Kind::Gray8:
    case Kind::Gray16:
    case Kind::Rgb48:
    case Kind::Cmyk:
    case Kind::Lab: return true;
    default: return false;
  }
}

void encodeRow(Kind kind, const uint16_t* rgb, int32_t w, uint8_t* out) {
  switch (kind) {
    case Kind::Rgb24:
    case Kind::Rgb32: {
      int32_t bytes = kind == Kind::Rgb24 ? 3 : 4;
      // For RGB32 the fourth byte is not written and keeps what out already held.
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) out[x * bytes + 2 - c] = narrow8(rgb[3 * x + c]);
      return;
    }
    case Kind::Rgb555:
    case Kind::Rgb565: {
      std::vector<uint8_t> bgr(size_t(w) * 3);
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) bgr[3 * x + 2 - c] = narrow8(rgb[3 * x + c]);
      pack16(bgr.data(), out, w, kind);
      return;
    }
    case Kind::Gray8:
      for (int32_t x = 0; x < w; ++x)
        out[x] = luma8(narrow8(rgb[3 * x]), narrow8(rgb[3 * x + 1]), narrow8(rgb[3 * x + 2]));
      return;
    case Kind::Gray16: {
      auto* g = reinterpret_cast<uint16_t*>(out);
      for (int32_t x = 0; x < w; ++x) g[x] = uint16_t(luma16(rgb + 3 * x));
      return;
    }
    case Kind::Rgb48:
      std::copy_n(rgb, size_t(w) * 3, reinterpret_cast<uint16_t*>(out));
      return;
    case Kind::Cmyk:
      for (int32_t x = 0; x < w; ++x) {
        uint8_t r = narrow8(rgb[3 * x]), g = narrow8(rgb[3 * x + 1]), b = narrow8(rgb[3 * x + 2]);
        // Black is the smallest of the three complements, so the subtractions below cannot go
        // negative. RGB 200, 100, 50 gives black 55 and inks 0, 100, 150, which decode() turns
        // back into the same colour.
        uint8_t k = uint8_t(255 - std::max({r, g, b}));
        out[4 * x] = uint8_t(255 - r - k);
        out[4 * x + 1] = uint8_t(255 - g - k);
        out[4 * x + 2] = uint8_t(255 - b - k);
        out[4 * x + 3] = k;
      }
      return;
    case Kind::Lab:
      for (int32_t x = 0; x < w; ++x) rgbToLab(rgb + 3 * x, out + 3 * x);
      return;
    default: return;
  }
}

}  // namespace imagelib::ops
