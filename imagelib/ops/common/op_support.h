// Small helpers every operation uses: the failure guard at the library's
// boundary, and running an interleaved-sample kernel over the packed 16-bit
// formats.
#pragma once
#include <functional>

#include "imagelib/image.h"
#include "pixel_format.h"

namespace imagelib::ops {

// Operations report failure by returning 0; an allocation failure inside
// standard containers must not escape the library.
template <typename F>
ImageHandle guarded(F&& body) {
  try {
    return body();
  } catch (...) {
    return nullptr;
  }
}

using SampleWork = std::function<ImageHandle(const ImageView& source, Kind kind)>;

// Calls work on an interleaved-sample image: the source itself, or for
// RGB555/RGB565 an expanded B,G,R copy whose result is packed back into the
// source format.  Other kinds are passed through unchanged; work decides.
ImageHandle runOnSamples(ImageHandle image, const SampleWork& work);

}  // namespace imagelib::ops
