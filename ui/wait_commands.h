// WAITINPUT, and QRNRESUME and QRNRESUMEAT, with which one running copy of
// the program wakes another.
#pragma once
#include <cstdint>

#include "interp/commands.h"

namespace qrn {

// WAITINPUT's time-out; the armed flag is the dispatch loop's
// (timedWaitArmed), which clears it on every entry.
struct TimedWait {
  uint32_t startTick;  // GetTickCount when WAITINPUT ran
  uint32_t timeout;    // milliseconds, at least 1
};

extern TimedWait timedWait;

// True while armed and `now` is at least the time-out past the start, in
// unsigned 32-bit arithmetic (the tick count wraps after 49 days).
bool timedWaitExpired(uint32_t now);

CommandSet waitCommands();

}  // namespace qrn
