/*
 * Measures a script file, copies it between two sentinel bytes in one locked memory block, and
 * walks that buffer once before the script runs. measureScript supplies the size that loadScript
 * allocates and fills; prescanScript then moves scriptCursor through the buffer and enters labels
 * as it goes. They share scriptBlock and the global buffer pointers, so the order is measure,
 * load, prescan, and a new load first discards the previous buffer.
 */
#include "shell/script_loader.h"

#include <cstring>

#include "interp/host.h"
#include "interp/script.h"
#include "shell/errors.h"
#include "shell/runtime_binding.h"

namespace qrn {

namespace {

MemHandle scriptBlock = nullptr;
constexpr uint32_t kReadBlockSize = 4096;

// Owns an open file for the length of one function.
class OpenFile {
 public:
  OpenFile(const std::string& path, bool shareWrite) : file_(host().fileOpenRead(path.c_str(), shareWrite)) {}
  ~OpenFile() {
    if (file_ != kNoFile) host().fileClose(file_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool isOpen() const { return file_ != kNoFile; }
  FileHandle get() const { return file_; }

 private:
  FileHandle file_;
};

void descrambleBlock(char* bytes, uint32_t count) {
  // The subtraction wraps modulo 256: a stored 0x10 becomes 0xC3, because 0xC3 + 0x4D is 0x110.
  for (uint32_t i = 0; i < count; ++i) bytes[i] = char(uint8_t(bytes[i]) - kScrambleOffset);
}

bool readScriptBlocks(const std::string& path, uint32_t offset, uint32_t size, bool descramble) {
  OpenFile file(path, false);
  if (!file.isOpen() || host().fileSeek(file.get(), offset, false) < 0) return false;
  char block[kReadBlockSize];
  uint32_t filled = 0;
  for (;;) {
    int32_t got = host().fileRead(file.get(), block, kReadBlockSize);
    if (got <= 0) break;
    // Clamping to the space left keeps the end marker behind the script intact if the file has
    // grown since it was measured. With size 5000 the two blocks contribute 4096 and 904 bytes.
    uint32_t take = uint32_t(got) < size - filled ? uint32_t(got) : size - filled;
    if (descramble) descrambleBlock(block, take);
    std::memcpy(scriptBuffer + 1 + filled, block, take);
    filled += take;
    if (uint32_t(got) < kReadBlockSize || filled == size) break;
  }
  return true;
}

}  // namespace

std::string scriptPathFromCommandLine(const std::string& commandLine) {
  size_t at = commandLine.find(kCommandLineSeparator);
  if (at == std::string::npos) return commandLine;
  // In "a.qrn 2798408 x" the number is found at 6, so the path is the first 5 characters. A number
  // at 0 gives an empty path, which measureScript rejects.
  return commandLine.substr(0, at == 0 ? 0 : at - 1);
}

std::string interpreterTitle(const std::string& commandLine, bool hasArguments) {
  return hasArguments ? "Quarn - " + commandLine : "Quarn - ";
}

bool measureScript(const std::string& path, uint32_t offset, uint32_t* size) {
  if (path.empty() || path.size() >= kScriptPathSize) return false;
  OpenFile file(path, true);
  if (!file.isOpen()) return false;
  int64_t length = host().fileSeek(file.get(), 0, true);
  // The upper limit leaves room for the two sentinel bytes: size + 2 still fits in 32 bits.
  if (length < int64_t(offset) || length - offset > int64_t(UINT32_MAX - 2)) return false;
  *size = uint32_t(length - offset);
  return true;
}

LoadResult loadScript(const std::string& path, uint32_t offset, uint32_t size, bool descramble) {
  releaseScriptBuffer();
  scriptBlock = host().memAlloc(size_t(size) + 2);
  if (!scriptBlock) return LoadResult::kNoMemory;
  scriptBuffer = static_cast<char*>(host().memLock(scriptBlock));
  if (!scriptBuffer) {
    releaseScriptBuffer();
    return LoadResult::kNoMemory;
  }
  scriptBufferSize = size_t(size) + 2;
  scriptBuffer[0] = '\r';
  scriptBuffer[size + 1] = kEndMarker;
  scriptCursor = scriptBuffer;
  if (!readScriptBlocks(path, offset, size, descramble)) {
    releaseScriptBuffer();
    return LoadResult::kNoMemory;
  }
  return LoadResult::kOk;
}

namespace {

bool prescanLiteral() {
  char* text;
  if (readStringLiteral(&text) < 0) return false;
  clearErrorMessage();
  return true;
}

bool prescanLabel() {
  char* name = scriptCursor;
  if (!labelDefinition()) {
    scriptCursor = name + 1;
    return true;
  }
  char* afterColon = scriptCursor;
  // The lookup needs the cursor back on the name. It comes before appendLabel, since afterwards
  // the name would find itself and count as a duplicate.
  scriptCursor = name;
  if (findLabel()) {
    recordError(51, name);
    return false;
  }
  if (!appendLabel()) {
    recordError(44, name);
    return false;
  }
  scriptCursor = afterColon;
  return true;
}

bool prescanStep() {
  // Literals and comments are consumed whole, so a name with a colon inside one is not entered as
  // a label.
  switch (*scriptCursor) {
    case '"': return prescanLiteral();
    case '{': return skipComment();
    default: break;
  }
  if (isIdentifierStart()) return prescanLabel();
  ++scriptCursor;
  return true;
}

}  // namespace

bool prescanScript() {
  scriptCursor = scriptBuffer;
  while (*scriptCursor != kEndMarker) {
    if (!prescanStep()) {
      showPendingError();
      return false;
    }
  }
  scriptCursor = scriptBuffer;
  return true;
}

void releaseScriptBuffer() {
  // The block handle tells whether a buffer exists, so a second call does nothing.
  if (!scriptBlock) return;
  host().memUnlock(scriptBlock);
  host().memFree(scriptBlock);
  scriptBlock = nullptr;
  scriptBuffer = nullptr;
  scriptCursor = nullptr;
  scriptBufferSize = 0;
}

}  // namespace qrn
