#include "interp/dispatch.h"

#include "interp/args.h"
#include "interp/commands.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

bool timedWaitArmed = false;
char* commandStart = nullptr;

namespace {

void noDrawing() {}
DrawingHooks drawingHooks = {noDrawing, noDrawing};

// User commands registered by REGISTERUSERCOMMAND and extension libraries
// are tried here, after the special table and before the main table.  None
// can be registered yet, so nothing matches.
bool runUserCommandIfRegistered() { return false; }

enum class Cycle { kNext, kLeave, kEnd, kError };

Cycle nextOrError(bool ok) { return ok ? Cycle::kNext : Cycle::kError; }

// A handler that failed without a message of its own reports "Syntax
// error." at its keyword.
void reportAtKeyword(char* keyword) {
  if (errorPending()) {
    errorState.position = keyword;
  } else {
    recordError(69, keyword);
  }
}

Cycle runSpecial(const CommandRow& row, char* keyword) {
  passIdentifier();
  if (!row.handler()) {
    if (!errorPending()) recordError(69, keyword);
    return Cycle::kError;
  }
  return (row.facts & kLeavesLoop) ? Cycle::kLeave : Cycle::kNext;
}

Cycle runMain(const CommandRow& row, char* keyword) {
  passIdentifier();
  if (!parseArguments(row.descriptor)) return Cycle::kError;
  if (safeCommandMode && (row.facts & kOutsideEffects)) return Cycle::kNext;
  if (!row.handler()) {
    reportAtKeyword(keyword);
    return Cycle::kError;
  }
  return Cycle::kNext;
}

// One command at the cursor.
Cycle runOneCycle() {
  if (host().breakKeyDown() && confirmEnd()) return Cycle::kEnd;
  if (!skipBlanksAndComments()) return Cycle::kError;
  char* start = scriptCursor;
  // A label definition begins a line; most commands are indented or follow
  // another, so the cheap test comes first.
  if (isLineEndByte(start[-1]) && labelDefinition()) return Cycle::kNext;
  scriptCursor = start;
  if (*start == kEndMarker) return Cycle::kEnd;
  commandStart = start;
  // Every command starts with no message pending and the error position at
  // its first byte: a failure that records no message is reported as
  // "Syntax error." at the keyword, and one that records no position (the
  // guarded operators) at the start of the statement.
  clearErrorMessage();
  errorState.position = start;
  KeywordHit hit = lookupKeyword(start);
  switch (hit.kind) {
    case KeywordHit::kEnd: return Cycle::kEnd;
    case KeywordHit::kSpecial: return runSpecial(*hit.row, start);
    default: break;
  }
  if (runUserCommandIfRegistered()) return Cycle::kNext;
  if (hit.kind == KeywordHit::kMain) return runMain(*hit.row, start);
  return nextOrError(runAssignment());
}

void endScript() {
  drawingHooks.endDrawing();
  host().destroyMainWindow();
}

}  // namespace

void setDrawingHooks(const DrawingHooks& hooks) { drawingHooks = hooks; }

void runDispatchLoop() {
  timedWaitArmed = false;
  drawingHooks.beginDrawing();
  for (;;) {
    // A run entered from a dialog inside the last command may have ended
    // the script: everything is released then, the text included.
    if (!scriptCursor) {
      drawingHooks.endDrawing();
      return;
    }
    switch (runOneCycle()) {
      case Cycle::kNext: continue;
      case Cycle::kLeave: drawingHooks.endDrawing(); return;
      case Cycle::kEnd: endScript(); return;
      case Cycle::kError:
        showPendingError();
        endScript();
        return;
    }
  }
}

}  // namespace qrn
