// The host interface implemented with the real Win32 calls.
#pragma once
#include "interp/host.h"

namespace qrn {

// Keeps no data members of its own, so state lives in the shell's globals and in the system.
// Blocks and files are owned by the caller, who gives them back through memFree and fileClose.
class Win32Host : public Host {
 public:
  int messageBox(const char* text, const char* caption, uint32_t style) override;
  int loadMessage(int id, char* buffer, int size) override;
  int compareText(const char* a, const char* b) override;
  int compareTextNoCase(const char* a, const char* b) override;
  void upperCaseBuffer(char* text, size_t length) override;
  void lowerCaseBuffer(char* text, size_t length) override;
  bool breakKeyDown() override;
  void destroyMainWindow() override;
  std::string mainWindowCaption() override;
  MemHandle memAlloc(size_t bytes) override;
  // The block may move, so use the returned handle; a null result leaves the old block valid.
  MemHandle memRealloc(MemHandle block, size_t bytes) override;
  void* memLock(MemHandle block) override;
  void memUnlock(MemHandle block) override;
  void memFree(MemHandle block) override;
  FileHandle fileOpenRead(const char* path, bool shareWrite) override;
  // Returns the new position counted from the file's start, or -1 on failure.
  int64_t fileSeek(FileHandle file, int64_t offset, bool fromEnd) override;
  // Returns 0 at end of file and -1 on failure.
  int32_t fileRead(FileHandle file, void* buffer, uint32_t bytes) override;
  void fileClose(FileHandle file) override;
};

}  // namespace qrn
