// SHOWHISTOGRAM: the counts and statistics of an image as text files, one
// per colour channel.
#pragma once
#include <cstdint>
#include <string>

#include "interp/commands.h"

namespace qrn {

// The text of one histogram file: the image name as the script gave it,
// height, width, 256, the percentage at the most frequent level, that
// level, the 256 counts, the mean and the deviation, each line ending in
// CR LF; numbers with a fraction as _gcvt writes them with 8 digits.
std::string histogramFileText(const std::string& imageName, int32_t width, int32_t height,
                              const uint32_t* counts);

// "c:\img\scan.bmp" -> "c:\img\scan": up to the last '.', or the whole name.
std::string histogramBaseName(const std::string& imageName);

CommandSet histogramFileCommands();

}  // namespace qrn
