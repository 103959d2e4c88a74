// The ImageList: every image a script has in memory, each known by its name
// (for a loaded file, the path as the script wrote it) and its load mode,
// and the CurrentImage that processing and saving work on.
//
// The list is doubly linked.  Its first entry is a static record that is
// never freed; the list is empty while that record has no name.  Further
// entries live in movable, zero-filled blocks locked for their whole life.
// Names compare case-insensitively; the same name may exist once FULL and
// once PREVIEW, and a search finds the entry nearest the start.
//
// Ownership: an entry owns its name block, its image, its auxiliary block
// and one reference to its palette (palettes.h).  The CurrentImage borrows
// all of them from its entry and holds the single lock on the image that
// gives the header pointer; freeing any entry empties the CurrentImage.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/list/palettes.h"
#include "imagelib/image.h"
#include "interp/host.h"

namespace qrn {

enum LoadMode : int32_t { kLoadFull = 0, kLoadPreview = 1 };

// Ten 32-bit words in the Win32 build, in this order: extension libraries
// receive the first entry's words as they stand.
struct ImageEntry {
  MemHandle ownBlock;           // 1: this entry's block; 0 for the first entry
  MemHandle nameBlock;          // 2
  char* name;                   // 3: the name block, locked for the entry's life
  imagelib::ImageHandle image;  // 4: 0 when none
  PaletteHandle palette;        // 5: display palette, 0 when none
  int32_t colorSpace;           // 6: ColorSpaceCode, -1 when not set
  int32_t loadMode;             // 7: LoadMode
  MemHandle auxBlock;           // 8: released with the entry when non-zero
  ImageEntry* next;             // 9
  ImageEntry* previous;         // 10: none for the first entry
};

#if defined(_WIN32) && UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ImageEntry) == 40, "ImageEntry is ten 32-bit words");
static_assert(offsetof(ImageEntry, image) == 12 && offsetof(ImageEntry, palette) == 16 &&
                  offsetof(ImageEntry, colorSpace) == 20 && offsetof(ImageEntry, loadMode) == 24 &&
                  offsetof(ImageEntry, auxBlock) == 28 && offsetof(ImageEntry, next) == 32 &&
                  offsetof(ImageEntry, previous) == 36,
              "ImageEntry word order");
#endif

extern ImageEntry firstImageEntry;

inline bool imageListEmpty() { return firstImageEntry.name == nullptr; }

struct CurrentImage {
  ImageEntry* entry;  // null before any image is selected
  imagelib::ImageHandle image;
  imagelib::DibHeader* header;  // the locked image; null when none
  PaletteHandle palette;
};

extern CurrentImage currentImage;

// SETCOLORPALETTE (PaletteMode, palettes.h), read by every load.
extern int32_t paletteMode;
// VIRTUALMAPBITMAPS: stored for scripts that set it; loading is the same
// either way.
extern int32_t virtualMapping;

// --- Operations ------------------------------------------------------------
// The entry of that name and mode, or null.  The CurrentImage is unchanged.
ImageEntry* findImageEntry(const char* name, int32_t mode);
// A new entry at the end (or the first entry itself when the list is
// empty) with a copy of the name, colour space -1 and the given mode; null
// when out of memory.
ImageEntry* appendImageEntry(const char* name, int32_t mode);
// Gives the entry a copy of `name`; false (entry unchanged) when out of
// memory.
bool renameImageEntry(ImageEntry* entry, const char* name);
// Makes the named image current, loading its file into a new entry when
// the list holds none.  False with the message in the ErrorState.
bool selectImage(const char* name, int32_t mode);
// Fills `entry` from the file `name` and makes it current.  False, with
// message 49, 23, 29 or 24 recorded, leaves the list and the CurrentImage
// as they were; an entry appended for this load is removed again.
bool loadImageFile(ImageEntry* entry, const char* name, int32_t mode);
// Releases the entry's blocks, image and palette reference and unlinks it
// (the first entry takes over the second's contents).  Empties the
// CurrentImage.
void freeImageEntry(ImageEntry* entry);
// FREEBITMAPALL and shutdown.
void freeAllImageEntries();
// Whether an entry of the list holds `image`.
bool imageIsListed(imagelib::ImageHandle image);
// Frees the FULL entry of `name`, and the PREVIEW entry too when asked.
void freeNamedEntries(const char* name, bool alsoPreview);

// Makes `entry` current: its image, its palette and the header pointer.
// False (CurrentImage empty) when its image cannot be locked.
bool makeCurrent(ImageEntry* entry);
void clearCurrentImage();

// Producers of new images (raw import, clipboard, scanner, rectangle
// reads): frees the entries of that name (FULL, and PREVIEW too when
// asked), appends a FULL entry holding `image` (ownership passes to the
// list) with the colour space given, or taken from the depth when
// kColorNone (8 bits: 2, or 18 when compressed; 24 bits: 0), and makes it
// current.  False, with the image released, when out of memory.
bool storeProducedImage(const char* name, imagelib::ImageHandle image, int32_t colorSpace, bool alsoPreview);
// Image operations: `image` becomes the image of the current entry and the
// current image, the header pointer is renewed from it, and the previous
// image is released when `releasePrevious` (never when the two are the same
// block).  Nothing happens without a current entry.
void replaceCurrentImage(imagelib::ImageHandle image, bool releasePrevious);

// --- Pixel geometry of packed DIBs ------------------------------------------
// ((bits x width + 31) div 32) x 4, 0 when that does not fit 32 bits.
uint32_t rowStride(int32_t width, int32_t bits);
// Entries of the colour table: for a 12-byte core header from its bit
// count, else biClrUsed when non-zero, else 2 / 16 / 256 for 1 / 4 / 8 bits.
uint32_t colorTableSize(const imagelib::DibHeader* header);
// Bytes of one colour-table entry: 3 for a core header, else 4.
uint32_t colorEntryBytes(const imagelib::DibHeader* header);
// The first pixel byte after header and colour table.
uint8_t* pixelData(imagelib::DibHeader* header);

// The first byte of pixel (row from the top, column from the left), or null
// when the point lies outside the image, the image is run-length encoded or
// has fewer than 8 bits per pixel, or the block of `blockBytes` does not
// hold that pixel.
uint8_t* pixelAddress(imagelib::DibHeader* header, size_t blockBytes, int32_t row, int32_t column);

// --- Images known by number --------------------------------------------------
// Commands that produce an image write its number into a variable; a few
// take such a number back.  In the Win32 program the number is the handle
// itself; natively handles are wider than a number and are registered.
// Every image numbered here is remembered, so numbers can be checked.
int32_t imageNumber(imagelib::ImageHandle image);
// The image of a number given out by imageNumber or of an image of the
// list; null for 0 and for any other number.
imagelib::ImageHandle imageFromNumber(int32_t number);

// --- Load progress -----------------------------------------------------------
// Passed to ImgLoadFile for FULL loads: copies the library's record into
// the program's 1200-byte progress buffer at the start and hands every
// record to the display installed by setLoadProgressDisplay (none until the
// progress bar exists).  Always returns 1.
int32_t loadProgressCallback(const imagelib::ProgressRecord* record);
constexpr size_t kLoadProgressBufferSize = 1200;
extern unsigned char loadProgressBuffer[kLoadProgressBufferSize];
using ProgressDisplay = int32_t (*)(const imagelib::ProgressRecord* record);
void setLoadProgressDisplay(ProgressDisplay display);

// --- Platform seam -------------------------------------------------------------
// What the list needs from the platform besides memory: the Win32 display
// installs the wait cursor and hears when the current image changes (to
// realise its palette); natively both do nothing.
struct ImageListPlatform {
  void (*showWaitCursor)(bool waiting);
  void (*currentImageChanged)();
};
void setImageListPlatform(const ImageListPlatform& platform);
// The wait cursor (true) or the arrow again (false), through the seam.
void showWaitCursor(bool waiting);

}  // namespace qrn
