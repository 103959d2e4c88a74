// The seam between the portable interpreter and the platform it runs on.
//
// Everything the core needs from Windows goes through this one interface:
// the Win32 shell implements it with the real calls (MessageBoxA, lstrcmpA,
// LoadStringA, GlobalAlloc, CreateFileA, GetAsyncKeyState), and the native
// test host records what it is asked and answers from a script of replies.
// Later subsystems extend it only where the portable core itself must reach
// the platform; window code talks to Win32 directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qrn {

// Message box styles and results, with the Win32 values so the shell can
// pass them through unchanged.
constexpr uint32_t kMbOk = 0x0;
constexpr uint32_t kMbYesNo = 0x4;
constexpr uint32_t kMbIconError = 0x10;
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr uint32_t kMbDefButton2 = 0x100;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// A movable memory block (an HGLOBAL in the Win32 build).
using MemHandle = void*;

// An open file; kNoFile when opening failed.
using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

class Host {
 public:
  virtual ~Host() = default;

  // Message boxes are owned by the main window once it exists.
  virtual int messageBox(const char* text, const char* caption, uint32_t style) = 0;
  // Loads message `id` of the message table; returns its length, 0 if absent.
  virtual int loadMessage(int id, char* buffer, int size) = 0;

  // lstrcmpA and lstrcmpiA: the platform's locale-aware text comparisons.
  virtual int compareText(const char* a, const char* b) = 0;
  virtual int compareTextNoCase(const char* a, const char* b) = 0;
  // CharUpperBuffA and CharLowerBuffA: case conversion in place over
  // `length` bytes by the ANSI code page.  The defaults follow code page 1252.
  virtual void upperCaseBuffer(char* text, size_t length);
  virtual void lowerCaseBuffer(char* text, size_t length);

  // True while Ctrl+Break is held down.
  virtual bool breakKeyDown() = 0;

  // The script has ended (END, the end of the text, an error after its box,
  // Ctrl+Break confirmed): DestroyWindow on the main window, whose
  // WM_DESTROY runs the shutdown release.  Hosts without a window record it.
  virtual void destroyMainWindow() {}
  // The main window's caption as it stands now (USECAPTION changes it);
  // hosts without a window answer with the window title.
  virtual std::string mainWindowCaption();

  // Movable memory: allocation may fail (returns null); lock gives the bytes.
  virtual MemHandle memAlloc(size_t bytes) = 0;  // zero-filled
  virtual MemHandle memRealloc(MemHandle block, size_t bytes) = 0;  // new tail zero-filled
  virtual void* memLock(MemHandle block) = 0;
  virtual void memUnlock(MemHandle block) = 0;
  virtual void memFree(MemHandle block) = 0;

  // Files, read-only, as start-up needs them.
  virtual FileHandle fileOpenRead(const char* path, bool shareWrite) = 0;
  // Moves to `offset` from the start (or from the end when fromEnd);
  // returns the new position or -1.
  virtual int64_t fileSeek(FileHandle file, int64_t offset, bool fromEnd) = 0;
  virtual int32_t fileRead(FileHandle file, void* buffer, uint32_t bytes) = 0;  // -1 on error
  virtual void fileClose(FileHandle file) = 0;
};

namespace detail {
extern Host* currentHost;
}
// The host in use; set once at start-up (or by a test).
inline Host& host() { return *detail::currentHost; }
// Returns the host it replaces (null at first).
Host* setHost(Host* newHost);

}  // namespace qrn
