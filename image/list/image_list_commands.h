// The commands that load, list, name, copy, create and free the images of
// the ImageList, read and set their pixels, and choose how loads build their
// palettes.
#pragma once
#include <cstdint>

#include "imagelib/image.h"
#include "interp/args.h"
#include "interp/commands.h"

namespace qrn {

CommandSet imageListCommands();

// The load-mode keywords of the image commands, FULL = -1 and PREVIEW = -2,
// and the LoadMode a keyword's value stands for.
extern const KeywordEntry kLoadModeKeywords[];
inline int32_t loadModeOfKeyword(int32_t value) { return -value - 1; }

// COUNTBITMAPCOLORS: the library's count of the image's colours, or -1
// when it exceeds what the image can hold, min(2^bits, width x height).
int32_t plausibleColourCount(imagelib::ImageHandle image, int32_t count);

}  // namespace qrn
