/*
 * Bridges the image list and the window procedure to GDI through callbacks. Installing registers
 * the function tables and hooks, and from then on control arrives through them, with palette
 * handles crossing as untyped pointers that are cast back to HPALETTE here. The shared state is
 * displayPalette, which borrows the current image's palette and is cleared when that palette is
 * destroyed.
 */
#include "image/display/display_setup.h"

#include <windows.h>

#include <vector>

#include "draw/draw_surfaces.h"
#include "draw/drawing_commands.h"
#include "image/display/bitmap_windows.h"
#include "image/list/image_list.h"
#include "ui/event_hooks.h"

namespace qrn {
namespace {

constexpr WORD kPaletteVersion = 0x300;

PaletteHandle createGdiPalette(const PaletteColour* colours, int count) {
  if (count <= 0 || count > 256) return nullptr;
  // LOGPALETTE already contains one entry, so the block has room for one more than count;
  // palNumEntries tells GDI how many to read.
  std::vector<unsigned char> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(count));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = kPaletteVersion;
  palette->palNumEntries = WORD(count);
  for (int i = 0; i < count; ++i)
    palette->palPalEntry[i] = {colours[i].red, colours[i].green, colours[i].blue, colours[i].flags};
  return CreatePalette(palette);
}

// The drawing contexts may still hold the palette (they realise the current
// image's palette while the script runs): it must leave them to be deleted.
void destroyGdiPalette(PaletteHandle handle) {
  auto* palette = static_cast<HPALETTE>(handle);
  auto* standard = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  for (HDC dc : {drawSurfaces.windowDC, drawSurfaces.backingDC})
    if (dc && GetCurrentObject(dc, OBJ_PAL) == palette) SelectPalette(dc, standard, FALSE);
  // Cleared before the deletion so that displayPalette does not keep a dead handle.
  if (displayPalette == palette) displayPalette = nullptr;
  DeleteObject(palette);
}

int readGdiPalette(PaletteHandle palette, PaletteColour* colours, int capacity) {
  PALETTEENTRY entries[256];
  UINT count = GetPaletteEntries(static_cast<HPALETTE>(palette), 0, 256, entries);
  // Copying stops at capacity, but the result is the number GDI returned: 256 entries with
  // capacity 16 fill 16 colours and return 256.
  for (UINT i = 0; i < count && int(i) < capacity; ++i)
    colours[i] = {entries[i].peRed, entries[i].peGreen, entries[i].peBlue, entries[i].peFlags};
  return int(count);
}

void showWaitCursorNow(bool waiting) { SetCursor(LoadCursorA(nullptr, waiting ? IDC_WAIT : IDC_ARROW)); }

void takeCurrentPalette() { displayPalette = static_cast<HPALETTE>(currentImage.palette); }

// USEBRUSHPATTERN's bitmap: the named image, loaded when the list lacks it.
const BITMAPINFO* patternBitmap(const char* name) {
  // The returned header belongs to the current image, so the caller borrows it and must not free
  // it.
  if (!selectImage(name, kLoadFull)) return nullptr;
  return reinterpret_cast<const BITMAPINFO*>(currentImage.header);
}

}  // namespace

void installImageDisplay() {
  setPaletteBackend({createGdiPalette, destroyGdiPalette, readGdiPalette});
  setImageListPlatform({showWaitCursorNow, takeCurrentPalette});
  setPatternBitmapSource(patternBitmap);
  eventHooks.scrollBitmapWindow = bitmapWindowPaint;
  eventHooks.resolveBitmapWindowClick = bitmapWindowClick;
}

}  // namespace qrn
