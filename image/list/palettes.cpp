/*
 * Picks the display colours for an image and counts the holders of each palette made from such
 * colours. A new palette comes from the current backend and enters a file-wide list with one
 * reference; retaining and releasing adjust that count, and the last release removes the entry and
 * destroys the palette through the backend. A handle that is not in the list, null included, is
 * left alone.
 */
#include "image/list/palettes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qrn {
namespace {

// Without a platform palette the colours are kept in memory, so the rules
// that choose them can be checked natively.
struct MemoryPalette {
  std::vector<PaletteColour> colours;
};

PaletteHandle createMemoryPalette(const PaletteColour* colours, int count) {
  if (count <= 0) return nullptr;
  return new MemoryPalette{std::vector<PaletteColour>(colours, colours + count)};
}

void destroyMemoryPalette(PaletteHandle palette) { delete static_cast<MemoryPalette*>(palette); }

int readMemoryPalette(PaletteHandle palette, PaletteColour* colours, int capacity) {
  if (!palette) return 0;
  const auto& held = static_cast<MemoryPalette*>(palette)->colours;
  int count = std::min(int(held.size()), capacity);
  std::copy(held.begin(), held.begin() + count, colours);
  // The full size is returned even when capacity cut the copy short: 256 held colours read with
  // capacity 16 copy 16 and return 256.
  return int(held.size());
}

PaletteBackend backend = {createMemoryPalette, destroyMemoryPalette, readMemoryPalette};

struct Counted {
  PaletteHandle palette;
  int references;
};
std::vector<Counted> counted;

std::vector<Counted>::iterator findCounted(PaletteHandle palette) {
  return std::find_if(counted.begin(), counted.end(), [palette](const Counted& c) { return c.palette == palette; });
}

int tableColours(const imagelib::ImageFileInfo& info, int count, PaletteColour* out) {
  for (int i = 0; i < count; ++i) out[i] = {info.table[i].red, info.table[i].green, info.table[i].blue, 0};
  return count;
}

}  // namespace

void setPaletteBackend(const PaletteBackend& replacement) { backend = replacement; }
const PaletteBackend& paletteBackend() { return backend; }

PaletteColour generatedPaletteColour(int i) {
  // Entry 100 gives red 32 x 4 = 128, green 32 x (12 mod 8) = 128 and blue 64 x 1 = 64; entry 255
  // gives 224, 224, 192, so indices 0 to 255 fit a byte.
  return {uint8_t(32 * (i % 8)), uint8_t(32 * ((i / 8) % 8)), uint8_t(64 * (i / 64)), 0};
}

int imagePaletteColours(const imagelib::ImageFileInfo& info, int32_t mode, PaletteColour* out256) {
  const int bits = info.bitsPerPixel;
  if (mode != kPaletteGenerate && bits < 24) {
    switch (bits) {
      case 1: return tableColours(info, 2, out256);
      case 4: return tableColours(info, 16, out256);
      case 8: return tableColours(info, 256, out256);
      // Nothing has been written to out256 on this path, so the caller must go by the count.
      default: return 0;
    }
  }
  for (int i = 0; i < 256; ++i) out256[i] = generatedPaletteColour(i);
  return 256;
}

PaletteHandle createCountedPalette(const PaletteColour* colours, int count) {
  PaletteHandle palette = backend.create(colours, count);
  if (palette) counted.push_back({palette, 1});
  return palette;
}

PaletteHandle retainPalette(PaletteHandle palette) {
  auto it = findCounted(palette);
  if (it != counted.end()) ++it->references;
  return palette;
}

void releasePalette(PaletteHandle palette) {
  auto it = findCounted(palette);
  if (it == counted.end()) return;
  if (--it->references > 0) return;
  // The entry goes first and the handle passed in is used afterwards, because erasing invalidates
  // the iterator.
  counted.erase(it);
  backend.destroy(palette);
}

int paletteReferences(PaletteHandle palette) {
  auto it = findCounted(palette);
  return it == counted.end() ? 0 : it->references;
}

int livePaletteCount() { return int(counted.size()); }

}  // namespace qrn
