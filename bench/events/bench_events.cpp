// Event soak: one million events through WAITINPUT handlers of a real main
// window, each handler replacing the pen and brush; prints events per second
// and the process's memory and GDI use at the start and the end, which must
// stay flat.
//
//   bench_events.exe [EVENTS]
//
// Under Wine GetGuiResources answers 0, so the GDI check also takes a probe:
// the handle a new object gets.  Freed handle slots are reused first, so the
// probe handle index stays put unless objects leak.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw/backing_bitmap.h"
#include "draw/draw_surfaces.h"
#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/display_metrics.h"
#include "shell/script_loader.h"
#include "shell/startup.h"
#include "shell/win32_app.h"
#include "shell/win32_command_sets.h"
#include "shell/window_title.h"
#include "ui/window_classes.h"

namespace {

// Two mouse areas side by side, x from 0 to 100 and from 100 to 200, and one key lead to the three
// labels. Each handler adds one to count and waits again, so the growth of count tells main how
// many events were handled.
constexpr const char* kScript =
    "USECOORDINATES(PIXEL)\n"
    "SETMOUSE(0, 0, 100, 100, Clicked, x, y, 100, 0, 200, 100, Other, x, y)\n"
    "SETKEYBOARD(\"a\", Typed)\n"
    "count = 0\n"
    "WAITINPUT()\n"
    "Clicked:\ncount = count + 1\nUSEPEN(SOLID, 1, 255, 0, 0)\nWAITINPUT()\n"
    "Other:\ncount = count + 1\nUSEBRUSH(CROSS, 0, 0, 255)\nWAITINPUT()\n"
    "Typed:\ncount = count + 1\nUSEPEN(DOT, 1, 0, 255, 0)\nWAITINPUT()\n";

struct Usage {
  size_t committedBytes;
  DWORD gdiObjects, userObjects;
  uintptr_t probeHandle;
};

// The probe pen exists while the GDI objects are counted, so it adds the same one to both readings
// and drops out of the comparison. Only the low 16 bits of its handle are kept: they are the slot
// index, while the upper bits also change when a slot is reused.
Usage usage() {
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  HPEN probe = CreatePen(PS_SOLID, 1, 0);
  Usage u = {memory.PagefileUsage, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
             GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), uintptr_t(probe) & 0xFFFF};
  DeleteObject(probe);
  return u;
}

// The loader takes a path, so the text goes through a temporary file, deleted whether or not
// loading worked. measureScript comes first because loadScript needs the size it finds. The cursor
// then goes back to the start of the buffer, so that the run begins there.
bool loadScriptText(const std::string& text) {
  char folder[MAX_PATH], path[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  GetTempFileNameA(folder, "qrn", 0, path);
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);
  uint32_t size = 0;
  bool loaded = qrn::measureScript(path, 0, &size) && qrn::loadScript(path, 0, size, false) == qrn::LoadResult::kOk &&
                qrn::prescanScript();
  DeleteFileA(path);
  qrn::scriptCursor = qrn::scriptBuffer;
  return loaded;
}

// The walk stops at the node whose next is null without comparing it; a name not met before that
// gives -1.
int32_t numberNamed(const char* name) {
  for (const qrn::NumericVariable* v = &qrn::numericVariables; v->next; v = v->next)
    if (qrn::compareWords(name, v->name) == 0) return v->value;
  return -1;
}

bool setUp() {
  qrn::installWin32Host(GetModuleHandleA(nullptr));
  qrn::windowTitle() = "Quarn - event soak";
  std::string problem;
  if (!qrn::installCommandTables(qrn::win32CommandSets(), &problem)) {
    std::fprintf(stderr, "command tables: %s\n", problem.c_str());
    return false;
  }
  qrn::setDrawingHooks({qrn::beginDrawing, qrn::endDrawing});
  // The metrics must be read before the backing bitmap is made, since it takes its size from them.
  // The chain below stops at the first step that fails.
  qrn::readDisplayMetrics();
  return qrn::createBackingBitmap(qrn::displayMetrics.horzRes, qrn::displayMetrics.vertRes) &&
         qrn::registerWindowClasses() && qrn::createMainWindow() && loadScriptText(kScript);
}

}  // namespace

int main(int argc, char** argv) {
  long events = argc > 1 ? std::atol(argv[1]) : 1000000;
  // atol turns text that is no number into 0, so it ends here too, with exit code 2; code 1 is
  // kept for a run that is not flat.
  if (events <= 0 || !setUp()) return 2;
  HWND window = qrn::mainWindow;
  SetWindowPos(window, HWND_TOP, 0, 0, 400, 300, SWP_SHOWWINDOW);
  SendMessageA(window, qrn::kRunMessage, 0, 0);
  // Warm up, so that the first allocations of each path are not counted.
  for (int i = 0; i < 1000; ++i) SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(i % 200, 50));
  Usage before = usage();
  int32_t countBefore = numberNamed("count");
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (long i = 0; i < events; ++i) {
    // Clicks stay within x 0 to 199 and y 0 to 99, inside the script's two areas: i = 1 clicks at
    // (7, 3) in the first, i = 15 at (105, 45) in the second, and i = 2 sends the key.
    if (i % 3 == 2)
      SendMessageA(window, WM_CHAR, 'a', 0);
    else
      SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((i * 7) % 200, (i * 3) % 100));
  }
  QueryPerformanceCounter(&end);
  Usage after = usage();
  double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
  long handled = numberNamed("count") - countBefore;
  std::printf("events %ld, handled %ld, %.2f s, %.0f events/s\n", events, handled, seconds, events / seconds);
  std::printf("committed bytes %zu -> %zu\n", before.committedBytes, after.committedBytes);
  std::printf("GDI objects %lu -> %lu, user objects %lu -> %lu, probe handle slot %#lx -> %#lx\n",
              before.gdiObjects, after.gdiObjects, before.userObjects, after.userObjects,
              static_cast<unsigned long>(before.probeHandle), static_cast<unsigned long>(after.probeHandle));
  // Handles must match exactly, while committed memory may grow by up to 1 MiB (1 << 20 bytes). A
  // lost event fails the run as well; user objects are printed but not judged.
  bool flat = after.gdiObjects == before.gdiObjects && after.probeHandle == before.probeHandle &&
              after.committedBytes <= before.committedBytes + (1u << 20) && handled == events;
  std::printf("%s\n", flat ? "flat" : "NOT FLAT");
  return flat ? 0 : 1;
}
