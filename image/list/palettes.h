// Display palettes of the ImageList's images.
//
// A palette is made once per load and may then be shared: DUPLICATEIMAGE
// and CREATEBITMAP give their new entry the CurrentImage's palette.  Every
// holder therefore owns one reference, and the palette is deleted when the
// last reference goes (releasePalette), so freeing one of several entries
// never leaves the others with a deleted palette.
//
// The palettes themselves come from a backend: GDI logical palettes in the
// Win32 program (installed by the image display), plain colour records in
// memory otherwise.
#pragma once
#include <cstdint>

#include "imagelib/files.h"
#include "imagelib/image.h"

namespace qrn {

using PaletteHandle = void*;  // an HPALETTE in the Win32 program

// SETCOLORPALETTE: BITMAP takes the palette from an indexed file's colour
// table, GENERATE always uses the generated 256-colour palette.
enum PaletteMode : int32_t { kPaletteBitmap = 0, kPaletteGenerate = 1 };

struct PaletteColour {
  uint8_t red, green, blue, flags;
};

struct PaletteBackend {
  // A palette of `count` colours (version 0x300), or null on failure.
  PaletteHandle (*create)(const PaletteColour* colours, int count);
  void (*destroy)(PaletteHandle palette);
  // The colours of a palette: the count, or 0 for an unknown handle.
  int (*read)(PaletteHandle palette, PaletteColour* colours, int capacity);
};
// Replaces the backend; palettes made by the previous one must be gone.
void setPaletteBackend(const PaletteBackend& backend);
const PaletteBackend& paletteBackend();

// The colours CreateImagePalette gives a file, by its bits per pixel and
// the palette mode: 2/16/256 from the colour table, or the generated
// 256-colour palette (GENERATE, or 24 bits and more).  0 when the depth
// yields no palette (2 or 16 bits under BITMAP).
int imagePaletteColours(const imagelib::ImageFileInfo& info, int32_t mode, PaletteColour* out256);
// Entry i of the generated palette: red 32 x (i mod 8), green
// 32 x ((i div 8) mod 8), blue 64 x (i div 64).
PaletteColour generatedPaletteColour(int i);

// A new palette with one reference, or null.
PaletteHandle createCountedPalette(const PaletteColour* colours, int count);
// One more holder of `palette` (null passes through).
PaletteHandle retainPalette(PaletteHandle palette);
// Drops one reference; the palette is destroyed with the last one.
void releasePalette(PaletteHandle palette);
// References held now (0 for null or unknown); for tests and leak checks.
int paletteReferences(PaletteHandle palette);
int livePaletteCount();

}  // namespace qrn
