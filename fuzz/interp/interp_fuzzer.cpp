// Arbitrary bytes as a script file: load, pre-scan and run it, then release
// everything and check that nothing is left allocated.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/interp/fuzz_host.h"
#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/runtime_state.h"
#include "interp/script.h"
#include "shell/script_loader.h"
#include "shell/window_title.h"

namespace {

qrn::fuzzing::FuzzHost& fuzzHost() {
  static qrn::fuzzing::FuzzHost host;
  return host;
}

void setUpOnce() {
  qrn::setHost(&fuzzHost());
  std::string problem;
  if (!qrn::installCommandTables({}, &problem)) {
    std::fprintf(stderr, "command tables: %s\n", problem.c_str());
    std::abort();
  }
  qrn::safeCommandMode = true;
  qrn::windowTitle() = "Quarn - fuzz.qrn";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (setUpOnce(), true);
  (void)ready;
  qrn::fuzzing::FuzzHost& host = fuzzHost();
  host.start(data, size);
  uint32_t scriptSize = 0;
  if (qrn::measureScript("fuzz.qrn", 0, &scriptSize) &&
      qrn::loadScript("fuzz.qrn", 0, scriptSize, false) == qrn::LoadResult::kOk && qrn::prescanScript()) {
    qrn::scriptCursor = qrn::scriptBuffer;
    qrn::runDispatchLoop();
  }
  qrn::releaseInterpreterState();
  qrn::freeLabelTable();
  qrn::releaseScriptBuffer();
  if (host.liveBytes() != 0) {
    std::fprintf(stderr, "%zu bytes left allocated\n", host.liveBytes());
    std::abort();
  }
  return 0;
}
