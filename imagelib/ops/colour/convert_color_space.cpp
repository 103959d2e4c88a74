// ImgConvertColorSpace: the image in another pixel format.  Every format
// can be read, including the run-length ones; every format except the
// run-length ones can be written (colour_codec.h gives the formulas).  The
// source format is read from the image itself; `from` only tells a 32-bit
// image holding CMYK in place (Y, M, C, K bytes) from RGB32.
//
// MONO: black and white by luma, threshold 128 without dithering; ordered
// dithering compares with an 8 x 8 Bayer pattern, diffuse dithering spreads
// the error Floyd-Steinberg fashion.  INDEXED (`colours` 2..256, others mean
// 256) and the 4-bit format (16 colours) get an exact or median-cut palette
// and the dithering of quantize.h.  Other targets ignore `dither`.
// Converting to the image's own format returns a copy.  `option` is
// accepted as callers pass it (1); no other options exist.
#include <algorithm>
#include <mutex>
#include <vector>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "colour_codec.h"
#include "imagelib/ops.h"
#include "quantize.h"

namespace imagelib {
namespace {

using namespace ops;

// Pairs a public colour code with the pixel kind the decoder and encoder work in.
struct Target {
  int32_t code;
  Kind kind;
};
// A code missing from this table is refused by targetKind. A kind added here must be one
// isDirectTarget accepts, or Mono, or a palette kind, because everything else falls through to
// convertIndexed.
constexpr Target kTargets[] = {
    {kColorRgb24, Kind::Rgb24},   {kColorMono, Kind::Mono},       {kColorIndexed, Kind::Index8},
    {kColorGrayscale, Kind::Gray8}, {kColorCmyk, Kind::Cmyk},     {kColorCieLab, Kind::Lab},
    {kColorGray16, Kind::Gray16}, {kColorRgb48, Kind::Rgb48},     {kColorRgb555, Kind::Rgb555},
    {kColorRgb32, Kind::Rgb32},   {kColorRgb565, Kind::Rgb565},   {kColorIndexed4, Kind::Index4},
};

// Leaves *kind unset when the code is unknown, so callers must test the result before reading it.
bool targetKind(int32_t code, Kind* kind) {
  for (const Target& t : kTargets)
    if (t.code == code) return (*kind = t.kind), true;
  return false;
}

// RGB24 to gray straight from the bytes, the arithmetic of encodeRow.
void rgb24ToGray(const uint8_t* in, uint8_t* out, int32_t w) {
  // The bytes of a pixel lie in B, G, R order, so in[2] is red.
  for (int32_t x = 0; x < w; ++x, in += 3) out[x] = luma8(in[2], in[1], in[0]);
}

// Converts row by row through 16-bit R, G, B. `result` is handed back only as a success mark; the
// caller keeps ownership and releases it, and null means the row loop stopped early.
ImageHandle convertDirect(const RowDecoder& decoder, const ImageView& src, Kind target, ImageView& dst,
                          ImageHandle result, ProgressReporter& progress) {
  int32_t w = decoder.width();
  // Skipping the 16-bit step changes nothing here, since v * 257 narrows back to exactly v.
  bool fastGray = decoder.kind() == Kind::Rgb24 && target == Kind::Gray8;
  auto body = [&](int32_t y0, int32_t y1) {
    // Each band has its own row buffer, so bands share no scratch memory.
    std::vector<uint16_t> rgb(size_t(w) * 3);
    for (int32_t y = y0; y < y1; ++y) {
      if (fastGray) {
        rgb24ToGray(src.row(y), dst.row(y), w);
        continue;
      }
      decoder.decode(y, rgb.data());
      encodeRow(target, rgb.data(), w, dst.row(y));
    }
  };
  if (!forEachRowBand(decoder.height(), int64_t(w) * 6, progress, body)) return nullptr;
  return result;
}

// Rows of one serial pass (error diffusion), with progress per row.
template <typename RowFn>
bool serialRows(int32_t rows, ProgressReporter& progress, RowFn&& fn) {
  for (int32_t y = 0; y < rows; ++y) {
    fn(y);
    if (!progress.step()) return false;
  }
  return true;
}

// Plain and ordered thresholds treat each pixel alone and run in bands. Diffusion needs the error
// left by the row above, so it runs serially from the top.
bool convertMono(const RowDecoder& decoder, int32_t dither, ImageView& dst, ProgressReporter& progress) {
  int32_t w = decoder.width();
  auto gray = [](const uint16_t* p) { return int32_t(luma8(narrow8(p[0]), narrow8(p[1]), narrow8(p[2]))); };
  if (dither != kDitherDiffuse) {
    auto body = [&](int32_t y0, int32_t y1) {
      std::vector<uint16_t> rgb(size_t(w) * 3);
      for (int32_t y = y0; y < y1; ++y) {
        decoder.decode(y, rgb.data());
        for (int32_t x = 0; x < w; ++x) {
          // Bayer values 0..63 become thresholds 2..254, so gray 0 is black and 255 white at every
          // position. Gray 128 turns white where the Bayer value is 31 or less, which is half the
          // cells.
          int32_t threshold = dither == kDitherOrdered ? 4 * bayer8(x, y) + 2 : 128;
          setPaletteIndex(dst.row(y), x, Kind::Mono, gray(&rgb[3 * size_t(x)]) >= threshold);
        }
      }
    };
    return forEachRowBand(decoder.height(), int64_t(w) * 4, progress, body);
  }
  std::vector<uint16_t> rgb(size_t(w) * 3);
  // Errors are kept in sixteenths. Pixel x uses slot x + 1, and the spare slot at each end takes
  // what spills over the row's edges, so the loop needs no edge tests.
  std::vector<int32_t> error(size_t(w) + 2, 0), next(size_t(w) + 2, 0);
  return serialRows(decoder.height(), progress, [&](int32_t y) {
    decoder.decode(y, rgb.data());
    std::fill(next.begin(), next.end(), 0);
    for (int32_t x = 0; x < w; ++x) {
      // Brings the collected sixteenths back to gray levels. With gray 100 throughout, the first
      // pixel is black with error 100, sends 700 to the right, and the next pixel sees 100 + 708 /
      // 16 = 144 and turns white.
      int32_t v = gray(&rgb[3 * size_t(x)]) + (error[size_t(x) + 1] + 8) / 16;
      int32_t white = v >= 128;
      setPaletteIndex(dst.row(y), x, Kind::Mono, uint32_t(white));
      int32_t e = v - (white ? 255 : 0);
      // The weights 7, 3, 5 and 1 add up to 16, so the whole error is passed on.
      error[size_t(x) + 2] += 7 * e;
      next[size_t(x)] += 3 * e;
      next[size_t(x) + 1] += 5 * e;
      next[size_t(x) + 2] += e;
    }
    // The errors gathered for the row below become current. The old buffer returns as `next` and
    // is cleared before it is used again.
    std::swap(error, next);
  });
}

// Reads the image twice: once to count colours for the palette, once to map each pixel to an
// index. `colours` caps the palette and must fit both the target's index width and its colour
// table.
bool convertIndexed(const RowDecoder& decoder, Kind target, int32_t dither, uint32_t colours, ImageView& dst,
                    ProgressReporter& progress) {
  int32_t w = decoder.width(), h = decoder.height();
  ColourCounter total(colours);
  std::mutex merge;
  auto count = [&](int32_t y0, int32_t y1) {
    // Each band counts into its own counter, so the lock is taken once per band rather than per
    // pixel. The merged result does not depend on which band finishes first.
    ColourCounter local(colours);
    std::vector<uint16_t> rgb(size_t(w) * 3);
    for (int32_t y = y0; y < y1; ++y) {
      decoder.decode(y, rgb.data());
      for (int32_t x = 0; x < w; ++x) local.add(narrow8(rgb[3 * x]), narrow8(rgb[3 * x + 1]), narrow8(rgb[3 * x + 2]));
    }
    std::lock_guard<std::mutex> lock(merge);
    total.merge(local);
  };
  if (!forEachRowBand(h, int64_t(w) * 8, progress, count)) return false;
  PaletteMapper mapper(total, colours);
  RgbQuad* table = dst.table();
  for (size_t i = 0; i < mapper.palette().size(); ++i) table[i] = mapper.palette()[i];
  bool exact = total.exact();
  // With an exact palette every pixel finds its own colour and there is no error to spread, so
  // both dithering modes become a plain lookup.
  if (dither != kDitherDiffuse || exact) {
    int32_t step = (dither == kDitherOrdered && !exact) ? mapper.ditherStep() : 0;
    auto body = [&](int32_t y0, int32_t y1) {
      std::vector<uint16_t> rgb(size_t(w) * 3);
      for (int32_t y = y0; y < y1; ++y) {
        decoder.decode(y, rgb.data());
        for (int32_t x = 0; x < w; ++x) {
          // bayer8 * 2 - 63 runs from -63 to 63, so the offset stays just under half a step either
          // way: for step 40 it is -19..19. Values pushed outside 0..255 are clamped by nearest.
          int32_t offset = step ? (bayer8(x, y) * 2 - 63) * step / 128 : 0;
          const uint16_t* p = &rgb[3 * size_t(x)];
          uint32_t index = mapper.nearest(narrow8(p[0]) + offset, narrow8(p[1]) + offset, narrow8(p[2]) + offset);
          setPaletteIndex(dst.row(y), x, target, index);
        }
      }
    };
    return forEachRowBand(h, int64_t(w) * 8, progress, body);
  }
  std::vector<uint16_t> rgb(size_t(w) * 3);
  // Same padded layout as in convertMono, with three channel errors per slot.
  std::vector<int32_t> error((size_t(w) + 2) * 3, 0), next((size_t(w) + 2) * 3, 0);
  return serialRows(h, progress, [&](int32_t y) {
    decoder.decode(y, rgb.data());
    std::fill(next.begin(), next.end(), 0);
    for (int32_t x = 0; x < w; ++x) {
      int32_t v[3];
      // Clamping comes before the error is measured, so an error never exceeds 255 per channel and
      // cannot build up where the palette lacks extreme colours.
      for (int c = 0; c < 3; ++c)
        v[c] = std::clamp(narrow8(rgb[3 * x + c]) + (error[(size_t(x) + 1) * 3 + c] + 8) / 16, 0, 255);
      uint32_t index = mapper.nearest(v[0], v[1], v[2]);
      setPaletteIndex(dst.row(y), x, target, index);
      const RgbQuad& q = mapper.palette()[index];
      int32_t got[3] = {q.red, q.green, q.blue};
      for (int c = 0; c < 3; ++c) {
        int32_t e = v[c] - got[c];
        error[(size_t(x) + 2) * 3 + c] += 7 * e;
        next[size_t(x) * 3 + c] += 3 * e;
        next[(size_t(x) + 1) * 3 + c] += 5 * e;
        next[(size_t(x) + 2) * 3 + c] += e;
      }
    }
    std::swap(error, next);
  });
}

}  // namespace

ImageHandle ImgConvertColorSpace(ImageHandle image, int32_t from, int32_t to, int32_t dither, int32_t colours,
                                 int32_t option, int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    Kind target;
    if (!targetKind(to, &target) || dither < kDitherNone || dither > kDitherDiffuse) return nullptr;
    ImageView src(image);
    RowDecoder decoder;
    if (!decoder.open(src, from)) return nullptr;
    // The decoder still reports such an image as Rgb32, so without this flag a request for RGB32
    // would return the CMYK bytes as a copy instead of converting them.
    bool inPlaceCmyk = from == kColorCmyk && decoder.kind() == Kind::Rgb32;
    // Once open has succeeded, Unsupported can only mean run-length data, which the decoder has
    // unpacked.
    bool runLength = decoder.kind() == Kind::Unsupported;
    // `dither` and `colours` play no part in this case: an 8-bit palette image asked for as
    // INDEXED keeps its own palette.
    if (!runLength && !inPlaceCmyk && decoder.kind() == target) return imageDuplicate(image);
    OwnedImage result(imageCreate(src.width(), src.height(), ColorSpaceCode(to)));
    if (!result) return nullptr;
    ImageView dst(result.get());
    dst.header().biXPelsPerMeter = src.header().biXPelsPerMeter;
    dst.header().biYPelsPerMeter = src.header().biYPelsPerMeter;
    if (isDirectTarget(target)) {
      ProgressReporter progress;
      return convertDirect(decoder, src, target, dst, result.get(), progress) ? result.release() : nullptr;
    }
    ProgressReporter progress;
    if (target == Kind::Mono) return convertMono(decoder, dither, dst, progress) ? result.release() : nullptr;
    // The limit never exceeds 256, which PaletteMapper relies on when it stores indices in bytes.
    uint32_t limit = target == Kind::Index4 ? 16 : (colours >= 2 && colours <= 256 ? uint32_t(colours) : 256);
    return convertIndexed(decoder, target, dither, limit, dst, progress) ? result.release() : nullptr;
  });
}

}  // namespace imagelib
