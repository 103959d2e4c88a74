/*
 * Lets kernels that need separate samples run on packed 16-bit images, by way of a 24-bit copy and
 * a repacked result.
 */
#include "op_support.h"

namespace imagelib::ops {

ImageHandle runOnSamples(ImageHandle image, const SampleWork& work) {
  ImageView source(image);
  Kind kind = pixelKind(source);
  if (!isPacked16(kind)) return work(source, kind);

  OwnedImage expanded(imageCreate(source.width(), source.height(), kColorRgb24));
  if (!expanded) return nullptr;
  {
    ImageView e(expanded.get());
    for (int32_t y = 0; y < source.height(); ++y) unpack16(source.row(y), e.row(y), source.width(), kind);
  }
  ImageView e(expanded.get());
  OwnedImage done(work(e, Kind::Rgb24));
  if (!done) return nullptr;
  ImageView d(done.get());
  // pack16 reads three bytes per pixel, so a result of another kind cannot be repacked.
  if (pixelKind(d) != Kind::Rgb24) return nullptr;
  // Takes its size from the result, which may differ from the source's.
  OwnedImage packed(createLike(source, d.width(), d.height()));
  if (!packed) return nullptr;
  ImageView p(packed.get());
  for (int32_t y = 0; y < d.height(); ++y) pack16(d.row(y), p.row(y), d.width(), kind);
  return packed.release();
}

}  // namespace imagelib::ops
