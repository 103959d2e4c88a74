// ImgWarp: a new image of the same size whose pixel (x, y) is sampled from
// the source position the caller's mapper gives for it (rows from the top,
// 14 fraction bits).  Positions outside the source give the background,
// black; the interpolation code picks nearest, bilinear (also for 0) or
// bicubic as sampler.h describes.  The mapper runs on the calling thread,
// row by row from the top; only the sampling is spread over threads.  A
// mapper that fills fewer positions than asked fails the warp.
#include <vector>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "../common/sampler.h"
#include "imagelib/ops.h"

namespace imagelib {
namespace {

using namespace ops;

// Rows mapped at a time before they are sampled in parallel.
constexpr int32_t kChunkRows = 128;

ImageHandle warp(const ImageView& src, Kind kind, void* context, CoordinateMapper mapper, Interpolation mode,
                 ProgressCallback callback) {
  int32_t w = src.width(), h = src.height();
  OwnedImage result(createLike(src, w, h));
  if (!result) return nullptr;
  ImageView dst(result.get());
  ProgressReporter progress(callback);
  progress.start(h);
  std::vector<int32_t> xs(size_t(w) * kChunkRows), ys(size_t(w) * kChunkRows);
  for (int32_t first = 0; first < h; first += kChunkRows) {
    int32_t rows = std::min(kChunkRows, h - first);
    for (int32_t r = 0; r < rows; ++r)
      if (mapper(context, w, first + r, &xs[size_t(r) * w], &ys[size_t(r) * w]) != w) return nullptr;
    auto body = [&](int32_t r0, int32_t r1) {
      for (int32_t r = r0; r < r1; ++r)
        sampleRow(src, kind, mode, &xs[size_t(r) * w], &ys[size_t(r) * w], w, dst.row(first + r));
    };
    if (!forEachRowBand(rows, int64_t(w) * 8, progress, body)) return nullptr;
  }
  return result.release();
}

}  // namespace

ImageHandle ImgWarp(ImageHandle image, void* context, CoordinateMapper mapper, uint32_t interpolation,
                    ProgressCallback callback, int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    Interpolation mode;
    if (!mapper || !interpolationFromCode(interpolation, Interpolation::Bilinear, &mode)) return nullptr;
    {
      ImageView src(image);
      if (pixelKind(src) == Kind::Unsupported) return nullptr;
    }
    return runOnSamples(image, [&](const ImageView& src, Kind kind) {
      return warp(src, kind, context, mapper, mode, callback);
    });
  });
}

}  // namespace imagelib
