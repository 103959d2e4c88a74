// A host for fuzzing: the script comes from memory, message boxes answer at
// once, memory is capped and the run ends after a budget of commands
// (through Ctrl+Break and its confirmation, as a user would stop it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "interp/host.h"

namespace qrn::fuzzing {

class FuzzHost : public Host {
 public:
  static constexpr long kCommandBudget = 4000;
  static constexpr size_t kMemoryCap = size_t(4) << 20;

  void start(const uint8_t* data, size_t size);
  size_t liveBytes() const { return liveBytes_; }
  bool ended() const { return ended_; }

  int messageBox(const char* text, const char* caption, uint32_t style) override;
  int loadMessage(int id, char* buffer, int size) override;
  int compareText(const char* a, const char* b) override;
  int compareTextNoCase(const char* a, const char* b) override;
  bool breakKeyDown() override { return ++cycles_ > kCommandBudget; }
  void destroyMainWindow() override { ended_ = true; }
  MemHandle memAlloc(size_t bytes) override;
  MemHandle memRealloc(MemHandle block, size_t bytes) override;
  void* memLock(MemHandle block) override;
  void memUnlock(MemHandle) override {}
  void memFree(MemHandle block) override;
  FileHandle fileOpenRead(const char* path, bool shareWrite) override;
  int64_t fileSeek(FileHandle file, int64_t offset, bool fromEnd) override;
  int32_t fileRead(FileHandle file, void* buffer, uint32_t bytes) override;
  void fileClose(FileHandle) override {}

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  long cycles_ = 0;
  bool ended_ = false;
  size_t liveBytes_ = 0;
};

// The fuzz host, made the host with the portable command tables on first
// use.
FuzzHost& installFuzzHost();

// Runs `size` bytes as the script file: load, pre-scan and run it, call
// `afterRun` (may be null) when it ran, then release everything and abort
// when anything is left allocated.
void runFuzzScript(const uint8_t* data, size_t size, void (*afterRun)());

}  // namespace qrn::fuzzing
