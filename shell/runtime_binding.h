// The bound-runtime record: three words in initialised data that qrnbind
// patches in the executable file.  The unpatched values are one 12-byte
// pattern, which is how the tool finds the record.
#pragma once
#include <cstdint>

namespace qrn {

struct RuntimeBinding {
  uint32_t scriptOffset;   // where the appended script begins; 0 = interpreter
  uint32_t canvasWidth;    // BackingBitmap width, or the screen-width marker
  uint32_t canvasHeight;   // BackingBitmap height, or the screen-height marker
};

constexpr uint32_t kUnboundScriptOffset = 0x10000000;
constexpr uint32_t kScreenWidthMarker = 0xFADEDAC1;
constexpr uint32_t kScreenHeightMarker = 0xFADEDAC2;

// Added to every byte of a bound script (mod 256) by qrnbind, subtracted when
// loading.  It only keeps the script from being read at a glance.
constexpr uint8_t kScrambleOffset = 0x4D;

extern volatile RuntimeBinding runtimeBinding;

// 0x10000000 is how the interpreter ships; it means "not bound".
void normaliseRuntimeBinding();
inline bool isBoundRuntime() { return runtimeBinding.scriptOffset != 0; }
// The canvas is the screen only when both fields still hold their markers.
bool canvasIsScreenSized();

}  // namespace qrn
