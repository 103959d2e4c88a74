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

// Runs a same-size filter over the image with one progress step per row.
// `workPerRow` per pixel sample guides threading.
ImageHandle runFilter(ImageHandle image, ProgressCallback callback, int32_t workPerSample,
                      const std::function<BandKernel(Kind kind)>& makeKernel);

}  // namespace imagelib::ops
