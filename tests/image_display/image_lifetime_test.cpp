// Under Wine: a script that loads, duplicates and frees 1,000 images keeps
// the process's memory and the image list's GDI palettes flat; the counts
// are printed.
#include <gtest/gtest.h>
#include <windows.h>

// After windows.h, which it needs.
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/display/display_setup.h"
#include "image/list/image_list.h"
#include "image/list/palettes.h"
#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/runtime_state.h"
#include "interp/script.h"
#include "shell/win32_command_sets.h"
#include "tests/support/script_fixture.h"

namespace qrn::testing {
namespace {

// Every palette the GDI backend makes, to see each one deleted again.
std::vector<HPALETTE> madePalettes;
// Keeps the backend that was in place before the recorder went in. recordingCreate forwards to it,
// so it has to be filled before the first palette is made.
PaletteBackend gdiBackend;

PaletteHandle recordingCreate(const PaletteColour* colours, int count) {
  PaletteHandle palette = gdiBackend.create(colours, count);
  // A null result is passed on but not recorded, so the later count covers only palettes that
  // really came into being.
  if (palette) madePalettes.push_back(static_cast<HPALETTE>(palette));
  return palette;
}

size_t privateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  // This is the memory the process has committed, not its working set, so pages that Windows trims
  // from RAM do not make a leak look smaller.
  return counters.PagefileUsage;
}

std::string temporaryPath(const char* name) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  return std::string(folder) + name;
}

class ImageLifetime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string problem;
    ASSERT_TRUE(installCommandTables(win32CommandSets(), &problem)) << problem;
    installImageDisplay();
    // Fetched before the recorder is installed. In the other order recordingCreate would forward
    // to itself without end.
    gdiBackend = paletteBackend();
    setPaletteBackend({recordingCreate, gdiBackend.destroy, gdiBackend.read});
  }
  void TearDown() override {
    freeAllImageEntries();
    releaseInterpreterState();
    std::remove(file_.c_str());
  }
  void run(const std::string& text) {
    ASSERT_TRUE(script_.load(text));
    scriptCursor = scriptBuffer;
    runDispatchLoop();
    ASSERT_TRUE(script_.host.boxes.empty()) << script_.host.boxes[0].caption;
  }
  // Each pass frees both names it adds, so the list is as long after NEXT as before FOR, whatever
  // the count.
  std::string loop(int times) {
    const std::string f = "\"" + file_ + "\"";
    return "FOR i = 1 TO " + std::to_string(times) + "\r\n  LOADBITMAP(" + f + ", FULL)\r\n  DUPLICATEIMAGE(" + f +
           ", \"copy\", ok)\r\n  FREEBITMAP(" + f + ")\r\n  FREEBITMAP(\"copy\")\r\nNEXT\r\nEND\r\n";
  }

  std::string file_ = temporaryPath("qrn-lifetime.bmp");
  ScriptFixture script_;
};

TEST_F(ImageLifetime, LoadingDuplicatingAndFreeingStaysFlat) {
  // Makes the file that the loops load, then empties the list so that the seed image is not part
  // of any measurement.
  run("CREATEBITMAP(64, 48, 24, \"\", \"seed\", made)\r\nSAVEBITMAP(\"" + file_ +
      "\", saved)\r\nFREEBITMAPALL\r\nEND\r\n");
  run(loop(50));  // settles the heap
  const size_t before = privateBytes();
  // Drops the handles of the 50 warm-up passes; otherwise the count below would be 1050 instead of
  // 1000.
  madePalettes.clear();
  run(loop(1000));
  const size_t after = privateBytes();
  size_t stillAlive = 0;
  // GetObjectType returns 0 for a handle that no longer names a GDI object, so each palette not
  // yet deleted adds one.
  for (HPALETTE palette : madePalettes) stillAlive += GetObjectType(palette) != 0;
  std::printf("1000 loads + copies: private bytes %zu -> %zu, palettes made %zu, still alive %zu, listed %d\n", before,
              after, madePalettes.size(), stillAlive, livePaletteCount());
  EXPECT_EQ(madePalettes.size(), 1000u) << "one palette per load, shared by the copy";
  EXPECT_EQ(stillAlive, 0u);
  EXPECT_EQ(livePaletteCount(), 0);
  EXPECT_TRUE(imageListEmpty());
  // Each lost image would keep about 9 KB and its copy as much again.
  EXPECT_LT(after, before + 1024 * 1024) << "memory grew by " << (after - before) << " bytes";
}

}  // namespace
}  // namespace qrn::testing
