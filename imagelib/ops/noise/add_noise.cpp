// ImgAddNoise: adds uniform random noise of up to |amount| percent of the
// full range (|amount| <= 100) to every sample, clamped to the sample range.
// A positive amount draws each channel's noise on its own (colour noise); a
// negative amount adds the same noise to all channels of a pixel
// (monochrome, luminance-only noise).  amount 0 copies the image.  The
// fourth byte of RGB32 is kept.  Palette images fail (their indices have
// no order).  Reproducible (random_rows.h).
#include <algorithm>
#include <cstdlib>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "imagelib/ops.h"
#include "random_rows.h"

namespace imagelib {
namespace {

using namespace ops;

template <typename Sample>
void noiseRows(const ImageView& src, const ImageView& dst, Kind kind, int32_t amount, int32_t y0, int32_t y1) {
  SampleLayout layout = sampleLayout(kind);
  int32_t colourSamples = kind == Kind::Rgb32 ? 3 : layout.samples;
  int32_t range = int32_t(int64_t(std::abs(amount)) * layout.maxValue / 100);
  for (int32_t y = y0; y < y1; ++y) {
    RowRandom random(y, 0xADD4015Eull + uint64_t(uint32_t(amount)));
    const auto* in = reinterpret_cast<const Sample*>(src.row(y));
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    for (int32_t x = 0; x < src.width(); ++x) {
      int32_t shared = amount < 0 ? random.symmetric(range) : 0;
      for (int32_t s = 0; s < layout.samples; ++s) {
        size_t i = size_t(x) * layout.samples + s;
        if (s >= colourSamples) {
          out[i] = in[i];
          continue;
        }
        int32_t noise = amount < 0 ? shared : random.symmetric(range);
        out[i] = Sample(std::clamp(int32_t(in[i]) + noise, 0, layout.maxValue));
      }
    }
  }
}

}  // namespace

ImageHandle ImgAddNoise(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback callback,
                        int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    if (amount < -100 || amount > 100) return nullptr;
    return runOnSamples(image, [&](const ImageView& src, Kind kind) -> ImageHandle {
      if (!isInterleaved(kind)) return nullptr;
      OwnedImage result(createLike(src, src.width(), src.height()));
      if (!result) return nullptr;
      ImageView dst(result.get());
      ProgressReporter progress(callback);
      progress.start(src.height());
      bool deep = sampleLayout(kind).sampleBytes == 2;
      auto body = [&](int32_t y0, int32_t y1) {
        if (deep)
          noiseRows<uint16_t>(src, dst, kind, amount, y0, y1);
        else
          noiseRows<uint8_t>(src, dst, kind, amount, y0, y1);
      };
      if (!forEachRowBand(src.height(), int64_t(src.width()) * 8, progress, body)) return nullptr;
      return result.release();
    });
  });
}

}  // namespace imagelib
