// SAVEBITMAP, SAVEBITMAPCHANNEL and SAVETIFCOMPRESSMODE: writing the current
// image, or an image known by number, to a file in the format its name's
// extension selects.
#pragma once
#include "imagelib/image.h"
#include "interp/commands.h"

namespace qrn {

CommandSet saveCommands();

// Passed to ImgSaveSetProgress: hands a fresh copy of the library's phase
// and step count to the image operations' progress callback and returns
// its answer.
int32_t saveProgressCallback(const imagelib::ProgressRecord* record);

// The TIFF compression every TIFF save uses (SAVETIFCOMPRESSMODE).
extern int32_t tiffCompression;

}  // namespace qrn
