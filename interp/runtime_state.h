// The interpreter's process-wide state as a whole: released at shutdown and
// between the scripts a test runs.
#pragma once

namespace qrn {

// Frees the variables and the return stack and closes every block and loop.
void releaseInterpreterState();

}  // namespace qrn
