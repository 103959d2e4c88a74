/*
 * Gives each drawing test a real window, a backing bitmap of the same size and held drawing
 * contexts, then runs scripts against them and reads the pixels back. The suite registers the
 * window class and command tables once; SetUp then creates window, bitmap and contexts in that
 * order, and TearDown releases the contexts before what they draw on. A test calls run, which
 * drives the dispatch loop, and inspects the result through capture or numericValue. Window,
 * drawing state and coordinate mode are program globals, so whatever a test changes stays until
 * freshCanvas or TearDown resets it.
 */
#include "tests/drawing/drawing_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "draw/backing_bitmap.h"
#include "draw/drawing_state.h"
#include "draw/vector/vector_file.h"
#include "interp/args.h"
#include "interp/commands.h"
#include "interp/dispatch.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/display_metrics.h"
#include "shell/win32_app.h"
#include "shell/win32_command_sets.h"

namespace qrn::testing {

namespace {

const char kCanvasClass[] = "QRNDRAWINGTEST";

// Paints nothing: what the commands drew stays on the screen until the
// pixels are read.
LRESULT CALLBACK canvasProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // BeginPaint and EndPaint validate the window. Without them Windows would keep generating
  // WM_PAINT and the loop in pumpMessages would not end.
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcA(window, message, w, l);
}

void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

void DrawingTest::SetUpTestSuite() {
  appInstance = GetModuleHandleA(nullptr);
  WNDCLASSA canvas = {};
  canvas.lpfnWndProc = canvasProc;
  canvas.hInstance = appInstance;
  canvas.lpszClassName = kCanvasClass;
  // The result is not checked: if the class is already registered in this process the call fails,
  // and the existing class serves.
  RegisterClassA(&canvas);
  std::string problem;
  ASSERT_TRUE(installCommandTables(win32CommandSets(), &problem)) << problem;
}

void DrawingTest::SetUp() {
  // 320 pixels over 80 mm is 4 per millimetre; 280 over 93 is just above 3.
  displayMetrics = {kScreenWidthMm, kScreenHeightMm, kCanvasWidth, kCanvasHeight, 32};
  mainWindow = CreateWindowExA(WS_EX_TOPMOST, kCanvasClass, "Quarn - drawing", WS_POPUP | WS_VISIBLE, 0, 0,
                               kCanvasWidth, kCanvasHeight, nullptr, nullptr, appInstance, nullptr);
  ASSERT_NE(mainWindow, nullptr);
  // Handles the messages left by creating the window before anything is drawn on it.
  pumpMessages();
  ASSERT_TRUE(createBackingBitmap(kCanvasWidth, kCanvasHeight));
  beginDrawing();
  freshCanvas();
}

void DrawingTest::freshCanvas() {
  // Ends the contexts opened by SetUp or by the previous call, so that beginDrawing below starts
  // new ones from the reset state.
  endDrawing();
  resetDrawingState();
  coordinateMode = kPixelCoordinates;
  vectorParams = kInitialVectorParams;
  beginDrawing();
  for (HDC dc : {drawSurfaces.windowDC, drawSurfaces.backingDC})
    PatBlt(dc, 0, 0, kCanvasWidth, kCanvasHeight, WHITENESS);
  GdiFlush();
}

void DrawingTest::TearDown() {
  // The contexts go first, because GDI does not delete a pen or brush that is still selected into
  // one.
  endDrawing();
  deleteDrawingObjects();
  // TearDown also runs when SetUp stopped at a failed assertion, so the window may be null.
  if (mainWindow) DestroyWindow(mainWindow);
  mainWindow = nullptr;
  deleteBackingBitmap();
  coordinateMode = kMetricCoordinates;
}

// Does not clear the canvas, so a second run in one test draws over the first. Old boxes are
// dropped, so the result and firstBoxCaption speak of this run alone.
bool DrawingTest::run(const std::string& script) {
  script_.host.boxes.clear();
  if (!script_.load(script)) return false;
  runDispatchLoop();
  GdiFlush();
  return script_.host.boxes.empty();
}

std::string DrawingTest::firstBoxCaption() const {
  return script_.host.boxes.empty() ? "" : script_.host.boxes.front().caption;
}

COLORREF Pixels::at(int x, int y) const {
  uint32_t bgr = bgr_[size_t(y) * kCanvasWidth + size_t(x)];
  // A 32-bit DIB pixel holds red in bits 16 to 23, a COLORREF in bits 0 to 7: 0x00FF0000 becomes
  // RGB(255, 0, 0).
  return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

bool Pixels::anyDrawn(const RECT& r) const {
  for (COLORREF c : area(r))
    if (c != kWhite) return true;
  return false;
}

bool Pixels::anyOfColour(const RECT& r, COLORREF colour) const {
  for (COLORREF c : area(r))
    if (c == colour) return true;
  return false;
}

std::vector<COLORREF> Pixels::area(const RECT& r) const {
  std::vector<COLORREF> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(at(x, y));
  return out;
}

Pixels capture(HDC dc) {
  Pixels p;
  p.bgr_.assign(size_t(kCanvasWidth) * kCanvasHeight, 0);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kCanvasWidth;
  // A negative height makes the rows top-down, which the index in Pixels::at relies on.
  info.bmiHeader.biHeight = -kCanvasHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, copy);
  // The copy is taken in device units whatever mapping the context uses.
  SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  BitBlt(memory, 0, 0, kCanvasWidth, kCanvasHeight, dc, 0, 0, SRCCOPY);
  RestoreDC(dc, -1);
  // GDI may still hold the copy in its batch; it must be finished before the bits are read
  // directly.
  GdiFlush();
  std::copy_n(static_cast<const uint32_t*>(bits), p.bgr_.size(), p.bgr_.begin());
  // The bitmap has to leave the context before it can be deleted, and deleting it frees the memory
  // behind bits.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(copy);
  return p;
}

int32_t DrawingTest::numericValue(const char* name) {
  // The list ends at a null link or at an entry without a name.
  for (NumericVariable* v = &numericVariables; v && v->name; v = v->next)
    if (compareWords(v->name, name) == 0) return v->value;
  return 0;
}

namespace {

void put16(std::string* file, size_t at, uint32_t v) {
  for (int i = 0; i < 2; ++i) (*file)[at + i] = char(v >> (8 * i));
}
void put32(std::string* file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*file)[at + i] = char(v >> (8 * i));
}

// A BITMAPINFOHEADER at `at` for `side` pixels across and `rows` down.
void putInfoHeader(std::string* file, size_t at, int side, int rows, int bits, uint32_t imageBytes) {
  put32(file, at, 40);
  put32(file, at + 4, uint32_t(side));
  put32(file, at + 8, uint32_t(rows));
  put16(file, at + 12, 1);
  put16(file, at + 14, uint32_t(bits));
  put32(file, at + 20, imageBytes);
}

}  // namespace

std::string redBitmapFile(int side) {
  // Rows are padded to four bytes: a side of 5 needs 15 bytes and takes 16.
  const uint32_t rowBytes = (uint32_t(side) * 3 + 3) & ~3u, imageBytes = rowBytes * uint32_t(side);
  std::string file(54 + imageBytes, '\0');
  file[0] = 'B';
  file[1] = 'M';
  put32(&file, 2, uint32_t(file.size()));
  put32(&file, 10, 54);
  putInfoHeader(&file, 14, side, side, 24, imageBytes);
  // Pixels are stored blue, green, red, so only the third byte is set.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) file[54 + y * rowBytes + x * 3 + 2] = char(255);
  return file;
}

std::string redIconFile(int side) {
  // Directory, one entry, then the image: header (twice the height, for
  // the mask), opaque 32-bit pixels, an all-zero mask of 32-bit rows.
  const uint32_t colourBytes = uint32_t(side) * uint32_t(side) * 4;
  // One bit per pixel, rows rounded up to 32 bits: a side of 16 gives 4 bytes × 16 rows = 64.
  const uint32_t maskBytes = ((uint32_t(side) + 31) / 32 * 4) * uint32_t(side);
  const uint32_t imageBytes = 40 + colourBytes + maskBytes;
  std::string file(6 + 16 + imageBytes, '\0');
  put16(&file, 2, 1);  // icon
  put16(&file, 4, 1);  // one image
  file[6] = char(side);
  file[7] = char(side);
  put16(&file, 6 + 4, 1);
  put16(&file, 6 + 6, 32);
  put32(&file, 6 + 8, imageBytes);
  put32(&file, 6 + 12, 22);
  putInfoHeader(&file, 22, side, 2 * side, 32, colourBytes + maskBytes);
  for (uint32_t i = 0; i < uint32_t(side) * uint32_t(side); ++i) put32(&file, 62 + 4 * i, 0xFFFF0000u);
  return file;
}

TemporaryFile::TemporaryFile(const std::string& name, const std::string& content) {
  char directory[MAX_PATH];
  GetTempPathA(sizeof directory, directory);
  path_ = std::string(directory) + name;
  // Binary mode keeps the line ends in content as given.
  FILE* file = std::fopen(path_.c_str(), "wb");
  if (file) {
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
  }
}

TemporaryFile::~TemporaryFile() { std::remove(path_.c_str()); }

}  // namespace qrn::testing
