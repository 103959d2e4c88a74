// Pixel operations of the image library.
//
// Every operation takes the image first and returns a new image (the source
// is left untouched) or 0 on failure: a null or malformed image, an argument
// out of range, a pixel format the operation cannot sensibly process, too
// little memory, or a progress callback that asked to stop.
//
// Operations that take a ProgressCallback report one start record carrying
// the step count, one step record per finished output row (per row and pass
// for operations with several passes) and one end record, all on the calling
// thread, even when the work itself is spread over worker threads.
//
// Rows are counted from the top of the picture and columns from the left in
// every coordinate an operation takes or hands back.
//
// Each operation's file states what it computes, how it treats the image
// edges, how it clamps and how it rounds.
#pragma once
#include <cstdint>

#include "imagelib/image.h"

namespace imagelib {

// A rectangle of pixels: left and top inclusive, right and bottom exclusive.
struct ImgRect {
  int32_t left, top, right, bottom;
};

struct ImgPoint {
  int32_t x, y;
};

// Fills count source positions for output row `row` (0 = top) of a warp:
// x[i] and y[i] are the source column and row of output column i, as fixed
// point numbers with 14 fraction bits.  Returns the count it filled.
using CoordinateMapper = int32_t (*)(void* context, int32_t count, int32_t row, int32_t* x,
                                     int32_t* y);
constexpr int32_t kWarpFractionBits = 14;

// Flip directions (may be combined).
constexpr uint32_t kFlipHorizontal = 0x1000000;  // mirror left to right
constexpr uint32_t kFlipVertical = 0x2000000;    // mirror top to bottom

// Dithering modes of ImgConvertColorSpace.
constexpr int32_t kDitherNone = 0;
constexpr int32_t kDitherOrdered = 1;
constexpr int32_t kDitherDiffuse = 2;

// Key colour flag of ImgOverlay: the key is matched against the overlay's
// colours after palette lookup (a COLORREF "palette RGB" value).
constexpr uint32_t kKeyPaletteRgb = 0x02000000;

// Worker threads used by the operations: 0 (the default) means one per
// hardware thread, 1 keeps all work on the calling thread.
void ImgSetThreadCount(int32_t count);
int32_t ImgThreadCount();

// --- Point operations ------------------------------------------------------
ImageHandle ImgInvert(ImageHandle image, uint32_t flags, ProgressCallback progress, int32_t reserved);
ImageHandle ImgGammaCorrect(ImageHandle image, float red, float green, float blue, uint32_t flags,
                            ProgressCallback progress, int32_t reserved);
ImageHandle ImgRemapColors(ImageHandle image, const uint8_t* red, const uint8_t* green,
                           const uint8_t* blue, uint32_t flags, ProgressCallback progress,
                           int32_t reserved);
ImageHandle ImgNormalizeRange(ImageHandle image, int32_t low, int32_t high, uint32_t flags,
                              ProgressCallback progress, int32_t reserved);
ImageHandle ImgNormalize(ImageHandle image, uint32_t flags, ProgressCallback progress, int32_t reserved);
ImageHandle ImgEqualize(ImageHandle image, uint32_t flags, ProgressCallback progress, int32_t reserved);
// record: brightness red, green, blue, contrast red, green, blue (each
// 0..100, 50 = unchanged), three reserved words.
ImageHandle ImgTune(ImageHandle image, const int32_t* record, uint32_t mode, ProgressCallback progress,
                    int32_t reserved);

// --- Convolution family ----------------------------------------------------
ImageHandle ImgBlur(ImageHandle image, int32_t size, uint32_t flags, ProgressCallback progress,
                    int32_t reserved);
ImageHandle ImgAverage(ImageHandle image, int32_t size, uint32_t flags, ProgressCallback progress,
                       int32_t reserved);
ImageHandle ImgGaussianBlur(ImageHandle image, float sigma, uint32_t flags, ProgressCallback progress,
                            int32_t reserved);
ImageHandle ImgSharpen(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback progress,
                       int32_t reserved);
ImageHandle ImgEmboss(ImageHandle image, int32_t depth, uint32_t flags, ProgressCallback progress,
                      int32_t reserved);
ImageHandle ImgEdgeDetect(ImageHandle image, uint32_t flags, ProgressCallback progress, int32_t reserved);
ImageHandle ImgDespeckle(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback progress,
                         int32_t reserved);
// matrix: 25 (or 225) coefficients in row order, top row first.
ImageHandle ImgFilter5x5(ImageHandle image, int32_t divisor, int32_t bias, const int32_t* matrix,
                         uint32_t flags, ProgressCallback progress, int32_t reserved);
ImageHandle ImgFilter15x15(ImageHandle image, int32_t divisor, int32_t bias, const int32_t* matrix,
                           uint32_t flags, ProgressCallback progress, int32_t reserved);

// --- Noise -----------------------------------------------------------------
ImageHandle ImgScatter(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback progress,
                       int32_t reserved);
ImageHandle ImgAddNoise(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback progress,
                        int32_t reserved);

// --- Geometry --------------------------------------------------------------
ImageHandle ImgFlip(ImageHandle image, uint32_t direction);
ImageHandle ImgCrop(ImageHandle image, const ImgRect* rect, int32_t reserved);
// flags: 0 (bilinear) or one of the kInterpolate codes.
ImageHandle ImgRotate(ImageHandle image, float degrees, uint32_t flags, ProgressCallback progress,
                      int32_t reserved);
// direction: 0 horizontal, 1 vertical.
ImageHandle ImgSkew(ImageHandle image, int32_t degrees, int32_t direction, ProgressCallback progress,
                    int32_t reserved);
// interpolation: a kInterpolate code, or 0 for the default.
ImageHandle ImgResample(ImageHandle image, int32_t width, int32_t height, uint32_t interpolation,
                        ProgressCallback progress, int32_t reserved);
ImageHandle ImgWarp(ImageHandle image, void* context, CoordinateMapper mapper, uint32_t interpolation,
                    ProgressCallback progress, int32_t reserved);

// --- Colour ----------------------------------------------------------------
// colours: 2 or 256, the palette size for the MONO and INDEXED targets.
ImageHandle ImgConvertColorSpace(ImageHandle image, int32_t from, int32_t to, int32_t dither,
                                 int32_t colours, int32_t option, int32_t reserved);
// key: a COLORREF (0x00BBGGRR), optionally with kKeyPaletteRgb.
ImageHandle ImgOverlay(ImageHandle image, ImageHandle overlay, uint32_t key, int32_t x, int32_t y);
ImageHandle ImgGetChannel(ImageHandle image, int32_t channel);
ImageHandle ImgReplaceChannel(ImageHandle image, ImageHandle channelImage, int32_t channel);
ImageHandle ImgCombineChannels(ImageHandle first, ImageHandle second, ImageHandle third);

#ifdef _WIN32
// Draws the image into a window (or any device context when window is 0).
// dc, window and palette are HDC, HWND and HPALETTE.  Returns non-zero.
int32_t ImgDrawToWindow(void* dc, void* window, ImageHandle image, void* palette, float zoom,
                        const ImgPoint* origin, int32_t reserved, uint32_t flags);
#endif

}  // namespace imagelib
