// What the neighbourhood filters share: which formats they accept (samples
// of 8 or 16 bits; packed 16-bit images are expanded first; palette images
// fail, their indices having no order), and the per-band driver that hands
// each output row band to a kernel and keeps the fourth byte of RGB32 as it
// was.
#pragma once
#include <functional>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "../common/pixel_format.h"

namespace imagelib::ops {

// Kernel writing output rows [y0, y1) of dst from src (same format).
using BandKernel = std::function<void(const ImageView& src, const ImageView& dst, int32_t y0, int32_t y1)>;

// A kernel that calls body(Sample{}, src, dst, samples, y0, y1) with the
// kind's sample type (uint8_t or uint16_t).
template <typename Body>
BandKernel typedKernel(Kind kind, Body body) {
  SampleLayout layout = sampleLayout(kind);
  if (layout.samples == 0) return nullptr;
  return [layout, body](const ImageView& src, const ImageView& dst, int32_t y0, int32_t y1) {
    if (layout.sampleBytes == 2)
      body(uint16_t{}, src, dst, layout.samples, y0, y1);
    else
      body(uint8_t{}, src, dst, layout.samples, y0, y1);
  };
}

// Runs a same-size filter over the image with one progress step per row.
// `workPerRow` per pixel sample guides threading.
ImageHandle runFilter(ImageHandle image, ProgressCallback callback, int32_t workPerSample,
                      const std::function<BandKernel(Kind kind)>& makeKernel);

}  // namespace imagelib::ops
