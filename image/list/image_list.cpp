/*
 * Keeps loaded images in a doubly linked list headed by a static record and lends one entry's
 * image, locked, to the CurrentImage. selectImage drives the usual path: an entry matching name
 * and mode is locked again, otherwise one is appended, filled by loadImageFile and made current.
 * Names and entry records come from the host's allocator and pixels from imagelib's, so each must
 * go back to its own. Because discarding can move contents between records and free the records
 * themselves, freeing paths empty the CurrentImage first, and entry pointers must not be kept
 * across a free. The end holds DIB address arithmetic and the registry behind image numbers.
 */
#include "image/list/image_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "imagelib/files.h"
#include "shell/errors.h"

namespace qrn {

ImageEntry firstImageEntry = {nullptr,   nullptr, nullptr, nullptr, nullptr, imagelib::kColorNone,
                              kLoadFull, nullptr, nullptr, nullptr};
CurrentImage currentImage = {};
int32_t paletteMode = kPaletteBitmap;
int32_t virtualMapping = 0;
unsigned char loadProgressBuffer[kLoadProgressBufferSize];

namespace {

constexpr int kMsgOutOfMemory = 44;
constexpr int kMsgFileNotFound = 49;
constexpr int kMsgUnsupportedFormat = 23;
constexpr int kMsgCreatePaletteFailed = 29;
constexpr int kMsgNoMemoryForImage = 24;

// These no-op defaults let the list call through the seam before a platform is installed, with no
// null test at the calls.
void noWaitCursor(bool) {}
void noCurrentChange() {}
ImageListPlatform platform = {noWaitCursor, noCurrentChange};
ProgressDisplay progressDisplay = nullptr;

// Words 2-8: what an entry holds, as opposed to where it sits in the list.
void clearContents(ImageEntry* entry) {
  // Nothing is released here, so whatever the entry owned must already be freed or handed over.
  // The links and ownBlock stay as they are.
  entry->nameBlock = nullptr;
  entry->name = nullptr;
  entry->image = nullptr;
  entry->palette = nullptr;
  entry->colorSpace = imagelib::kColorNone;
  entry->loadMode = kLoadFull;
  entry->auxBlock = nullptr;
}

// The source keeps its pointers, so both records name the same blocks afterwards. The caller must
// then drop the source record without releasing its contents.
void moveContents(ImageEntry* to, const ImageEntry* from) {
  to->nameBlock = from->nameBlock;
  to->name = from->name;
  to->image = from->image;
  to->palette = from->palette;
  to->colorSpace = from->colorSpace;
  to->loadMode = from->loadMode;
  to->auxBlock = from->auxBlock;
}

void releaseBlock(MemHandle block) {
  if (!block) return;
  // The block has been locked since it was allocated, so that lock is given back before the free.
  host().memUnlock(block);
  host().memFree(block);
}

void releaseContents(ImageEntry* entry) {
  releaseBlock(entry->nameBlock);
  imagelib::imageFree(entry->image);
  if (entry->auxBlock) host().memFree(entry->auxBlock);
  releasePalette(entry->palette);
}

// Releases and unlinks without touching the CurrentImage (which must not
// refer to `entry`, nor to the second entry when `entry` is the first).
void discardEntry(ImageEntry* entry) {
  releaseContents(entry);
  // Having no previous entry is what identifies the static first record. Any other record can
  // simply be unlinked and its block freed.
  if (entry->previous) {
    entry->previous->next = entry->next;
    if (entry->next) entry->next->previous = entry->previous;
    releaseBlock(entry->ownBlock);
    return;
  }
  ImageEntry* second = entry->next;
  if (!second) {
    // Clearing the name is what makes the list count as empty.
    clearContents(entry);
    return;
  }
  // The static record cannot be freed, so it takes over the second entry and the second's block
  // goes instead. With A, B, C, discarding A leaves B's contents in the first record, linked to C,
  // and pointers to B's old record are dead.
  moveContents(entry, second);
  entry->next = second->next;
  if (entry->next) entry->next->previous = entry;
  releaseBlock(second->ownBlock);
}

// The message of a failed open: 49 when the file is missing, else `other`.
void recordOpenFailure(int other) { recordErrorMessage(errno == ENOENT ? kMsgFileNotFound : other); }

imagelib::ImageHandle loadPixels(const char* name, int32_t mode) {
  // Only the full load reports progress; any mode other than kLoadPreview takes that path.
  if (mode == kLoadPreview) return imagelib::ImgLoadPreview(name, 256, 256, 1);
  return imagelib::ImgLoadFile(name, loadProgressCallback, 1, loadProgressBuffer);
}

int32_t colorSpaceFromDepth(imagelib::ImageHandle image) {
  imagelib::ImageView view(image);
  if (!view.valid()) return imagelib::kColorNone;
  if (view.bits() == 8) return view.header().biCompression ? imagelib::kColorRle8 : imagelib::kColorIndexed;
  if (view.bits() == 24) return imagelib::kColorRgb24;
  return imagelib::kColorNone;
}

}  // namespace

// Both function pointers must be set, since they are called without a null test.
void setImageListPlatform(const ImageListPlatform& replacement) { platform = replacement; }
void setLoadProgressDisplay(ProgressDisplay display) { progressDisplay = display; }
void showWaitCursor(bool waiting) { platform.showWaitCursor(waiting); }

int32_t loadProgressCallback(const imagelib::ProgressRecord* record) {
  if (!record) return 1;
  // loadPixels hands loadProgressBuffer to the library, so the record may already be that buffer;
  // copying it onto itself is skipped.
  if (record->phase == imagelib::kProgressStart && static_cast<const void*>(record) != loadProgressBuffer)
    std::memcpy(loadProgressBuffer, record, sizeof *record);
  // The display's return value is ignored, so it cannot alter what the library is told.
  if (progressDisplay) progressDisplay(record);
  return 1;
}

ImageEntry* findImageEntry(const char* name, int32_t mode) {
  // An empty list still has its first record, whose null name must not reach the comparison.
  if (imageListEmpty() || !name) return nullptr;
  for (ImageEntry* e = &firstImageEntry; e; e = e->next)
    if (e->loadMode == mode && host().compareTextNoCase(e->name, name) == 0) return e;
  return nullptr;
}

namespace {

// A locked block holding a copy of `name`; null when out of memory.
MemHandle copyName(const char* name, char** text) {
  size_t length = std::strlen(name);
  // One byte more than the length holds the terminator: "a.bmp" takes 6 bytes.
  MemHandle block = host().memAlloc(length + 1);
  *text = block ? static_cast<char*>(host().memLock(block)) : nullptr;
  // Covers a failed allocation and a failed lock; in the second case the block exists and has to
  // be freed.
  if (!*text) {
    if (block) host().memFree(block);
    return nullptr;
  }
  std::memcpy(*text, name, length + 1);
  return block;
}

}  // namespace

bool renameImageEntry(ImageEntry* entry, const char* name) {
  char* text = nullptr;
  // Copying before the old name is released keeps the entry intact on failure, and allows `name`
  // to be the entry's own text.
  MemHandle block = copyName(name, &text);
  if (!block) return false;
  releaseBlock(entry->nameBlock);
  entry->nameBlock = block;
  entry->name = text;
  return true;
}

ImageEntry* appendImageEntry(const char* name, int32_t mode) {
  char* nameCopy = nullptr;
  MemHandle nameBlock = copyName(name, &nameCopy);
  if (!nameBlock) return nullptr;

  ImageEntry* entry = &firstImageEntry;
  // The first entry of an empty list reuses the static record and needs no block of its own.
  if (!imageListEmpty()) {
    MemHandle own = host().memAlloc(sizeof(ImageEntry));
    entry = own ? static_cast<ImageEntry*>(host().memLock(own)) : nullptr;
    if (!entry) {
      if (own) host().memFree(own);
      releaseBlock(nameBlock);
      return nullptr;
    }
    ImageEntry* last = &firstImageEntry;
    while (last->next) last = last->next;
    *entry = {};
    entry->ownBlock = own;
    entry->previous = last;
    // Linking comes after every allocation has succeeded, so a failure leaves the list untouched.
    last->next = entry;
  }
  clearContents(entry);
  entry->nameBlock = nameBlock;
  entry->name = nameCopy;
  entry->loadMode = mode;
  return entry;
}

void clearCurrentImage() {
  // A non-null header is the sign that the CurrentImage holds a lock. The platform is told even
  // when nothing was current.
  if (currentImage.header) imagelib::memUnlock(currentImage.image);
  currentImage = {};
  platform.currentImageChanged();
}

bool makeCurrent(ImageEntry* entry) {
  // The new image is locked before the old one is let go, so a failed lock returns with the
  // CurrentImage unchanged.
  auto* header = static_cast<imagelib::DibHeader*>(imagelib::memLock(entry->image));
  if (!header) return false;
  if (currentImage.header) imagelib::memUnlock(currentImage.image);
  currentImage = {entry, entry->image, header, entry->palette};
  platform.currentImageChanged();
  return true;
}

bool loadImageFile(ImageEntry* entry, const char* name, int32_t mode) {
  imagelib::ImageFileInfo info = {};
  // recordOpenFailure reads errno, and a stale ENOENT from earlier work would be reported as a
  // missing file. It is cleared again before the pixels are loaded for the same reason.
  errno = 0;
  if (!imagelib::ImgReadFileInfo(name, &info)) {
    recordOpenFailure(kMsgUnsupportedFormat);
    return false;
  }
  PaletteColour colours[256];
  int count = imagePaletteColours(info, paletteMode, colours);
  // A count of zero and a failed creation both end as a null palette and give the same message.
  PaletteHandle palette = count ? createCountedPalette(colours, count) : nullptr;
  if (!palette) {
    recordErrorMessage(kMsgCreatePaletteFailed);
    return false;
  }
  errno = 0;
  imagelib::ImageHandle image = loadPixels(name, mode);
  if (!image) {
    releasePalette(palette);
    recordOpenFailure(kMsgNoMemoryForImage);
    return false;
  }
  // From here the load has succeeded and the old contents can go. If this entry is current, its
  // image must be unlocked before it is freed.
  if (currentImage.entry == entry) clearCurrentImage();
  imagelib::imageFree(entry->image);
  releasePalette(entry->palette);
  entry->image = image;
  // The reference obtained at creation passes to the entry, so no extra one is taken.
  entry->palette = palette;
  entry->colorSpace = info.colorSpace;
  entry->loadMode = mode;
  return makeCurrent(entry);
}

bool selectImage(const char* name, int32_t mode) {
  if (ImageEntry* entry = findImageEntry(name, mode)) {
    if (makeCurrent(entry)) return true;
    imagelib::imageFree(entry->image);
    // loadImageFile frees the entry's image once the new one is loaded, so the freed handle must
    // not stay behind.
    entry->image = nullptr;
    return loadImageFile(entry, name, mode);
  }
  ImageEntry* entry = appendImageEntry(name, mode);
  if (!entry) {
    recordErrorMessage(kMsgOutOfMemory);
    return false;
  }
  if (loadImageFile(entry, name, mode)) return true;
  // The CurrentImage cannot refer to this new entry, because makeCurrent sets it only on success;
  // discarding directly therefore keeps the previous image current.
  discardEntry(entry);
  return false;
}

void freeImageEntry(ImageEntry* entry) {
  // Needed even when another entry is current: discarding the first entry frees the second's
  // record, which the CurrentImage might point to.
  clearCurrentImage();
  discardEntry(entry);
}

// Each pass discards the first record and pulls the next entry into it, until no name is left.
void freeAllImageEntries() {
  clearCurrentImage();
  while (!imageListEmpty()) discardEntry(&firstImageEntry);
}

void freeNamedEntries(const char* name, bool alsoPreview) {
  // The PREVIEW entry is looked up only after this free, since the free may move it to another
  // record.
  if (ImageEntry* full = findImageEntry(name, kLoadFull)) freeImageEntry(full);
  if (!alsoPreview) return;
  if (ImageEntry* preview = findImageEntry(name, kLoadPreview)) freeImageEntry(preview);
}

bool storeProducedImage(const char* name, imagelib::ImageHandle image, int32_t colorSpace, bool alsoPreview) {
  // `name` is used again below, so it must not be the text of an entry freed here.
  freeNamedEntries(name, alsoPreview);
  ImageEntry* entry = appendImageEntry(name, kLoadFull);
  if (!entry) {
    imagelib::imageFree(image);
    return false;
  }
  entry->image = image;
  entry->colorSpace = colorSpace == imagelib::kColorNone ? colorSpaceFromDepth(image) : colorSpace;
  return makeCurrent(entry);
}

void replaceCurrentImage(imagelib::ImageHandle image, bool releasePrevious) {
  ImageEntry* entry = currentImage.entry;
  if (!entry) return;
  // Saved first because clearCurrentImage wipes the handle, and the image has to be unlocked
  // before it is freed. The entry's palette and colour space are kept.
  imagelib::ImageHandle previous = currentImage.image;
  clearCurrentImage();
  if (releasePrevious && previous != image) imagelib::imageFree(previous);
  entry->image = image;
  makeCurrent(entry);
}

uint32_t rowStride(int32_t width, int32_t bits) {
  if (width <= 0 || bits <= 0) return 0;
  // For 10 pixels of 24 bits, (240 + 31) / 32 is 8 words, or 32 bytes. The 64-bit arithmetic lets
  // an oversized row be detected instead of wrapping.
  uint64_t bytes = ((uint64_t(bits) * uint64_t(width) + 31) / 32) * 4;
  return bytes > 0xFFFFFFFFu ? 0 : uint32_t(bytes);
}

uint32_t colorTableSize(const imagelib::DibHeader* header) {
  uint32_t bits = header->biBitCount;
  if (header->biSize == 12) {
    // BITMAPCOREHEADER: the bit count is the word at offset 10.
    uint16_t coreBits;
    // A core header is laid out differently from DibHeader, so biBitCount would read the wrong
    // bytes.
    std::memcpy(&coreBits, reinterpret_cast<const uint8_t*>(header) + 10, sizeof coreBits);
    bits = coreBits;
  } else if (header->biClrUsed) {
    return header->biClrUsed;
  }
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

uint32_t colorEntryBytes(const imagelib::DibHeader* header) { return header->biSize == 12 ? 3 : 4; }

uint8_t* pixelData(imagelib::DibHeader* header) {
  // Bit-field images keep their three masks where a table would be.
  uint32_t masks = (header->biSize == 40 && header->biCompression == imagelib::kCompressBitfields) ? 12 : 0;
  // With a 40-byte header, 8 bits and biClrUsed 0 the pixels start at 40 + 256 x 4 = 1064.
  return reinterpret_cast<uint8_t*>(header) + header->biSize + colorTableSize(header) * colorEntryBytes(header) + masks;
}

uint8_t* pixelAddress(imagelib::DibHeader* header, size_t blockBytes, int32_t row, int32_t column) {
  if (!header || header->biSize != sizeof(imagelib::DibHeader) || header->biHeight <= 0) return nullptr;
  if (header->biCompression == imagelib::kCompressRle8 || header->biCompression == imagelib::kCompressRle4)
    return nullptr;
  if (row < 0 || column < 0 || row >= header->biHeight || column >= header->biWidth) return nullptr;
  uint32_t stride = rowStride(header->biWidth, header->biBitCount);
  if (stride == 0 || header->biBitCount < 8) return nullptr;
  uint8_t* pixels = pixelData(header);
  // Rows are stored bottom up. In a 24-bit image 2 wide and 3 high the stride is 8, so row 0,
  // column 1 is at 2 x 8 + 3 = 19; after a 40-byte header the block must hold 40 + 19 + 3 = 62
  // bytes.
  uint64_t offset = uint64_t(header->biHeight - 1 - row) * stride + uint64_t(column) * (header->biBitCount / 8);
  uint64_t end = uint64_t(pixels - reinterpret_cast<uint8_t*>(header)) + offset + header->biBitCount / 8;
  return end <= blockBytes ? pixels + offset : nullptr;
}

namespace {

// Every image whose number a script was given.  A number is honoured only
// for these and for the images of the list: any other number could make
// the pixel commands read or write memory that is no image.
std::vector<imagelib::ImageHandle>& numberedImages() {
  static std::vector<imagelib::ImageHandle> images;
  return images;
}

size_t registerNumbered(imagelib::ImageHandle image) {
  // Positions must stay fixed: in the native build a number is the index + 1, so moving or
  // removing an element would change numbers already given out.
  auto& images = numberedImages();
  for (size_t i = 0; i < images.size(); ++i)
    if (images[i] == image) return i;
  images.push_back(image);
  return images.size() - 1;
}

}  // namespace

bool imageIsListed(imagelib::ImageHandle image) {
  if (imageListEmpty() || !image) return false;
  for (const ImageEntry* e = &firstImageEntry; e; e = e->next)
    if (e->image == image) return true;
  return false;
}

#if UINTPTR_MAX == 0xFFFFFFFFu
// The number is the handle itself, as extension libraries see it.
int32_t imageNumber(imagelib::ImageHandle image) {
  if (image) registerNumbered(image);
  return int32_t(reinterpret_cast<uintptr_t>(image));
}
imagelib::ImageHandle imageFromNumber(int32_t number) {
  // Going through uint32_t restores the handle's exact bits when the number is negative, as it is
  // for handles above 0x7FFFFFFF.
  auto image = reinterpret_cast<imagelib::ImageHandle>(uintptr_t(uint32_t(number)));
  if (!image) return nullptr;
  const auto& images = numberedImages();
  bool issued = std::find(images.begin(), images.end(), image) != images.end();
  return issued || imageIsListed(image) ? image : nullptr;
}
#else
// Handles are wider than a number: the number is the registry's index + 1.
int32_t imageNumber(imagelib::ImageHandle image) { return image ? int32_t(registerNumbered(image) + 1) : 0; }
imagelib::ImageHandle imageFromNumber(int32_t number) {
  const auto& images = numberedImages();
  // Number 1 is the first element; 0, negatives and numbers past the end give null.
  return number > 0 && size_t(number) <= images.size() ? images[size_t(number) - 1] : nullptr;
}
#endif

}  // namespace qrn
