/*
 * Each handler finishes with what it was handed, whether the sender's buffer, the clipboard or the
 * drop handle, before it calls resumeAt, because resumeAt runs the dispatch loop and returns only
 * when that loop does. Copied text and dropped names are stored first, so the resumed script finds
 * them in place; from the clipboard only the label is kept.
 */
#include "ui/received_data.h"


#include <cstring>
#include <new>
#include <string>

#include "ui/script_runner.h"
#include "ui/window_state.h"

namespace qrn {

void receiveCopyData(const COPYDATASTRUCT* data) {
  DWORD size = data->cbData;
  std::unique_ptr<char[]> text(new (std::nothrow) char[size_t(size) + 1]());
  if (!text) return;
  const char* bytes = static_cast<const char*>(data->lpData);
  // Copying stops at the first zero byte or after cbData bytes, and the extra zeroed byte ends the
  // text either way. Five bytes "ab", 0, "cd" give the text "ab" but a length of 6.
  for (DWORD i = 0; bytes && i < size && bytes[i]; ++i) text[i] = bytes[i];
  receivedData.number = uint32_t(data->dwData);
  receivedData.length = size + 1;
  receivedData.text = std::move(text);
  if (LabelEntry* label = labelNamedBy(receivedData.text.get())) resumeAt(label->position);
}

void resumeFromClipboard(HWND window) {
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(window)) return;
  LabelEntry* label = nullptr;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
      // The lookup must come before GlobalUnlock, which ends the use of the text pointer.
      label = labelNamedBy(text);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (label) resumeAt(label->position);
}

namespace {

// Each name at its full length, so no name is cut and no list overflows.
std::string droppedNames(HDROP drop) {
  UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  std::string names;
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFileA(drop, i, nullptr, 0);
    std::string name(length + 1, '\0');
    // The returned count leaves out the terminator, so resize trims it.
    name.resize(DragQueryFileA(drop, i, name.data(), length + 1));
    if (i > 0) names += ' ';
    names += name;
  }
  return names;
}

}  // namespace

void receiveDroppedFiles(HDROP drop) {
  // The drop handle is the receiver's to free, taken or not.
  if (!dropState.enabled) {
    DragFinish(drop);
    return;
  }
  dropState.dropList = droppedNames(drop);
  DragFinish(drop);
  if (dropState.label) resumeAt(dropState.label);
}

}  // namespace qrn
