// File entry points: reading whole files, previews, file information and
// file rectangles.  Format detection looks at content, never at the name.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "codec.h"
#include "file_io.h"
#include "regions.h"

namespace imagelib {
namespace codec {

namespace {
// Most specific signatures first: TGA has no magic and comes last.
const Codec kCodecs[] = {
    {kFormatPng, sniffPng, infoPng, decodePng},
    {kFormatJpeg, sniffJpeg, infoJpeg, decodeJpeg},
    {kFormatTiff, sniffTiff, infoTiff, decodeTiff},
    {kFormatBmp, sniffBmp, infoBmp, decodeBmp},
    {kFormatPsd, sniffPsd, infoPsd, decodePsd},
    {kFormatSunRaster, sniffSun, infoSun, decodeSun},
    {kFormatPcx, sniffPcx, infoPcx, decodePcx},
    {kFormatPnm, sniffPnm, infoPnm, decodePnm},
    {kFormatTga, sniffTga, infoTga, decodeTga},
};
}  // namespace

// The first match wins, so the order of kCodecs decides between codecs that both accept the bytes.
// The result points into that static table and is not for the caller to free.
const Codec* findCodec(Bytes bytes) {
  for (const Codec& c : kCodecs)
    if (c.sniff(bytes)) return &c;
  return nullptr;
}

}  // namespace codec

using codec::Bytes;

namespace {

// How to write a file back as it was: its format, and the run-length or
// TIFF compression found in it.
struct FileKind {
  FileFormat format = kFormatUnknown;
  codec::SaveOptions options;
};

// A maxSide of 0 asks for full size. kind is filled before decoding starts, so it may be set even
// when the result is null.
ImageHandle decodeFile(const char* path, ProgressReporter& progress, int32_t maxSide,
                       FileKind* kind = nullptr) {
  std::vector<uint8_t> data;
  if (!codec::readWholeFile(path, &data)) return nullptr;
  Bytes bytes{data.data(), data.size()};
  const codec::Codec* c = codec::findCodec(bytes);
  if (!c) return nullptr;
  if (kind) {
    kind->format = c->format;
    ImageFileInfo info;
    // info starts uninitialised, so its fields are read only after readInfo succeeds. A 4-bit
    // run-length BMP leaves bmpRle false.
    kind->options.bmpRle = c->format == kFormatBmp && c->readInfo(bytes, &info) && info.compressed &&
                           info.bitsPerPixel == 8;
    if (c->format == kFormatTiff) codec::tiffOptionsLike(bytes, &kind->options);
  }
  return c->decode(bytes, progress, maxSide);
}

bool readInfo(const char* path, ImageFileInfo* info) {
  if (!info) return false;
  std::memset(info, 0, sizeof *info);
  std::vector<uint8_t> data;
  if (!codec::readWholeFile(path, &data)) return false;
  Bytes bytes{data.data(), data.size()};
  const codec::Codec* c = codec::findCodec(bytes);
  if (!c) return false;
  if (c->readInfo(bytes, info)) return true;
  // A codec may have filled some fields before failing; clearing again gives the caller zeros
  // rather than half a description.
  std::memset(info, 0, sizeof *info);
  return false;
}

}  // namespace

int32_t ImgStartup(int32_t, int32_t, int32_t) {
  codec::initLibraries();
  return 1;
}

void ImgShutdown() {}

ImageHandle ImgLoadFile(const char* path, ProgressCallback callback, int32_t reportProgress,
                        void* progressBuffer) {
  // Without reportProgress the callback is dropped, but the caller's progress record is still
  // handed over.
  ProgressReporter progress(reportProgress ? callback : nullptr,
                           static_cast<ProgressRecord*>(progressBuffer));
  return decodeFile(path, progress, 0);
}

ImageHandle ImgLoadPreview(const char* path, int32_t maxWidth, int32_t maxHeight,
                           int32_t keepAspect) {
  if (maxWidth <= 0 || maxHeight <= 0) return nullptr;
  ProgressReporter quiet;
  // The larger bound goes to the codec as a hint, so an image it reduces cheaply is still big
  // enough for the exact scaling below.
  OwnedImage full(decodeFile(path, quiet, std::max(maxWidth, maxHeight)));
  ImageView view(full.get());
  if (!view.valid()) return nullptr;
  const int64_t w = view.width(), h = view.height();
  if (w <= maxWidth && h <= maxHeight) return full.release();
  int64_t outW = maxWidth, outH = maxHeight;
  if (keepAspect) {
    // Cross-multiplying in 64 bits finds the limiting side: 4000x3000 in a 200x200 box gives
    // 800000 > 600000, so the width stays 200 and the height becomes 150. The floor of 1 keeps
    // very thin images from scaling to nothing.
    if (w * maxHeight > h * maxWidth)
      outH = std::max<int64_t>(1, h * maxWidth / w);
    else
      outW = std::max<int64_t>(1, w * maxHeight / h);
  }
  // Previews are not enlarged: without keepAspect, a 50x400 image in a 100x100 box becomes 50x100.
  outW = std::min(outW, w);
  outH = std::min(outH, h);
  return codec::scaleNearest(full.get(), int32_t(outW), int32_t(outH));
}

int32_t ImgReadFileInfo(const char* path, ImageFileInfo* info) { return readInfo(path, info); }

int32_t ImgQueryFileInfo(const char* path, ImageFileInfo* info) {
  if (!readInfo(path, info)) return 0;
  std::memset(info->table, 0, sizeof info->table);
  info->tableEntries = 0;
  return 1;
}

ImageHandle ImgReadFileRect(const char* path, const ImageRect* rect, int32_t) {
  if (!rect) return nullptr;
  ProgressReporter quiet;
  OwnedImage full(decodeFile(path, quiet, 0));
  return full.get() ? codec::cropImage(full.get(), *rect) : nullptr;
}

// Decodes the whole file, overwrites the rectangle in memory and saves the result in the format
// found. The checks come before saveImage, so a call they refuse leaves the file as it was.
int32_t ImgWriteFileRect(const char* path, const ImageRect* rect, ImageHandle image, int32_t) {
  if (!rect) return 0;
  ProgressReporter quiet;
  FileKind kind;
  OwnedImage target(decodeFile(path, quiet, 0, &kind));
  OwnedImage piece(codec::expandRunLength(image));
  if (!target.get() || !piece.get()) return 0;
  {
    ImageView dst(target.get()), src(piece.get());
    if (imageColorSpace(target.get()) != imageColorSpace(piece.get())) return 0;
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
        rect->top >= rect->bottom || rect->right > dst.width() || rect->bottom > dst.height())
      return 0;
    // A piece smaller than the rectangle covers just its top-left part: a 60-wide piece in a
    // 100-wide rectangle changes 60 columns. A larger piece is cut off.
    int32_t w = std::min(rect->right - rect->left, src.width());
    int32_t h = std::min(rect->bottom - rect->top, src.height());
    codec::copyBlock(src, 0, 0, dst, rect->left, rect->top, w, h);
  }
  return codec::saveImage(path, target.get(), kind.format, kind.options, kColorNone);
}

}  // namespace imagelib
