#pragma once

namespace qrn {

// Releases, in a fixed order, everything the subsystems still hold.  Safe to
// call when start-up stopped half-way: each step releases only what exists.
void shutdownRelease();

}  // namespace qrn
