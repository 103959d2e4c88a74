// Where the channels of a channel operation live in a pixel.  Channel
// numbers: RGB formats 0 red, 1 green, 2 blue, 3 the fourth byte of RGB32
// (alpha); CMYK 0 cyan, 1 magenta, 2 yellow, 3 black; CIELAB 0 L, 1 a, 2 b.
#pragma once
#include <cstdint>

#include "../common/pixel_format.h"

namespace imagelib::ops {

// Sample position of a channel in an interleaved kind, -1 if it has none.
inline int32_t channelSample(Kind kind, int32_t channel) {
  if (channel < 0 || channel > 3) return -1;
  switch (kind) {
    case Kind::Rgb24:
    case Kind::Rgb48: return channel == 3 ? -1 : (kind == Kind::Rgb24 ? 2 - channel : channel);
    case Kind::Rgb32: return channel == 3 ? 3 : 2 - channel;
    case Kind::Cmyk: return channel;
    case Kind::Lab: return channel == 3 ? -1 : channel;
    default: return -1;
  }
}

}  // namespace imagelib::ops
