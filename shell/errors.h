// The one pending error of the interpreter and the boxes that report it.
//
// A reader or handler that fails records a message and the script position it
// refers to, then returns failure; the dispatch loop shows the pending error
// in the error box (caption = message, body = the offending script line) and
// ends the script.
#pragma once
#include <cstddef>

namespace qrn {

constexpr size_t kMessageBufferSize = 6208;

struct ErrorState {
  const char* message;   // null: no error pending
  char* position;        // byte of the ScriptBuffer the error refers to
};

extern ErrorState errorState;
// Messages are loaded here; some commands also borrow it as a text buffer,
// but never between recording an error and showing it.
extern char messageBuffer[kMessageBufferSize];

// Loads message `id` and makes it the pending error at `position`.
void recordError(int id, char* position);
// Loads message `id` as the pending message; the position keeps its value.
void recordErrorMessage(int id);
void clearErrorMessage();
inline bool errorPending() { return errorState.message != nullptr; }

// Loads message `id` into the MessageBuffer and returns it.
const char* loadMessage(int id);

// The error box: shows the pending message over the script line that holds
// the error position.  Restores the closing quotes of that line's literals
// and cuts the line in the ScriptBuffer, so the script cannot go on after it.
void showPendingError();

// MB_ICONERROR box with the window title as caption.
void plainErrorBox(const char* text);

// "Are you sure ..." with Yes/No, No the default; true for Yes.
bool confirmEnd();

}  // namespace qrn
