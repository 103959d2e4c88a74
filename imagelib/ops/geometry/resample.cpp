// ImgResample: scales the image to width x height.  `interpolation` picks
// the filter (resample_taps.h): nearest, bilinear or bicubic; 0 chooses per
// axis the area average when the axis shrinks and bicubic when it grows
// (the best-looking result in both directions).  Edges repeat the border
// pixels.  The filters are separable: a horizontal pass into 16-bit
// intermediates in 1/64 steps (floats for 16-bit images), then a vertical
// pass, rounded to nearest and clamped to the sample range.  Nearest works
// on every uncompressed format; palette formats are always sampled nearest.
#include <algorithm>
#include <cmath>
#include <vector>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "../common/pixel_copy.h"
#include "../common/sampler.h"
#include "imagelib/ops.h"
#include "resample_taps.h"

namespace imagelib {
namespace {

using namespace ops;

// Intermediate precision of the 8-bit path: 1/64 of a level.
constexpr int32_t kInterBits = 6;

template <typename Sample>
struct Precision;
// The horizontal sum has 14 fraction bits and drops 8, leaving 6; the vertical pass adds 14 more
// and drops all 20. A flat 200 sums to 3276800, is stored as 12800 (200 * 64), then sums to
// 209715200 and comes back as 200. A full 255 is stored as 16320, which leaves int16_t room for
// bicubic overshoot.
template <>
struct Precision<uint8_t> {
  using Inter = int16_t;
  using Acc = int32_t;
  static Inter horizontal(Acc sum) { return Inter((sum + (1 << (kTapBits - kInterBits - 1))) >> (kTapBits - kInterBits)); }
  static uint8_t vertical(Acc sum) {
    Acc v = (sum + (1 << (kTapBits + kInterBits - 1))) >> (kTapBits + kInterBits);
    // Bicubic has negative outer taps, so a result can leave the range: halfway along 0, 255, 255,
    // 0 it gives 287 (1.125 * 255), which would wrap to 31 without the clamp.
    return uint8_t(std::clamp<Acc>(v, 0, 255));
  }
};
// Floats, because 65535 with 6 fraction bits times a 14-bit weight needs about 36 bits, more than
// int32_t holds.
template <>
struct Precision<uint16_t> {
  using Inter = float;
  using Acc = float;
  static Inter horizontal(Acc sum) { return sum * (1.0f / (1 << kTapBits)); }
  static uint16_t vertical(Acc sum) {
    float v = std::floor(sum * (1.0f / (1 << kTapBits)) + 0.5f);
    return uint16_t(std::clamp(v, 0.0f, 65535.0f));
  }
};

// The channel count is a template argument, so the inner loops have a fixed length. `first` counts
// pixels, hence the factor Channels; no bounds check is needed because buildAxisTaps folds the
// taps into the source.
template <typename Sample, int Channels>
void horizontalRow(const Sample* in, const AxisTaps& taps, typename Precision<Sample>::Inter* out, int32_t n) {
  using P = Precision<Sample>;
  for (int32_t x = 0; x < n; ++x) {
    const int16_t* w = &taps.weights[size_t(x) * taps.maxTaps];
    const Sample* p = in + size_t(taps.first[x]) * Channels;
    typename P::Acc sum[Channels] = {};
    for (int32_t k = 0; k < taps.count[x]; ++k)
      for (int c = 0; c < Channels; ++c) sum[c] += typename P::Acc(w[k]) * p[k * Channels + c];
    for (int c = 0; c < Channels; ++c) out[x * Channels + c] = P::horizontal(sum[c]);
  }
}

template <typename Sample>
void horizontalAny(const Sample* in, const AxisTaps& taps, typename Precision<Sample>::Inter* out, int32_t n,
                   int32_t channels) {
  // Any count other than 1 or 3 runs as 4 interleaved channels, so callers must pass 1, 3 or 4.
  switch (channels) {
    case 1: return horizontalRow<Sample, 1>(in, taps, out, n);
    case 3: return horizontalRow<Sample, 3>(in, taps, out, n);
    default: return horizontalRow<Sample, 4>(in, taps, out, n);
  }
}

// Works on a band of output rows independently: the buffers are local to band() and only rows y0
// to y1 - 1 of dst are written, so separate bands can run at once. The members are references, so
// the views and taps must outlive it.
template <typename Sample>
struct SeparableResampler {
  using P = Precision<Sample>;
  using Inter = typename P::Inter;
  const ImageView& src;
  const ImageView& dst;
  int32_t channels;
  const AxisTaps& across;
  const AxisTaps& down;

  void band(int32_t y0, int32_t y1) const {
    // `first` never decreases with y, so the band's first output row also reaches its topmost
    // source row; y0 must be a valid row. When 100 rows are halved to 50 by area, band 10 to 20
    // needs source rows 20 to 39, each filtered horizontally once.
    int32_t firstRow = down.first[y0];
    int32_t endRow = firstRow;
    for (int32_t y = y0; y < y1; ++y) endRow = std::max(endRow, down.first[y] + down.count[y]);
    size_t rowSamples = size_t(dst.width()) * channels;
    std::vector<Inter> rows(rowSamples * size_t(endRow - firstRow));
    for (int32_t r = firstRow; r < endRow; ++r)
      horizontalAny<Sample>(reinterpret_cast<const Sample*>(src.row(r)), across,
                            &rows[rowSamples * size_t(r - firstRow)], dst.width(), channels);
    std::vector<typename P::Acc> sum(rowSamples);
    for (int32_t y = y0; y < y1; ++y) {
      std::fill(sum.begin(), sum.end(), typename P::Acc(0));
      const int16_t* w = &down.weights[size_t(y) * down.maxTaps];
      for (int32_t k = 0; k < down.count[y]; ++k) {
        const Inter* row = &rows[rowSamples * size_t(down.first[y] + k - firstRow)];
        typename P::Acc weight = w[k];
        for (size_t i = 0; i < rowSamples; ++i) sum[i] += weight * row[i];
      }
      auto* out = reinterpret_cast<Sample*>(dst.row(y));
      for (size_t i = 0; i < rowSamples; ++i) out[i] = P::vertical(sum[i]);
    }
  }
};

ResampleFilter axisFilter(uint32_t code, int32_t source, int32_t target) {
  switch (code) {
    case kInterpolateNearest: return ResampleFilter::Nearest;
    case kInterpolateBilinear: return ResampleFilter::Bilinear;
    case kInterpolateBicubic: return ResampleFilter::Bicubic;
    // Equal sizes take bicubic too; there the centres land on source samples and the weights are
    // 0, 1, 0, 0, so the axis passes through unchanged.
    default: return target < source ? ResampleFilter::Area : ResampleFilter::Bicubic;
  }
}

// Copies whole pixels instead of mixing them, which keeps palette indices meaningful. Nearest has
// one tap of full weight, so `first` alone gives the source column and row.
ImageHandle nearestResample(const ImageView& src, Kind kind, int32_t w, int32_t h, ProgressCallback callback) {
  OwnedImage result(createLike(src, w, h));
  if (!result) return nullptr;
  ImageView dst(result.get());
  AxisTaps across = buildAxisTaps(src.width(), w, ResampleFilter::Nearest);
  AxisTaps down = buildAxisTaps(src.height(), h, ResampleFilter::Nearest);
  ProgressReporter progress(callback);
  progress.start(h);
  auto body = [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint8_t* in = src.row(down.first[y]);
      uint8_t* out = dst.row(y);
      for (int32_t x = 0; x < w; ++x) copyPixel(in, across.first[x], out, x, src.bits(), kind);
    }
  };
  if (!forEachRowBand(h, w, progress, body)) return nullptr;
  return result.release();
}

ImageHandle separableResample(const ImageView& src, Kind kind, int32_t w, int32_t h, uint32_t code,
                              ProgressCallback callback) {
  SampleLayout layout = sampleLayout(kind);
  OwnedImage result(createLike(src, w, h));
  if (!result) return nullptr;
  ImageView dst(result.get());
  AxisTaps across = buildAxisTaps(src.width(), w, axisFilter(code, src.width(), w));
  AxisTaps down = buildAxisTaps(src.height(), h, axisFilter(code, src.height(), h));
  ProgressReporter progress(callback);
  progress.start(h);
  // Rough number of multiply-adds per output row, widened to 64 bits before the multiplication so
  // that wide images with many taps do not overflow.
  int64_t work = int64_t(w) * layout.samples * (across.maxTaps + down.maxTaps);
  bool ok;
  if (layout.sampleBytes == 2) {
    SeparableResampler<uint16_t> r{src, dst, layout.samples, across, down};
    ok = forEachRowBand(h, work, progress, [&](int32_t y0, int32_t y1) { r.band(y0, y1); });
  } else {
    SeparableResampler<uint8_t> r{src, dst, layout.samples, across, down};
    ok = forEachRowBand(h, work, progress, [&](int32_t y0, int32_t y1) { r.band(y0, y1); });
  }
  return ok ? result.release() : nullptr;
}

}  // namespace

ImageHandle ImgResample(ImageHandle image, int32_t width, int32_t height, uint32_t interpolation,
                        ProgressCallback callback, int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return nullptr;
    // Serves only to validate the code. The raw code is passed on instead, since axisFilter must
    // still tell 0 from an explicit bicubic.
    Interpolation check;
    if (!interpolationFromCode(interpolation, Interpolation::Bicubic, &check)) return nullptr;
    {
      ImageView src(image);
      Kind kind = pixelKind(src);
      if (kind == Kind::Unsupported) return nullptr;
      // Palette indices cannot be averaged: the mean of entries 10 and 20 would be entry 15, an
      // unrelated colour.
      if (interpolation == kInterpolateNearest || isPalette(kind))
        return nearestResample(src, kind, width, height, callback);
    }
    return runOnSamples(image, [&](const ImageView& src, Kind kind) {
      return separableResample(src, kind, width, height, interpolation, callback);
    });
  });
}

}  // namespace imagelib
