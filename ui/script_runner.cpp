#include "ui/script_runner.h"

#include "interp/dispatch.h"

namespace qrn {

void runScript() { runDispatchLoop(); }

void resumeAt(char* labelPosition) {
  scriptCursor = labelPosition;
  runScript();
}

LabelEntry* labelNamedBy(const char* text) {
  if (!text || !isIdentByte(*text)) return nullptr;
  char* saved = scriptCursor;
  // findLabel reads the word at the cursor and nothing after it.
  scriptCursor = const_cast<char*>(text);
  LabelEntry* label = findLabel();
  scriptCursor = saved;
  return label;
}

}  // namespace qrn
