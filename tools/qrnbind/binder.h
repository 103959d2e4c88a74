// Making a bound runtime: the interpreter's executable with a script
// appended (scrambled) and its RuntimeBinding record patched to point at it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrn::bind {

using Bytes = std::vector<uint8_t>;

struct Canvas {
  uint32_t width;
  uint32_t height;
};

// "WxH" with both sides from 1 to kMaxCanvasSide.
constexpr uint32_t kMaxCanvasSide = 65535;
bool parseCanvas(const std::string& text, Canvas* canvas);

// Every offset at which the unpatched 12-byte record occurs in `exe`.
std::vector<size_t> findUnpatchedRecords(const Bytes& exe);

// The bound runtime made from `exe` and `script`: a copy of exe whose one
// unpatched record gets scriptOffset = exe.size() (and the canvas size when
// given; otherwise the screen markers stay), followed by the scrambled
// script.  False with *error when exe does not hold exactly one record.
bool bindRuntime(const Bytes& exe, const Bytes& script, const std::optional<Canvas>& canvas, Bytes* runtime,
                 std::string* error);

}  // namespace qrn::bind
