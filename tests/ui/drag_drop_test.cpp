// Drag to drop with the real mouse: a press in the main window while the
// drop-file server is armed, a release over a window that accepts files.
// The server's list and drop block are stand-ins for the drop-file server;
// the receiving window is one of the program's own, so the block it gets
// is read by the program's own WM_DROPFILES handling.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/win32_app.h"
#include "tests/ui/script_window.h"
#include "ui/event_hooks.h"
#include "ui/main_window_proc.h"
#include "ui/script_runner.h"
#include "ui/window_classes.h"
#include "ui/window_state.h"

namespace qrn::testing {
namespace {

std::vector<std::string> serverFiles;
bool serverCleared = false;
POINT blockPoint;

int countQueries = 0;

int fileCount() {
  ++countQueries;
  return int(serverFiles.size());
}
const char* fileAt(int index) { return serverFiles[size_t(index)].c_str(); }
void clearServer() { serverCleared = true; }

HGLOBAL buildBlock(POINT point, bool nonClient) {
  blockPoint = point;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + 1);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = point;
  drop->fNC = nonClient;
  GlobalUnlock(block);
  return block;
}

// Appends a name before the list's closing zero.
bool appendFile(HGLOBAL* block, const char* name) {
  size_t old = GlobalSize(*block), length = std::strlen(name) + 1;
  HGLOBAL grown = GlobalReAlloc(*block, old + length, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return false;
  char* bytes = static_cast<char*>(GlobalLock(grown));
  std::memcpy(bytes + old - 1, name, length);
  bytes[old - 1 + length] = 0;
  GlobalUnlock(grown);
  *block = grown;
  return true;
}

void sendMouse(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

POINT releaseAt;

// Runs inside the drag's own message loop: moves over the target and lets go.
void CALLBACK releaseOverTarget(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  SetCursorPos(releaseAt.x, releaseAt.y);
  Sleep(50);
  sendMouse(MOUSEEVENTF_LEFTUP);
}

void installServer() {
  eventHooks.dropServerFileCount = fileCount;
  eventHooks.dropServerFile = fileAt;
  eventHooks.buildDropBlock = buildBlock;
  eventHooks.appendDropFile = appendFile;
  eventHooks.clearDropServer = clearServer;
  serverCleared = false;
  countQueries = 0;
}

// Presses at (40, 40) of the main window and lets go at `release`.
void dragFromMainWindow(ScriptWindow& w, POINT release) {
  releaseAt = release;
  POINT press = {40, 40};
  ClientToScreen(w.window(), &press);
  SetCursorPos(press.x, press.y);
  w.pump(50);
  SetTimer(nullptr, 0, 150, releaseOverTarget);
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  w.pump(800);
}

TEST(DragToDrop, TheServersFilesArePostedToTheWindowUnderTheRelease) {
  ScriptWindow w;
  installServer();
  serverFiles = {"C:\\pictures\\a.bmp", "C:\\pictures\\b.tif"};
  ASSERT_TRUE(w.start("ran = 0\nWAITINPUT()\nDROPPED:\nran = 1\nWAITINPUT()"));
  windowState.dropFileServerArmed = true;
  dropState.enabled = true;
  dropState.label = labelNamedBy("DROPPED")->position;

  HWND target = CreateWindowExA(WS_EX_ACCEPTFILES | WS_EX_TOPMOST, kHistogramClass, "target",
                                WS_POPUP | WS_VISIBLE, 500, 100, 200, 200, nullptr, nullptr, appInstance, nullptr);
  ASSERT_NE(target, nullptr);
  w.pump(50);
  dragFromMainWindow(w, {550, 140});

  EXPECT_FALSE(windowState.dropFileServerArmed);
  EXPECT_TRUE(serverCleared);
  EXPECT_EQ(blockPoint.x, 50);
  EXPECT_EQ(blockPoint.y, 40);
  EXPECT_EQ(dropState.dropList, serverFiles[0] + " " + serverFiles[1]);
  EXPECT_EQ(w.number("ran"), 1);
  char caption[64] = "";
  GetWindowTextA(w.window(), caption, sizeof caption);
  EXPECT_STREQ(caption, "DropFiles - 0 image(s) to load.");
  DestroyWindow(target);
}

TEST(DragToDrop, AReleaseWhereNoWindowAcceptsFilesKeepsTheServerArmed) {
  ScriptWindow w;
  installServer();
  ASSERT_TRUE(w.start("WAITINPUT()"));
  windowState.dropFileServerArmed = true;
  dragFromMainWindow(w, {900, 700});
  EXPECT_GT(countQueries, 0);  // the drag ran, over the main window first
  EXPECT_TRUE(windowState.dropFileServerArmed);
  EXPECT_FALSE(serverCleared);
}

}  // namespace
}  // namespace qrn::testing
