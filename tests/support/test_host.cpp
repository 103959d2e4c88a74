/*
 * Implements the Host interface with POSIX file calls and the C heap. Constructing a TestHost
 * makes it the current host and destroying it puts the previous one back, so nested hosts must end
 * in reverse order. Boxes are recorded and answered from a queue, while allocations first pass a
 * countdown that can force them to fail.
 */
#include "tests/support/test_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace qrn::testing {

namespace {

const std::map<int, std::string>& messageTable() {
  static const std::map<int, std::string> table = {
#define QRN_MESSAGE(id, text) {id, text},
#include "shell/messages.inc"
#undef QRN_MESSAGE
  };
  return table;
}

// Header in front of each allocation: memRealloc needs the old size, and the align member keeps
// the payload behind it aligned for standard types.
struct Block {
  size_t bytes;
  max_align_t align;
};

}  // namespace

std::string messageText(int id) {
  auto it = messageTable().find(id);
  return it == messageTable().end() ? std::string() : it->second;
}

TestHost::TestHost() : previous_(setHost(this)) {}
TestHost::~TestHost() { setHost(previous_); }

int TestHost::messageBox(const char* text, const char* caption, uint32_t style) {
  boxes.push_back({text, caption, style});
  if (replies.empty()) return kIdOk;
  int reply = replies.front();
  replies.pop_front();
  return reply;
}

// Copies at most size - 1 characters and adds a zero: a 10-character message in a buffer of 4
// yields 3. An unknown id gives an empty string and 0.
int TestHost::loadMessage(int id, char* buffer, int size) {
  std::string text = messageText(id);
  if (size <= 0) return 0;
  size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return int(n);
}

// Stand-ins with the same sign as the platform's for the texts tests use.
int TestHost::compareText(const char* a, const char* b) { return std::strcmp(a, b); }
int TestHost::compareTextNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// Starting from 2, two requests pass and later ones fail, because the count stays at 0. memAlloc
// and memRealloc draw on the same count.
bool TestHost::allocationAllowed() {
  if (allocationsBeforeFailure < 0) return true;
  if (allocationsBeforeFailure == 0) return false;
  --allocationsBeforeFailure;
  return true;
}

MemHandle TestHost::memAlloc(size_t bytes) {
  if (!allocationAllowed()) return nullptr;
  auto* block = static_cast<Block*>(std::calloc(1, sizeof(Block) + bytes));
  if (block) block->bytes = bytes;
  return block;
}

MemHandle TestHost::memRealloc(MemHandle handle, size_t bytes) {
  if (!allocationAllowed()) return nullptr;
  auto* old = static_cast<Block*>(handle);
  auto* block = static_cast<Block*>(std::realloc(old, sizeof(Block) + bytes));
  if (!block) return nullptr;
  size_t had = block->bytes;
  // realloc leaves the added tail undefined, so growing from 10 to 20 bytes clears bytes 10 to 19.
  if (bytes > had) std::memset(reinterpret_cast<char*>(block + 1) + had, 0, bytes - had);
  block->bytes = bytes;
  return block;
}

void* TestHost::memLock(MemHandle handle) { return handle ? static_cast<Block*>(handle) + 1 : nullptr; }
void TestHost::memFree(MemHandle handle) { std::free(handle); }

FileHandle TestHost::fileOpenRead(const char* path, bool) {
#ifdef O_BINARY
  // Text mode would translate line ends and upset byte offsets.
  int fd = ::open(path, O_RDONLY | O_BINARY);
#else
  int fd = ::open(path, O_RDONLY);
#endif
  return fd < 0 ? kNoFile : FileHandle(fd);
}

int64_t TestHost::fileSeek(FileHandle file, int64_t offset, bool fromEnd) {
  return ::lseek(int(file), off_t(offset), fromEnd ? SEEK_END : SEEK_SET);
}

int32_t TestHost::fileRead(FileHandle file, void* buffer, uint32_t bytes) {
  return int32_t(::read(int(file), buffer, bytes));
}

void TestHost::fileClose(FileHandle file) { ::close(int(file)); }

}  // namespace qrn::testing
