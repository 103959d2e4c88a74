#include "builtins/dde_client.h"

#include <ddeml.h>

namespace qrn {

DWORD ddeInstance = 0;

namespace {
// A client-only instance is told only of completions and disconnects, and
// the commands wait for their transactions synchronously: nothing to do.
HDDEDATA CALLBACK ddeClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}
}  // namespace

bool startDdeClient() { return DdeInitializeA(&ddeInstance, ddeClientCallback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR; }

void stopDdeClient() {
  if (!ddeInstance) return;
  DdeUninitialize(ddeInstance);
  ddeInstance = 0;
}

}  // namespace qrn
