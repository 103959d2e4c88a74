// Arbitrary bytes as a script file: load, pre-scan and run it, then release
// everything and check that nothing is left allocated.
#include <cstddef>
#include <cstdint>

#include "fuzz/interp/fuzz_host.h"
#include "interp/commands.h"
#include "shell/window_title.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    qrn::fuzzing::installFuzzHost();
    qrn::safeCommandMode = true;
    qrn::windowTitle() = "Quarn - fuzz.qrn";
    return true;
  }();
  (void)ready;
  qrn::fuzzing::runFuzzScript(data, size, nullptr);
  return 0;
}
