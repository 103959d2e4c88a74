// Copying pixel blocks between images of any depth.
#pragma once
#include "codec.h"

namespace imagelib::codec {

// Copies a w x h block from (sx, sy) of src to (dx, dy) of dst; both plain
// images of the same bit depth; coordinates from the top, already clipped.
void copyBlock(const ImageView& src, int32_t sx, int32_t sy, const ImageView& dst, int32_t dx,
               int32_t dy, int32_t w, int32_t h);

// A new image holding rect of the image (clipped); null when empty.
ImageHandle cropImage(ImageHandle image, const ImageRect& rect);

// A new image of width x height sampled by nearest neighbour.
ImageHandle scaleNearest(ImageHandle image, int32_t width, int32_t height);

// A plain copy of an image whose pixels are BI_RLE4/BI_RLE8 data, or a
// duplicate of any other image.  Null when the run-length data is bad.
ImageHandle expandRunLength(ImageHandle image);

}  // namespace imagelib::codec
