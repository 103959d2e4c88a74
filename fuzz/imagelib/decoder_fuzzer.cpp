// Arbitrary bytes through one decoder (chosen at build time by
// QRN_FUZZ_FORMAT): file information, decoding, a preview-sized decode,
// and when the bytes decode, the image back out through the same format's
// writer and in again.
#include <cstddef>
#include <cstdint>

#include "codec.h"
#include "imagelib/files.h"

using namespace imagelib;
using namespace imagelib::codec;

namespace {

struct Target {
  FileFormat format;
  bool (*info)(Bytes, ImageFileInfo*);
  ImageHandle (*decode)(Bytes, ProgressReporter&, int32_t);
  bool (*encode)(const EncodeSource&, const SaveOptions&, Output*);
};

const Target kTargets[] = {
    {kFormatBmp, infoBmp, decodeBmp, encodeBmp},   {kFormatPnm, infoPnm, decodePnm, encodePnm},
    {kFormatPcx, infoPcx, decodePcx, encodePcx},   {kFormatTga, infoTga, decodeTga, encodeTga},
    {kFormatSunRaster, infoSun, decodeSun, encodeSun}, {kFormatPsd, infoPsd, decodePsd, encodePsd},
    {kFormatPng, infoPng, decodePng, encodePng},   {kFormatJpeg, infoJpeg, decodeJpeg, encodeJpeg},
    {kFormatTiff, infoTiff, decodeTiff, encodeTiff},
};

const Target& target() {
  for (const Target& t : kTargets)
    if (t.format == QRN_FUZZ_FORMAT) return t;
  __builtin_trap();
}

void writeAndReread(const Target& t, ImageHandle image) {
  ImageView view(image);
  // Writing costs far more than reading: only small pictures go round.
  if (!view.valid() || uint64_t(view.width()) * uint64_t(view.height()) > (1u << 18)) return;
  Output out;
  SaveOptions options;
  if (!t.encode(EncodeSource{view, imageColorSpace(image)}, options, &out)) return;
  ProgressReporter quiet;
  imageFree(t.decode(Bytes{out.data(), out.size()}, quiet, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Target& t = target();
  const Bytes bytes{data, size};
  ImageFileInfo info;
  // Huge pictures declared by a few bytes only cost time and memory; the
  // size checks they exercise are covered by smaller ones.
  if (t.info(bytes, &info) && uint64_t(info.width) * uint64_t(info.height) > (1u << 20)) return 0;
  ProgressReporter quiet;
  ImageHandle image = t.decode(bytes, quiet, 0);
  if (image) writeAndReread(t, image);
  imageFree(image);
  imageFree(t.decode(bytes, quiet, 64));
  return 0;
}
