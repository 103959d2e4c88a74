/*
 * Finds the one unpatched record in an interpreter executable, writes the script's position and an
 * optional canvas size into it, and appends the script with a constant added to each byte.
 * bindRuntime works on a copy and hands it over only after its checks have passed, so a failure
 * leaves *runtime as it was. parseCanvas likewise changes its output only when both sides are
 * valid.
 */
#include "tools/qrnbind/binder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "shell/runtime_binding.h"

namespace qrn::bind {
namespace {

constexpr size_t kRecordSize = 12;

// Shifting fixes the byte order whatever the host uses: 0x12345678 is stored as 78 56 34 12.
void putWord(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The record as the unbound interpreter carries it, little-endian.
Bytes unpatchedRecord() {
  Bytes record(kRecordSize);
  putWord(&record[0], kUnboundScriptOffset);
  putWord(&record[4], kScreenWidthMarker);
  putWord(&record[8], kScreenHeightMarker);
  return record;
}

bool parseSide(const std::string& text, uint32_t* side) {
  // strtoul would accept leading blanks and signs, so anything but digits is refused first.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoul sets errno on overflow but does not clear it on success.
  errno = 0;
  unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  if (errno != 0 || value < 1 || value > kMaxCanvasSide) return false;
  *side = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

bool parseCanvas(const std::string& text, Canvas* canvas) {
  // Splits at the first x; in "800x600x2" the height becomes "600x2", which parseSide refuses.
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  Canvas parsed;
  if (!parseSide(text.substr(0, x), &parsed.width) || !parseSide(text.substr(x + 1), &parsed.height)) return false;
  *canvas = parsed;
  return true;
}

std::vector<size_t> findUnpatchedRecords(const Bytes& exe) {
  const Bytes record = unpatchedRecord();
  std::vector<size_t> found;
  // Tries every offset, aligned or not. Adding on the left avoids the wrap that exe.size() -
  // kRecordSize would give for a file under 12 bytes.
  for (size_t at = 0; at + kRecordSize <= exe.size(); ++at) {
    if (std::equal(record.begin(), record.end(), exe.begin() + at)) found.push_back(at);
  }
  return found;
}

bool bindRuntime(const Bytes& exe, const Bytes& script, const std::optional<Canvas>& canvas, Bytes* runtime,
                 std::string* error) {
  std::vector<size_t> records = findUnpatchedRecords(exe);
  if (records.empty()) {
    *error = "no unpatched runtime record found (already bound, or not the interpreter?)";
    return false;
  }
  if (records.size() > 1) {
    *error = std::to_string(records.size()) + " unpatched runtime records found; cannot tell which one to patch";
    return false;
  }
  // The loader reads the offset as 32 bits, and treats 0x10000000 (like 0)
  // as "not bound": an executable of either length cannot carry a script.
  if (exe.size() >= 0xFFFFFFFFu || exe.size() == kUnboundScriptOffset) {
    *error = "executable of " + std::to_string(exe.size()) + " bytes cannot carry a script";
    return false;
  }

  Bytes bound = exe;
  uint8_t* record = &bound[records.front()];
  // The script begins where the executable ended: 5000 bytes of executable give offset 5000.
  putWord(record, static_cast<uint32_t>(exe.size()));
  if (canvas) {
    putWord(record + 4, canvas->width);
    putWord(record + 8, canvas->height);
  }
  // This may move the buffer, so `record` must not be used from here on.
  bound.reserve(exe.size() + script.size());
  // The sum is cut to a byte and wraps past 255, so subtracting the same constant restores the
  // script.
  for (uint8_t byte : script) bound.push_back(static_cast<uint8_t>(byte + kScrambleOffset));
  *runtime = std::move(bound);
  return true;
}

}  // namespace qrn::bind
