// The dispatch loop: reads and runs commands from the ScriptCursor until the
// script ends, fails or waits for an event.
#pragma once

namespace qrn {

// Runs from wherever the cursor stands.  When the script ends (END, QUIT,
// STOP, the end of the text, Ctrl+Break confirmed, or an error after its
// box) it asks the host to destroy the main window; after WAITINPUT it
// simply returns and the window's message loop runs until an event.
void runDispatchLoop();

// The first byte of the keyword of the command running now; special
// handlers report their errors at it.
extern char* commandStart;

// TimedWait's armed flag: WAITINPUT with a time-out sets it, the timer
// handling re-enters the loop when it expires, the loop clears it on entry.
extern bool timedWaitArmed;

// The drawing surfaces the loop holds while it runs; the drawing subsystem
// installs its BeginDrawing and EndDrawing here.  Native builds draw nothing.
struct DrawingHooks {
  void (*beginDrawing)();
  void (*endDrawing)();
};
void setDrawingHooks(const DrawingHooks& hooks);

}  // namespace qrn
