// Internal interface between the file entry points and the format codecs.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "../core/progress.h"
#include "imagelib/files.h"
#include "imagelib/image.h"

namespace imagelib::codec {

struct Bytes {
  const uint8_t* data;
  size_t size;
};

using Output = std::vector<uint8_t>;

// Bounds-checked reading of a byte buffer.  Reads past the end yield 0 and
// clear ok(); callers check ok() once after a group of reads.
class ByteReader {
 public:
  explicit ByteReader(Bytes bytes) : data_(bytes.data), size_(bytes.size) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  const uint8_t* here() const { return data_ + pos_; }
  void seek(size_t pos) {
    if (pos > size_) ok_ = false, pos = size_;
    pos_ = pos;
  }
  void skip(size_t n) { n > remaining() ? seek(size_ + 1) : seek(pos_ + n); }
  uint8_t u8() { return take(1) ? data_[pos_ - 1] : 0; }
  uint16_t le16() { return take(2) ? uint16_t(data_[pos_ - 2] | data_[pos_ - 1] << 8) : 0; }
  uint16_t be16() { return take(2) ? uint16_t(data_[pos_ - 2] << 8 | data_[pos_ - 1]) : 0; }
  uint32_t le32() {
    uint32_t lo = le16();
    return lo | uint32_t(le16()) << 16;
  }
  uint32_t be32() {
    uint32_t hi = be16();
    return hi << 16 | be16();
  }
  // Copies n bytes out; false (and nothing copied) when fewer remain.
  bool bytes(void* out, size_t n) {
    if (!take(n)) return false;
    std::memcpy(out, data_ + pos_ - n, n);
    return true;
  }

 private:
  bool take(size_t n) {
    if (!ok_ || n > remaining()) {
      ok_ = false;
      pos_ = size_;
      return false;
    }
    pos_ += n;
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Appending little- and big-endian words to an output buffer.
inline void putLe16(Output* out, uint32_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}
inline void putLe32(Output* out, uint32_t v) {
  putLe16(out, v & 0xFFFF);
  putLe16(out, v >> 16);
}
inline void putBe16(Output* out, uint32_t v) {
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}
inline void putBe32(Output* out, uint32_t v) {
  putBe16(out, v >> 16);
  putBe16(out, v & 0xFFFF);
}
inline void putBytes(Output* out, const void* p, size_t n) {
  auto* b = static_cast<const uint8_t*>(p);
  out->insert(out->end(), b, b + n);
}

// What an encoder receives: a plain (not run-length) image and how to read it.
struct EncodeSource {
  const ImageView& view;
  ColorSpaceCode space;  // GRAYSCALE when the caller asked for gray
};

struct SaveOptions {
  bool bmpRle = false;
  int32_t jpegQuality = 95;
  int32_t tiffCompression = kTiffNone;
  bool tiffLittleEndian = true;
  ProgressReporter* progress = nullptr;
  int32_t* jpegBytesWritten = nullptr;
};

struct Codec {
  FileFormat format;
  bool (*sniff)(Bytes bytes);
  // Header only; fills every field of *info.
  bool (*readInfo)(Bytes bytes, ImageFileInfo* info);
  // maxSide > 0: the caller wants a preview at most that big; a codec may
  // decode a smaller image (never below maxSide) when that is cheaper.
  ImageHandle (*decode)(Bytes bytes, ProgressReporter& progress, int32_t maxSide);
};

// The codec that recognises the bytes, or null.
const Codec* findCodec(Bytes bytes);

// --- Our own formats ---
bool sniffBmp(Bytes b);
bool infoBmp(Bytes b, ImageFileInfo* info);
ImageHandle decodeBmp(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodeBmp(const EncodeSource& src, const SaveOptions& options, Output* out);
bool encodeOs2Bmp(const EncodeSource& src, const SaveOptions& options, Output* out);
// Decodes BI_RLE4 / BI_RLE8 data into a plain image's rows; false on a run
// or position past the image or data that ends early.
bool decodeRle(Bytes data, bool rle4, const ImageView& target);

bool sniffPnm(Bytes b);
bool infoPnm(Bytes b, ImageFileInfo* info);
ImageHandle decodePnm(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodePnm(const EncodeSource& src, const SaveOptions& options, Output* out);

bool sniffPcx(Bytes b);
bool infoPcx(Bytes b, ImageFileInfo* info);
ImageHandle decodePcx(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodePcx(const EncodeSource& src, const SaveOptions& options, Output* out);

bool sniffTga(Bytes b);
bool infoTga(Bytes b, ImageFileInfo* info);
ImageHandle decodeTga(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodeTga(const EncodeSource& src, const SaveOptions& options, Output* out);

bool sniffSun(Bytes b);
bool infoSun(Bytes b, ImageFileInfo* info);
ImageHandle decodeSun(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodeSun(const EncodeSource& src, const SaveOptions& options, Output* out);

bool sniffPsd(Bytes b);
bool infoPsd(Bytes b, ImageFileInfo* info);
ImageHandle decodePsd(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodePsd(const EncodeSource& src, const SaveOptions& options, Output* out);

// --- Through the libraries ---
bool sniffPng(Bytes b);
bool infoPng(Bytes b, ImageFileInfo* info);
ImageHandle decodePng(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodePng(const EncodeSource& src, const SaveOptions& options, Output* out);

bool sniffJpeg(Bytes b);
bool infoJpeg(Bytes b, ImageFileInfo* info);
ImageHandle decodeJpeg(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodeJpeg(const EncodeSource& src, const SaveOptions& options, Output* out);

bool sniffTiff(Bytes b);
bool infoTiff(Bytes b, ImageFileInfo* info);
ImageHandle decodeTiff(Bytes b, ProgressReporter& progress, int32_t maxSide);
bool encodeTiff(const EncodeSource& src, const SaveOptions& options, Output* out);
// The compression and byte order that write a file like this one back
// (LZW, which we do not write, becomes Deflate).
void tiffOptionsLike(Bytes b, SaveOptions* options);

}  // namespace imagelib::codec
