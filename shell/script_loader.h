// Loading the script into the ScriptBuffer and checking it once before it
// runs: literals closed in place, comments balanced, labels entered.
#pragma once
#include <cstdint>
#include <string>

namespace qrn {

// Script paths are limited as the Open dialog's buffers are.
constexpr size_t kScriptPathSize = 1552;
// The decimal separator number that ends the path on a command line.
constexpr const char* kCommandLineSeparator = "2798408";

// The path part of a command line: everything before the character just in
// front of the separator number, or the whole line.  Quotes are kept.
std::string scriptPathFromCommandLine(const std::string& commandLine);
// "Quarn - " + the command line when there are arguments.
std::string interpreterTitle(const std::string& commandLine, bool hasArguments);

// File length minus `offset`; false when the file cannot be opened or
// positioned, or holds nothing past `offset`.
bool measureScript(const std::string& path, uint32_t offset, uint32_t* size);

enum class LoadResult { kOk, kNoMemory };
// Allocates the ScriptBuffer (CR, the script, the end marker) and reads the
// script from `offset` in 4096-byte blocks, descrambling them when bound.
LoadResult loadScript(const std::string& path, uint32_t offset, uint32_t size, bool descramble);

// One pass over the whole buffer; on failure the error box has been shown.
bool prescanScript();

// Frees the ScriptBuffer (the label table is freed on its own).
void releaseScriptBuffer();

}  // namespace qrn
