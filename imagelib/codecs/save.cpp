// The SaveDescriptor calls and the dispatch from format code to encoder.
#include <cstring>

#include "codec.h"
#include "file_io.h"
#include "gdi_source.h"
#include "regions.h"

namespace imagelib {
namespace codec {
namespace {

using Encoder = bool (*)(const EncodeSource&, const SaveOptions&, Output*);

struct EncoderEntry {
  FileFormat format;
  Encoder encode;
};

// Searched by format code, so order does not matter. A format missing here is refused by both
// ImgSaveSetFormat and saveImage.
const EncoderEntry kEncoders[] = {
    {kFormatBmp, encodeBmp},   {kFormatOs2Bmp, encodeOs2Bmp}, {kFormatPnm, encodePnm},
    {kFormatTga, encodeTga},   {kFormatPsd, encodePsd},       {kFormatPcx, encodePcx},
    {kFormatTiff, encodeTiff}, {kFormatSunRaster, encodeSun}, {kFormatPng, encodePng},
    {kFormatJpeg, encodeJpeg},
};

Encoder findEncoder(int32_t format) {
  for (const EncoderEntry& e : kEncoders)
    if (e.format == format) return e.encode;
  return nullptr;
}

}  // namespace

bool saveImage(const char* path, ImageHandle image, FileFormat format, const SaveOptions& options,
               ColorSpaceCode askedSpace) {
  Encoder encode = findEncoder(format);
  if (!encode) return false;
  // Encoders address pixels by row, so they get an expanded copy. If the run-length data is bad
  // the copy is null, and the view check below ends the save.
  OwnedImage plain(expandRunLength(image));
  ImageView view(plain.get());
  if (!view.valid()) return false;
  ColorSpaceCode space = imageColorSpace(plain.get());
  // Honoured for 8-bit images only. It changes the label the encoder sees, not the pixel bytes.
  if (askedSpace == kColorGrayscale && view.bits() == 8) space = kColorGrayscale;
  // The whole file is built in memory, so an encoder failure or a cancellation returns before
  // anything is written to path.
  Output out;
  if (options.progress && !options.progress->start(view.height())) return false;
  if (!encode(EncodeSource{view, space}, options, &out)) return false;
  if (options.progress && !options.progress->end()) return false;
  return writeWholeFile(path, out);
}

}  // namespace codec

// Erases the descriptor first, so one that still holds an owned image must go through
// ImgSaveRelease before being initialised again. A bitmap source is converted to an image the
// descriptor owns; an image source is only referenced and must stay alive until the write.
int32_t ImgSaveInit(SaveDescriptor* desc, int32_t, void* source, int32_t, int32_t sourceKind) {
  if (!desc) return 0;
  std::memset(desc, 0, sizeof *desc);
  desc->size = int32_t(sizeof *desc);
  desc->format = kFormatBmp;
  desc->sourceKind = sourceKind;
  desc->source = source;
  desc->jpegQuality = 95;
  desc->tiffByteOrder = kTiffLittleEndian;
  desc->colorSpace = kColorNone;
  if (sourceKind == kSaveSourceBitmap) {
    desc->ownedImage = codec::imageFromBitmap(source);
    if (!desc->ownedImage) return 0;
  } else if (sourceKind != kSaveSourceImage) {
    return 0;
  }
  return 1;
}

// An unsupported format leaves the earlier choice unchanged.
int32_t ImgSaveSetFormat(SaveDescriptor* desc, int32_t format, int32_t variant) {
  if (!desc || !codec::findEncoder(format)) return 0;
  desc->format = format;
  desc->variant = variant;
  return 1;
}

int32_t ImgSaveSetBmpOption(SaveDescriptor* desc, int32_t rle, int32_t) {
  if (!desc) return 0;
  desc->bmpRle = rle ? 1 : 0;
  return 1;
}

// The bytesWritten pointer is stored here and handed to the encoder by ImgSaveWrite, so it must
// remain valid until then.
int32_t ImgSaveSetJpegQuality(SaveDescriptor* desc, int32_t quality, int32_t, int32_t, int32_t,
                              int32_t* bytesWritten, int32_t) {
  if (!desc || quality < 1 || quality > 100) return 0;
  desc->jpegQuality = quality;
  desc->jpegBytesWritten = bytesWritten;
  return 1;
}

int32_t ImgSaveSetTiff(SaveDescriptor* desc, int32_t compression, int32_t, int32_t byteOrder,
                       int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  if (!desc) return 0;
  switch (compression) {
    case kTiffNone:
    case kTiffPackBits:
    case kTiffFax3:
    case kTiffFax4:
    case kTiffJpeg:
    case kTiffDeflate: break;
    default: return 0;
  }
  // Setting TIFF options also selects the TIFF format, overriding an earlier ImgSaveSetFormat. An
  // unlisted compression returns above with nothing changed.
  desc->format = kFormatTiff;
  desc->tiffCompression = compression;
  desc->tiffByteOrder = byteOrder;
  return 1;
}

int32_t ImgSaveSetProgress(SaveDescriptor* desc, ProgressCallback callback, int32_t) {
  if (!desc) return 0;
  desc->progress = callback;
  return 1;
}

int32_t ImgSaveWrite(const char* path, SaveDescriptor* desc) {
  if (!desc) return 0;
  ImageHandle image = desc->ownedImage ? desc->ownedImage : desc->source;
  if (!image) return 0;
  // The record and reporter live on this stack frame, so the pointer given to the callback is good
  // only during the write.
  ProgressRecord record{};
  ProgressReporter progress(desc->progress, &record);
  codec::SaveOptions options;
  // Run-length BMP can be requested in two ways: through ImgSaveSetBmpOption, or as variant 1 of
  // the BMP format.
  options.bmpRle = desc->bmpRle != 0 || (desc->format == kFormatBmp && desc->variant == 1);
  options.jpegQuality = desc->jpegQuality;
  options.tiffCompression = desc->tiffCompression;
  options.tiffLittleEndian = desc->tiffByteOrder == kTiffLittleEndian;
  options.progress = &progress;
  options.jpegBytesWritten = desc->jpegBytesWritten;
  return codec::saveImage(path, image, FileFormat(desc->format), options,
                          ColorSpaceCode(desc->colorSpace));
}

void ImgSaveRelease(SaveDescriptor* desc) {
  if (!desc) return;
  imageFree(desc->ownedImage);
  // Cleared so that a second release cannot free the same image again. The caller's source is not
  // freed.
  desc->ownedImage = nullptr;
}

}  // namespace imagelib
