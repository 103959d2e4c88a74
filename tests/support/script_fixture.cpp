/*
 * Feeds a script string through the loader by way of a temporary file, so tests read it from the
 * global script buffer. A load must come before cursor placement or offsets, since both rely on
 * those globals, and the destructor frees them.
 */
#include "tests/support/script_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "interp/script.h"
#include "shell/script_loader.h"

#include <unistd.h>

namespace qrn::testing {

ScriptFixture::~ScriptFixture() {
  freeLabelTable();
  releaseScriptBuffer();
}

void ScriptFixture::loadRaw(const std::string& text) {
  freeLabelTable();
  static int serial = 0;
  // The process id keeps parallel test processes apart and the serial separates loads within one:
  // qrn-script-4711-1, then qrn-script-4711-2.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("qrn-script-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)))
                         .string();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot create a temporary script");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  uint32_t size = 0;
  bool measured = measureScript(path, 0, &size);
  LoadResult loaded = measured ? loadScript(path, 0, size, false) : LoadResult::kNoMemory;
  std::remove(path.c_str());
  if (!measured || loaded != LoadResult::kOk) throw std::runtime_error("cannot load the script");
}

bool ScriptFixture::load(const std::string& text) {
  loadRaw(text);
  return prescanScript();
}

void ScriptFixture::placeCursorAt(const std::string& marker) {
  char* end = scriptBuffer + scriptBufferSize;
  char* found = std::search(scriptBuffer, end, marker.begin(), marker.end());
  if (found == end) throw std::runtime_error("marker not in script: " + marker);
  scriptCursor = found;
}

// Byte 1 sits at scriptBuffer + 1, so a position of scriptBuffer + 5 gives 4.
long ScriptFixture::offsetOf(const char* position) const { return long(position - (scriptBuffer + 1)); }

}  // namespace qrn::testing
