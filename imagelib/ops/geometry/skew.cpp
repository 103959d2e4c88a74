// ImgSkew: shears the image by `degrees` (|degrees| < 90).  Horizontal
// (direction 0): each row moves sideways by tan(degrees) pixels per row of
// distance from the image's middle, rows above the middle to the right for a
// positive angle.  Vertical (direction 1): each column moves by tan(degrees)
// per column of distance from the middle, columns left of the middle
// downwards for a positive angle.  The canvas widens (heightens) to hold the
// whole sheared image, rounded up to whole pixels; uncovered parts are the
// background, black.  Fractional shifts interpolate linearly between the
// two nearest source pixels (sampler.h); palette formats move whole pixels.
// 0 degrees gives a copy.  Sides must stay below 65536 pixels (sampler.h).
#include <cmath>
#include <vector>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "../common/sampler.h"
#include "imagelib/ops.h"

namespace imagelib {
namespace {

using namespace ops;

ImageHandle shear(const ImageView& src, Kind kind, double slope, bool vertical, ProgressCallback callback) {
  int32_t w = src.width(), h = src.height();
  double extent = std::ceil((vertical ? h + w * std::fabs(slope) : w + h * std::fabs(slope)) - 1e-6);
  if (extent >= kMaxSampledSide || w >= kMaxSampledSide || h >= kMaxSampledSide) return nullptr;
  int32_t outW = vertical ? w : int32_t(extent), outH = vertical ? int32_t(extent) : h;
  OwnedImage result(createLike(src, outW, outH));
  if (!result) return nullptr;
  ImageView dst(result.get());
  ProgressReporter progress(callback);
  progress.start(outH);
  double grow = (extent - (vertical ? h : w)) / 2;
  auto shift = [&](int32_t cross) { return ((vertical ? w : h) / 2.0 - (cross + 0.5)) * slope + grow; };
  auto body = [&](int32_t y0, int32_t y1) {
    std::vector<int32_t> xs(static_cast<size_t>(outW)), ys(static_cast<size_t>(outW));
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = 0; x < outW; ++x) {
        double sx = vertical ? x : x - shift(y), sy = vertical ? y - shift(x) : y;
        xs[size_t(x)] = toPosition(sx);
        ys[size_t(x)] = toPosition(sy);
      }
      sampleRow(src, kind, Interpolation::Bilinear, xs.data(), ys.data(), outW, dst.row(y));
    }
  };
  if (!forEachRowBand(outH, int64_t(outW) * 6, progress, body)) return nullptr;
  return result.release();
}

}  // namespace

ImageHandle ImgSkew(ImageHandle image, int32_t degrees, int32_t direction, ProgressCallback callback,
                    int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    if (degrees <= -90 || degrees >= 90 || (direction != 0 && direction != 1)) return nullptr;
    {
      ImageView src(image);
      if (pixelKind(src) == Kind::Unsupported) return nullptr;
    }
    if (degrees == 0) {
      ProgressReporter progress(callback);
      progress.start(0);
      return imageDuplicate(image);
    }
    double slope = std::tan(degrees * 3.14159265358979323846 / 180.0);
    return runOnSamples(image, [&](const ImageView& src, Kind kind) {
      return shear(src, kind, slope, direction == 1, callback);
    });
  });
}

}  // namespace imagelib
