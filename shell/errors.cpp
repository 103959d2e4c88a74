#include "shell/errors.h"

#include "interp/host.h"
#include "interp/script.h"
#include "shell/window_title.h"

namespace qrn {

ErrorState errorState = {nullptr, nullptr};
char messageBuffer[kMessageBufferSize];

std::string& windowTitle() {
  static std::string title;
  return title;
}

const char* loadMessage(int id) {
  if (host().loadMessage(id, messageBuffer, int(kMessageBufferSize)) <= 0) messageBuffer[0] = 0;
  return messageBuffer;
}

void recordError(int id, char* position) {
  errorState.message = loadMessage(id);
  errorState.position = position;
}

void recordErrorMessage(int id) { errorState.message = loadMessage(id); }

void clearErrorMessage() { errorState.message = nullptr; }

namespace {

// Turns closed literal ends back into quotes from `from` towards the line end
// and cuts the line there; returns nothing, the zero byte ends the body.
void restoreAndCutLineForward(char* from) {
  char* p = from;
  while (!isLineEndByte(*p)) {
    if (*p == 0) *p = '"';
    ++p;
  }
  *p = 0;
}

// Walks back to the line start, restoring quotes; the ScriptBuffer starts
// with a carriage return, so the walk always stops.
char* restoreBackToLineStart(char* from) {
  char* p = from;
  while (p > scriptBuffer && !isLineEndByte(p[-1])) {
    --p;
    if (*p == 0) *p = '"';
  }
  return p;
}

}  // namespace

void showPendingError() {
  const char* caption = errorState.message ? errorState.message : "";
  char* at = errorState.position;
  if (!at) {
    host().messageBox("", caption, kMbIconError);
    return;
  }
  if (*at == 0) {
    *at = '"';
  } else if (isLineEndByte(*at)) {
    *at = 0;
    host().messageBox(at, caption, kMbIconError);
    return;
  }
  restoreAndCutLineForward(at);
  char* lineStart = restoreBackToLineStart(at);
  host().messageBox(lineStart, caption, kMbIconError);
}

void plainErrorBox(const char* text) { host().messageBox(text, windowTitle().c_str(), kMbIconError); }

bool confirmEnd() {
  return host().messageBox("Are you sure you want to end this Windows application?", windowTitle().c_str(),
                           kMbYesNo | kMbIconWarning | kMbDefButton2) == kIdYes;
}

}  // namespace qrn
