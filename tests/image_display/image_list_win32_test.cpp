// The image list in the Win32 program, in-process under Wine: GDI palettes
// made from files, and a script that loads, duplicates and frees 1,000
// images keeping the process's memory and the list's GDI palettes flat
// (the counts are printed).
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
PaletteBackend gdiBackend;

PaletteHandle recordingCreate(const PaletteColour* colours, int count) {
  PaletteHandle palette = gdiBackend.create(colours, count);
  if (palette) madePalettes.push_back(static_cast<HPALETTE>(palette));
  return palette;
}

size_t privateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// A file of this process alone: ctest runs the tests of the suite as
// parallel processes, and each test's TearDown deletes its file.
std::string temporaryPath(const char* name) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  return std::string(folder) + std::to_string(GetCurrentProcessId()) + "-" + name;
}

class ImageListWin32 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string problem;
    ASSERT_TRUE(installCommandTables(win32CommandSets(), &problem)) << problem;
    installImageDisplay();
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
  std::string loop(int times) {
    const std::string f = "\"" + file_ + "\"";
    return "FOR i = 1 TO " + std::to_string(times) + "\r\n  LOADBITMAP(" + f + ", FULL)\r\n  DUPLICATEIMAGE(" + f +
           ", \"copy\", ok)\r\n  FREEBITMAP(" + f + ")\r\n  FREEBITMAP(\"copy\")\r\nNEXT\r\nEND\r\n";
  }

  std::string file_ = temporaryPath("qrn-lifetime.bmp");
  ScriptFixture script_;
};

TEST_F(ImageListWin32, LoadingDuplicatingAndFreeingStaysFlat) {
  run("CREATEBITMAP(64, 48, 24, \"\", \"seed\", made)\r\nSAVEBITMAP(\"" + file_ +
      "\", saved)\r\nFREEBITMAPALL\r\nEND\r\n");
  run(loop(50));  // settles the heap
  const size_t before = privateBytes();
  madePalettes.clear();
  run(loop(1000));
  const size_t after = privateBytes();
  size_t stillAlive = 0;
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

TEST_F(ImageListWin32, EightBitFilesGetTheirTableAsGdiPalette) {
  std::string palette = "Quarn-PAL\r\n0100\r\n256\r\n";
  for (int i = 0; i < 256; ++i) palette += std::to_string(255 - i) + " " + std::to_string(i / 2) + " 9\r\n";
  std::string paletteFile = temporaryPath("qrn-lifetime.pal");
  FILE* out = std::fopen(paletteFile.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(palette.data(), 1, palette.size(), out);
  std::fclose(out);
  run("CREATEBITMAP(4, 4, 8, \"" + paletteFile + "\", \"made\", made)\r\nSAVEBITMAP(\"" + file_ +
      "\", saved)\r\nFREEBITMAPALL\r\nLOADBITMAP(\"" + file_ + "\", FULL)\r\nEND\r\n");
  std::remove(paletteFile.c_str());
  auto* loaded = static_cast<HPALETTE>(currentImage.palette);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(GetObjectType(loaded), DWORD(OBJ_PAL));
  PALETTEENTRY entries[256];
  ASSERT_EQ(GetPaletteEntries(loaded, 0, 256, entries), 256u);
  for (int i : {0, 1, 128, 255}) {
    EXPECT_EQ(entries[i].peRed, 255 - i) << i;
    EXPECT_EQ(entries[i].peGreen, i / 2) << i;
    EXPECT_EQ(entries[i].peBlue, 9) << i;
    EXPECT_EQ(entries[i].peFlags, 0) << i;
  }
}

}  // namespace
}  // namespace qrn::testing
