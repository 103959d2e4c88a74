/*
 * Answers the interpreter's host calls with the ANSI Win32 functions and holds the three globals
 * the shell shares: the instance, the main window and the script path. The text and file calls
 * pass straight through, with Win32 failure values turned into the host's own. Calls that depend
 * on the window test mainWindow first or pass it as the owner, so they also work before it exists.
 */
#include "shell/win32_host.h"

#include "shell/win32_app.h"

namespace qrn {

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
std::string scriptPath;

// With mainWindow still null the box simply has no owner; afterwards it is modal to the main
// window.
int Win32Host::messageBox(const char* text, const char* caption, uint32_t style) {
  return MessageBoxA(mainWindow, text, caption, style);
}

// Returns the number of characters copied, 0 when the string table has no such id; longer texts
// are cut to fit size, terminator included.
int Win32Host::loadMessage(int id, char* buffer, int size) { return LoadStringA(appInstance, id, buffer, size); }

// Orders by the user's locale, not by byte value, so results can differ from strcmp.
int Win32Host::compareText(const char* a, const char* b) { return lstrcmpA(a, b); }
int Win32Host::compareTextNoCase(const char* a, const char* b) { return lstrcmpiA(a, b); }
void Win32Host::upperCaseBuffer(char* text, size_t length) { CharUpperBuffA(text, DWORD(length)); }
void Win32Host::lowerCaseBuffer(char* text, size_t length) { CharLowerBuffA(text, DWORD(length)); }

// The dispatch loop asks before every command.  Asking the window system
// costs a round trip to its server under Wine (and a kernel call on
// Windows), so the key is looked at once per tick of the system clock;
// a key held down is still seen within a few milliseconds.
bool Win32Host::breakKeyDown() {
  static DWORD lastLook = 0;
  static bool lastAnswer = false;
  DWORD now = GetTickCount();
  if (now != lastLook) {
    lastLook = now;
    // The high bit says the key is down now; the low bit, a press since an earlier call, is masked
    // out.
    lastAnswer = (GetAsyncKeyState(VK_CANCEL) & 0x8000) != 0;
  }
  return lastAnswer;
}

std::string Win32Host::mainWindowCaption() {
  if (!mainWindow) return Host::mainWindowCaption();
  // The empty start value is what the caller gets if the title cannot be read; longer titles are
  // cut to 255 characters.
  char caption[256] = "";
  GetWindowTextA(mainWindow, caption, sizeof caption);
  return caption;
}

void Win32Host::destroyMainWindow() {
  if (mainWindow) DestroyWindow(mainWindow);
}

MemHandle Win32Host::memAlloc(size_t bytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes); }

MemHandle Win32Host::memRealloc(MemHandle block, size_t bytes) {
  return GlobalReAlloc(static_cast<HGLOBAL>(block), bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
}

void* Win32Host::memLock(MemHandle block) { return GlobalLock(static_cast<HGLOBAL>(block)); }
void Win32Host::memUnlock(MemHandle block) { GlobalUnlock(static_cast<HGLOBAL>(block)); }
void Win32Host::memFree(MemHandle block) { GlobalFree(static_cast<HGLOBAL>(block)); }

FileHandle Win32Host::fileOpenRead(const char* path, bool shareWrite) {
  DWORD share = FILE_SHARE_READ | (shareWrite ? FILE_SHARE_WRITE : 0);
  HANDLE file = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileA signals failure with INVALID_HANDLE_VALUE, not null, so it is mapped to the host's
  // kNoFile here.
  return file == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(file);
}

int64_t Win32Host::fileSeek(FileHandle file, int64_t offset, bool fromEnd) {
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(reinterpret_cast<HANDLE>(file), distance, &position, fromEnd ? FILE_END : FILE_BEGIN))
    return -1;
  return position.QuadPart;
}

int32_t Win32Host::fileRead(FileHandle file, void* buffer, uint32_t bytes) {
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, bytes, &got, nullptr)) return -1;
  return int32_t(got);
}

void Win32Host::fileClose(FileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

}  // namespace qrn
