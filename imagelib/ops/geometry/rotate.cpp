// ImgRotate: turns the image clockwise (as seen on screen) by `degrees`;
// negative angles turn counter-clockwise.  The canvas grows to the bounding
// box of the turned image (its size rounded to whole pixels) and the corners
// it uncovers are the background colour, black.  Multiples of 90 degrees are
// exact pixel moves in every uncompressed format.  Other angles sample the
// source about the image centre with the interpolation in `flags` (0 =
// bilinear, see sampler.h for edges and rounding); palette formats always
// sample nearest.  Free turns need sides below 65536 pixels (sampler.h).
#include <cmath>
#include <vector>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "../common/pixel_copy.h"
#include "../common/sampler.h"
#include "imagelib/ops.h"

namespace imagelib {
namespace {

using namespace ops;

// Where output pixel (x, y) of a quarter turn comes from.
struct QuarterTurn {
  int32_t turns;  // 1 = 90 clockwise, 2 = 180, 3 = 270
  int32_t w, h;   // source size
  void source(int32_t x, int32_t y, int32_t* sx, int32_t* sy) const {
    switch (turns) {
      case 1: *sx = y, *sy = h - 1 - x; break;
      case 2: *sx = w - 1 - x, *sy = h - 1 - y; break;
      default: *sx = w - 1 - y, *sy = x; break;
    }
  }
};

template <int Bytes>
void turnRows(const ImageView& src, const ImageView& dst, const QuarterTurn& turn, int32_t y0, int32_t y1) {
  // Blocks of 32 columns keep the source rows being read in cache.
  constexpr int32_t kBlock = 32;
  for (int32_t bx = 0; bx < dst.width(); bx += kBlock) {
    int32_t bxEnd = std::min(dst.width(), bx + kBlock);
    for (int32_t y = y0; y < y1; ++y) {
      uint8_t* out = dst.row(y);
      for (int32_t x = bx; x < bxEnd; ++x) {
        int32_t sx, sy;
        turn.source(x, y, &sx, &sy);
        std::memcpy(out + x * Bytes, src.row(sy) + sx * Bytes, Bytes);
      }
    }
  }
}

void turnRowsAnyDepth(const ImageView& src, const ImageView& dst, Kind kind, const QuarterTurn& turn,
                      int32_t y0, int32_t y1) {
  switch (src.bits()) {
    case 8: return turnRows<1>(src, dst, turn, y0, y1);
    case 16: return turnRows<2>(src, dst, turn, y0, y1);
    case 24: return turnRows<3>(src, dst, turn, y0, y1);
    case 32: return turnRows<4>(src, dst, turn, y0, y1);
    case 48: return turnRows<6>(src, dst, turn, y0, y1);
    default:
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < dst.width(); ++x) {
          int32_t sx, sy;
          turn.source(x, y, &sx, &sy);
          copyPixel(src.row(sy), sx, dst.row(y), x, src.bits(), kind);
        }
  }
}

ImageHandle quarterTurn(const ImageView& src, Kind kind, int32_t turns, ProgressCallback callback) {
  bool swap = turns != 2;
  int32_t w = swap ? src.height() : src.width(), h = swap ? src.width() : src.height();
  OwnedImage result(createLike(src, w, h));
  if (!result) return nullptr;
  ImageView dst(result.get());
  QuarterTurn turn{turns, src.width(), src.height()};
  ProgressReporter progress(callback);
  progress.start(h);
  auto body = [&](int32_t y0, int32_t y1) { turnRowsAnyDepth(src, dst, kind, turn, y0, y1); };
  if (!forEachRowBand(h, w, progress, body)) return nullptr;
  return result.release();
}

// Whole pixels of a rotated extent; tiny excesses from rounding of sin and
// cos do not add a column.
int32_t rotatedExtent(double a, double b) { return std::max(1, int32_t(std::ceil(a + b - 1e-6))); }

ImageHandle freeTurn(const ImageView& src, Kind kind, double degrees, Interpolation mode, ProgressCallback callback) {
  double rad = degrees * 3.14159265358979323846 / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  int32_t w = rotatedExtent(std::fabs(src.width() * c), std::fabs(src.height() * s));
  int32_t h = rotatedExtent(std::fabs(src.width() * s), std::fabs(src.height() * c));
  if (w >= kMaxSampledSide || h >= kMaxSampledSide || src.width() >= kMaxSampledSide ||
      src.height() >= kMaxSampledSide)
    return nullptr;
  OwnedImage result(createLike(src, w, h));
  if (!result) return nullptr;
  ImageView dst(result.get());
  ProgressReporter progress(callback);
  progress.start(h);
  double scx = src.width() / 2.0, scy = src.height() / 2.0;
  auto body = [&](int32_t y0, int32_t y1) {
    std::vector<int32_t> xs(static_cast<size_t>(w)), ys(static_cast<size_t>(w));
    for (int32_t y = y0; y < y1; ++y) {
      double dy = y + 0.5 - h / 2.0;
      for (int32_t x = 0; x < w; ++x) {
        double dx = x + 0.5 - w / 2.0;
        // The inverse of the clockwise turn (rows grow downwards).
        xs[size_t(x)] = toPosition(c * dx + s * dy + scx - 0.5);
        ys[size_t(x)] = toPosition(-s * dx + c * dy + scy - 0.5);
      }
      sampleRow(src, kind, mode, xs.data(), ys.data(), w, dst.row(y));
    }
  };
  if (!forEachRowBand(h, int64_t(w) * 8, progress, body)) return nullptr;
  return result.release();
}

}  // namespace

ImageHandle ImgRotate(ImageHandle image, float degrees, uint32_t flags, ProgressCallback callback, int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    Interpolation mode;
    if (!std::isfinite(degrees) || !interpolationFromCode(flags, Interpolation::Bilinear, &mode)) return nullptr;
    double turn = std::fmod(double(degrees), 360.0);
    if (turn < 0) turn += 360.0;
    double quarters = turn / 90.0;
    int32_t whole = int32_t(std::lround(quarters)) % 4;
    bool exact = std::fabs(quarters - std::lround(quarters)) < 1e-6;
    {
      ImageView src(image);
      Kind kind = pixelKind(src);
      if (kind == Kind::Unsupported) return nullptr;
      if (exact) {
        if (whole == 0) {
          ProgressReporter progress(callback);
          progress.start(0);
          return imageDuplicate(image);
        }
        return quarterTurn(src, kind, whole, callback);
      }
    }
    return runOnSamples(image, [&](const ImageView& src, Kind kind) {
      return freeTurn(src, kind, turn, mode, callback);
    });
  });
}

}  // namespace imagelib
