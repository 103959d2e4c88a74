// ImgCrop: the part of the image inside a rectangle (left and top
// inclusive, right and bottom exclusive, rows counted from the top).  The
// rectangle is clipped to the image; a rectangle that leaves nothing fails.
// Every uncompressed format; exact.
#include <algorithm>

#include "../common/op_support.h"
#include "../common/pixel_copy.h"
#include "imagelib/ops.h"

namespace imagelib {

ImageHandle ImgCrop(ImageHandle image, const ImgRect* rect, int32_t reserved) {
  return ops::guarded([&]() -> ImageHandle {
    if (!rect) return nullptr;
    ImageView src(image);
    ops::Kind kind = ops::pixelKind(src);
    if (kind == ops::Kind::Unsupported) return nullptr;
    int32_t left = std::max(0, rect->left), top = std::max(0, rect->top);
    int32_t right = std::min(src.width(), rect->right), bottom = std::min(src.height(), rect->bottom);
    if (left >= right || top >= bottom) return nullptr;
    OwnedImage result(ops::createLike(src, right - left, bottom - top));
    if (!result) return nullptr;
    ImageView dst(result.get());
    for (int32_t y = top; y < bottom; ++y)
      ops::copyPixels(src.row(y), left, dst.row(y - top), 0, right - left, src.bits(), kind);
    return result.release();
  });
}

}  // namespace imagelib
