// ImgRemapColors: passes the colours through three 256-entry tables: red
// through `red`, green through `green`, blue through `blue`.  Palette
// formats remap their colour table.  An 8-bit gray image becomes an 8-bit
// palette image whose entry i is (red[i], green[i], blue[i]): the pixels are
// kept, so gray levels can be given false colours (it stays a gray image
// when the three tables are the same identity).  16-bit images look up their
// top byte and scale the result by 257 (so 255 becomes 65535); a 16-bit gray
// image becomes RGB48 unless the three tables are equal.  CMYK and CIELAB
// fail.  Table values are used as given: no rounding.
#include <cstring>

#include "../common/op_support.h"
#include "../common/parallel.h"
#include "imagelib/ops.h"
#include "point_map.h"

namespace imagelib {
namespace {

using namespace ops;

ImageHandle grayToPseudoColour(const ImageView& src, const uint8_t* const tables[3],
                               ProgressReporter& progress) {
  OwnedImage result(imageCreate(src.width(), src.height(), kColorIndexed));
  if (!result) return nullptr;
  ImageView dst(result.get());
  std::memcpy(dst.pixels(), src.pixels(), size_t(src.stride()) * src.height());
  RgbQuad* t = dst.table();
  for (int i = 0; i < 256; ++i) t[i] = {tables[2][i], tables[1][i], tables[0][i], 0};
  progress.step(src.height());
  return progress.stopped() ? nullptr : result.release();
}

ImageHandle gray16ToRgb48(const ImageView& src, const uint8_t* const tables[3], ProgressReporter& progress) {
  OwnedImage result(imageCreate(src.width(), src.height(), kColorRgb48));
  if (!result) return nullptr;
  ImageView dst(result.get());
  auto body = [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const auto* in = reinterpret_cast<const uint16_t*>(src.row(y));
      auto* out = reinterpret_cast<uint16_t*>(dst.row(y));
      for (int32_t x = 0; x < src.width(); ++x)
        for (int c = 0; c < 3; ++c) out[3 * x + c] = uint16_t(tables[c][in[x] >> 8] * 257);
    }
  };
  if (!forEachRowBand(src.height(), src.width() * 3, progress, body)) return nullptr;
  return result.release();
}

}  // namespace

ImageHandle ImgRemapColors(ImageHandle image, const uint8_t* red, const uint8_t* green,
                           const uint8_t* blue, uint32_t flags, ProgressCallback callback,
                           int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    if (!red || !green || !blue) return nullptr;
    const uint8_t* const tables[3] = {red, green, blue};
    ImageView view(image);
    Kind kind = pixelKind(view);
    int32_t maxValue = pointMaxValue(image);
    if (maxValue == 0) return nullptr;
    ProgressReporter progress(callback);
    progress.start(pointSteps(image, false));
    bool sameTables = std::memcmp(red, green, 256) == 0 && std::memcmp(red, blue, 256) == 0;
    if (kind == Kind::Gray8) return grayToPseudoColour(view, tables, progress);
    if (kind == Kind::Gray16 && !sameTables) return gray16ToRgb48(view, tables, progress);
    return applyPointMap(
        image,
        [&](Channel c, uint32_t v) -> uint32_t {
          const uint8_t* t = c == kGray ? red : tables[c];
          return maxValue == 255 ? t[v] : t[v >> 8] * 257u;
        },
        progress);
  });
}

}  // namespace imagelib
