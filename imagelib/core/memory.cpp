// Movable memory blocks: GlobalAlloc on Windows, so handles can be given to
// the clipboard and to GDI; a sized malloc block natively.
#include "imagelib/image.h"

#ifdef _WIN32
#include <windows.h>

namespace imagelib {
void* memAlloc(size_t bytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes); }
void* memLock(void* handle) { return handle ? GlobalLock(static_cast<HGLOBAL>(handle)) : nullptr; }
void memUnlock(void* handle) {
  if (handle) GlobalUnlock(static_cast<HGLOBAL>(handle));
}
void memFree(void* handle) {
  if (handle) GlobalFree(static_cast<HGLOBAL>(handle));
}
size_t memSize(void* handle) { return handle ? GlobalSize(static_cast<HGLOBAL>(handle)) : 0; }
}  // namespace imagelib

#else
#include <cstdlib>

namespace imagelib {
namespace {
struct BlockHead {
  size_t bytes;
  max_align_t align;
};
BlockHead* head(void* handle) { return static_cast<BlockHead*>(handle); }
}  // namespace

void* memAlloc(size_t bytes) {
  if (bytes > kMaxImageBytes) return nullptr;
  auto* block = static_cast<BlockHead*>(std::calloc(1, sizeof(BlockHead) + bytes));
  if (!block) return nullptr;
  block->bytes = bytes;
  return block;
}
void* memLock(void* handle) { return handle ? static_cast<void*>(head(handle) + 1) : nullptr; }
void memUnlock(void*) {}
void memFree(void* handle) { std::free(handle); }
size_t memSize(void* handle) { return handle ? head(handle)->bytes : 0; }
}  // namespace imagelib
#endif
