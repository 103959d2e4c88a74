/*
 * Turns a factory of per-kind kernels into a whole-image filter: it picks the kernel, allocates a
 * same-sized result, fills it in row bands and hands it to the caller only if the band loop
 * reports success.
 */
#include "filter_support.h"

#include <cstring>

namespace imagelib::ops {

ImageHandle runFilter(ImageHandle image, ProgressCallback callback, int32_t workPerSample,
                      const std::function<BandKernel(Kind kind)>& makeKernel) {
  return runOnSamples(image, [&](const ImageView& src, Kind kind) -> ImageHandle {
    if (!isInterleaved(kind)) return nullptr;
    BandKernel kernel = makeKernel(kind);
    if (!kernel) return nullptr;
    OwnedImage result(createLike(src, src.width(), src.height()));
    if (!result) return nullptr;
    ImageView dst(result.get());
    ProgressReporter progress(callback);
    progress.start(src.height());
    int32_t samples = sampleLayout(kind).samples;
    auto body = [&](int32_t y0, int32_t y1) {
      kernel(src, dst, y0, y1);
      // Has to follow the kernel call, which may have filtered the fourth byte like a colour
      // sample.
      if (kind != Kind::Rgb32) return;
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < src.width(); ++x) dst.row(y)[4 * x + 3] = src.row(y)[4 * x + 3];
    };
    if (!forEachRowBand(src.height(), int64_t(src.width()) * samples * workPerSample, progress, body))
      return nullptr;
    return result.release();
  });
}

}  // namespace imagelib::ops
