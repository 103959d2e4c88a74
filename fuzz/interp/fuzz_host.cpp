/*
 * Runs one script held in memory through the interpreter, on a host that answers from fixed rules
 * instead of a real system. runFuzzScript sets up the host and command tables once per process,
 * points the host at the input, then loads, prescans and runs it. File calls read that input
 * through one shared position. Memory calls keep a count of live bytes, which must be back at zero
 * after the cleanup that ends each run.
 */
#include "fuzz/interp/fuzz_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/runtime_state.h"
#include "interp/script.h"
#include "shell/script_loader.h"

namespace qrn::fuzzing {

namespace {

struct Message {
  int id;
  const char* text;
};
constexpr Message kMessages[] = {
#define QRN_MESSAGE(id, text) {id, text},
#include "shell/messages.inc"
#undef QRN_MESSAGE
};

// Blocks are exactly as large as asked, so the sanitizer sees any read past
// the end.
struct BlockHeader {
  size_t bytes;
  // Raises the header's alignment to the strictest one, so the bytes right after it suit any
  // ordinary type.
  max_align_t align;
};

BlockHeader* header(MemHandle block) { return static_cast<BlockHeader*>(block); }

}  // namespace

// Keeps the pointer without copying, so the data must outlive the run. The live byte count is not
// reset here.
void FuzzHost::start(const uint8_t* data, size_t size) {
  data_ = data;
  size_ = size;
  position_ = 0;
  cycles_ = 0;
  ended_ = false;
}

int FuzzHost::messageBox(const char*, const char*, uint32_t style) {
  // The low four bits of the style select the buttons. Answering at once keeps a script from
  // waiting for a user.
  return (style & 0xF) == kMbYesNo ? kIdYes : kIdOk;
}

int FuzzHost::loadMessage(int id, char* buffer, int size) {
  for (const Message& m : kMessages) {
    if (m.id != id) continue;
    size_t n = std::strlen(m.text);
    // Leaves room for the closing zero: with size 8, a longer text is cut to 7 characters.
    if (n >= size_t(size)) n = size_t(size) - 1;
    std::memcpy(buffer, m.text, n);
    buffer[n] = 0;
    return int(n);
  }
  return 0;
}

int FuzzHost::compareText(const char* a, const char* b) { return std::strcmp(a, b); }

int FuzzHost::compareTextNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = *a >= 'A' && *a <= 'Z' ? *a + 32 : *a, cb = *b >= 'A' && *b <= 'Z' ? *b + 32 : *b;
    if (ca != cb || ca == 0) return ca - cb;
  }
}

MemHandle FuzzHost::memAlloc(size_t bytes) {
  // Subtracting from the cap, not adding to the count, keeps a huge request from wrapping round
  // and passing.
  if (bytes > kMemoryCap - liveBytes_) return nullptr;
  auto* block = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
  if (!block) return nullptr;
  block->bytes = bytes;
  liveBytes_ += bytes;
  return block;
}

MemHandle FuzzHost::memRealloc(MemHandle handle, size_t bytes) {
  size_t had = header(handle)->bytes;
  // The old size is already in the count, so only the growth is tested. On failure the old block
  // stays valid and counted.
  if (bytes > had && bytes - had > kMemoryCap - liveBytes_) return nullptr;
  auto* block = static_cast<BlockHeader*>(std::realloc(handle, sizeof(BlockHeader) + bytes));
  if (!block) return nullptr;
  // realloc leaves the added part undefined; it is cleared to match memAlloc. Growing from 100 to
  // 160 clears bytes 100-159.
  if (bytes > had) std::memset(reinterpret_cast<char*>(block + 1) + had, 0, bytes - had);
  block->bytes = bytes;
  liveBytes_ = liveBytes_ - had + bytes;
  return block;
}

void* FuzzHost::memLock(MemHandle block) { return block ? header(block) + 1 : nullptr; }

void FuzzHost::memFree(MemHandle block) {
  if (!block) return;
  liveBytes_ -= header(block)->bytes;
  std::free(block);
}

FileHandle FuzzHost::fileOpenRead(const char*, bool) {
  position_ = 0;
  return 1;
}

int64_t FuzzHost::fileSeek(FileHandle, int64_t offset, bool fromEnd) {
  int64_t target = fromEnd ? int64_t(size_) + offset : offset;
  // The end itself is a valid target; a refused seek leaves the position where it was.
  if (target < 0 || target > int64_t(size_)) return -1;
  position_ = size_t(target);
  return target;
}

int32_t FuzzHost::fileRead(FileHandle, void* buffer, uint32_t bytes) {
  // position_ never passes size_, so the subtraction cannot wrap; at the end the read returns 0.
  size_t n = size_ - position_ < bytes ? size_ - position_ : bytes;
  if (n) std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  return int32_t(n);
}

FuzzHost& installFuzzHost() {
  static FuzzHost host;
  static bool installed = false;
  if (!installed) {
    setHost(&host);
    std::string problem;
    if (!installCommandTables({}, &problem)) {
      std::fprintf(stderr, "command tables: %s\n", problem.c_str());
      std::abort();
    }
    installed = true;
  }
  return host;
}

void runFuzzScript(const uint8_t* data, size_t size, void (*afterRun)()) {
  FuzzHost& host = installFuzzHost();
  host.start(data, size);
  uint32_t scriptSize = 0;
  if (measureScript("fuzz.qrn", 0, &scriptSize) && loadScript("fuzz.qrn", 0, scriptSize, false) == LoadResult::kOk &&
      prescanScript()) {
    scriptCursor = scriptBuffer;
    runDispatchLoop();
    if (afterRun) afterRun();
  }
  // Cleanup also runs when loading or prescanning failed, so the check below covers those paths
  // too.
  releaseInterpreterState();
  freeLabelTable();
  releaseScriptBuffer();
  if (host.liveBytes() != 0) {
    std::fprintf(stderr, "%zu bytes left allocated\n", host.liveBytes());
    std::abort();
  }
}

}  // namespace qrn::fuzzing
