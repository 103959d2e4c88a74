// The entry point of qrn.exe.
#include <windows.h>

#include <cstdlib>

#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  // The runtime's argument count includes the program's own name.
  return qrn::startUp(instance, commandLine ? commandLine : "", __argc > 1, showCommand);
}
