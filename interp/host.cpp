#include "interp/host.h"

namespace qrn {
namespace {
Host* currentHost = nullptr;
}

Host& host() { return *currentHost; }
Host* setHost(Host* newHost) {
  Host* previous = currentHost;
  currentHost = newHost;
  return previous;
}

}  // namespace qrn
