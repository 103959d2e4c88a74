// A host for native tests: records every message box and answers from a
// queue of replies, keeps the message table compiled in, and can make the
// n-th allocation fail so out-of-memory paths are exercised.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "interp/host.h"

namespace qrn::testing {

struct RecordedBox {
  std::string text;
  std::string caption;
  uint32_t style;
};

class TestHost : public Host {
 public:
  TestHost();
  ~TestHost() override;

  std::vector<RecordedBox> boxes;
  std::deque<int> replies;   // answers to boxes, kIdOk when empty
  bool breakDown = false;
  bool mainWindowDestroyed = false;  // the script ended
  // Allocations left before every further one fails; negative: never fail.
  long allocationsBeforeFailure = -1;

  int messageBox(const char* text, const char* caption, uint32_t style) override;
  int loadMessage(int id, char* buffer, int size) override;
  int compareText(const char* a, const char* b) override;
  int compareTextNoCase(const char* a, const char* b) override;
  bool breakKeyDown() override { return breakDown; }
  void destroyMainWindow() override { mainWindowDestroyed = true; }
  MemHandle memAlloc(size_t bytes) override;
  MemHandle memRealloc(MemHandle block, size_t bytes) override;
  void* memLock(MemHandle block) override;
  void memUnlock(MemHandle) override {}
  void memFree(MemHandle block) override;
  FileHandle fileOpenRead(const char* path, bool shareWrite) override;
  int64_t fileSeek(FileHandle file, int64_t offset, bool fromEnd) override;
  int32_t fileRead(FileHandle file, void* buffer, uint32_t bytes) override;
  void fileClose(FileHandle file) override;

 private:
  Host* previous_;
  bool allocationAllowed();
};

// The text of message `id` of the message table.
std::string messageText(int id);

}  // namespace qrn::testing
