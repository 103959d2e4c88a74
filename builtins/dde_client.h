// The DDE client instance through which DDE commands talk to servers.
#pragma once
#include <windows.h>

namespace qrn {

extern DWORD ddeInstance;

bool startDdeClient();
void stopDdeClient();

}  // namespace qrn
