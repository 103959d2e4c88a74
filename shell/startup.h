// The steps of start-up, exposed so in-process tests can run them one by one.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace qrn {

// The whole start-up and the message loop; returns the exit code.
int startUp(HINSTANCE instance, const std::string& commandLine, bool hasArguments, int showCommand);

void installWin32Host(HINSTANCE instance);
// The window title, converted from the OEM to the ANSI character set.
void setTitle(const std::string& text);
void readDisplayMetrics();
// The BackingBitmap: the screen's size only when both binding fields hold
// their markers.
bool createCanvas();
// The script's path and size in either mode; false ends start-up.
bool findScript(const std::string& commandLine, uint32_t* size);
bool loadAndCheckScript(uint32_t size);
bool createMainWindow();

}  // namespace qrn
