/*
 * Script commands that open, zoom, title, flash, mark and close scrollable image windows, and that
 * bind clicks in them to labels. Each window occupies one slot of bitmapWindowTable, and its slot
 * index fixes its number; publishWindows copies handles and binding flags to windowState after
 * changes. To draw, the code selects the slot's image as currentImage, settles the scroll bars,
 * then draws from the positions read back. Clicks are mapped through those same stored positions
 * and the zoom. A click binding is only a pointer into the script text, which bitmapWindowClick
 * parses again at each click.
 */
#include "image/display/bitmap_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "draw/drawing_state.h"
#include "image/display/dib_drawing.h"
#include "image/display/display_commands.h"
#include "image/list/image_list.h"
#include "imagelib/ops.h"
#include "interp/args.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/errors.h"
#include "shell/win32_app.h"
#include "ui/main_window_proc.h"
#include "ui/window_classes.h"
#include "ui/window_state.h"

namespace qrn {

BitmapWindowTable bitmapWindowTable = {{}, kFirstBitmapWindowNumber};

namespace {

// With four slots this is 4004, so numberOfLowestFreeSlot gives 4005 when the table is full.
constexpr int32_t kLastBitmapWindowNumber = kFirstBitmapWindowNumber + kBitmapWindowCount - 1;
// Centring and click mapping divide by the zoom, so zooming out must stop above zero.
constexpr float kSmallestZoom = 0.0625f;
constexpr uint32_t kDrawFlags = 0x50000;

// The script positions just after SETBMWMOUSE and SETBMWRIGHTMOUSE.
char* clickAnchors[2] = {nullptr, nullptr};

// Free slots carry the number 0, so asking for 0 must find nothing. Commands get null for a closed
// or unknown window and do nothing with it.
BitmapWindowSlot* slotOfNumber(int32_t number) {
  for (BitmapWindowSlot& slot : bitmapWindowTable.slots)
    if (number != 0 && slot.number == number && slot.window) return &slot;
  return nullptr;
}

// A null handle would match the first free slot, so it is refused.
BitmapWindowSlot* slotOfWindow(HWND window) {
  for (BitmapWindowSlot& slot : bitmapWindowTable.slots)
    if (window && slot.window == window) return &slot;
  return nullptr;
}

int lowestFreeSlot() {
  for (int i = 0; i < kBitmapWindowCount; ++i)
    if (!bitmapWindowTable.slots[i].window) return i;
  return -1;
}

// A window's number comes from its slot, so the lowest free slot also decides the next number:
// with 4001 and 4003 open it is 4002.
int32_t numberOfLowestFreeSlot() {
  int free = lowestFreeSlot();
  return free < 0 ? kLastBitmapWindowNumber + 1 : kFirstBitmapWindowNumber + free;
}

// The window procedure reads the windows from the shared window state.
void publishWindows() {
  for (int i = 0; i < kBitmapWindowCount; ++i) windowState.bitmapWindows[i] = bitmapWindowTable.slots[i].window;
  windowState.bitmapWindowLeftClicks = clickAnchors[0] != nullptr;
  windowState.bitmapWindowRightClicks = clickAnchors[1] != nullptr;
}

// Frees the slot but leaves its scroll states. Without withName the old name also stays, which is
// harmless to lookups because they test the window or the number.
void clearSlot(BitmapWindowSlot& slot, bool withName) {
  slot.number = 0;
  slot.window = nullptr;
  if (withName) slot.name[0] = 0;
  slot.zoom = 1.0f;
}

// The rectangle starts at zero, so a failed query gives an empty size.
SIZE clientSize(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Draws the current image into the window at the zoom, the window's
// top-left showing the zoomed image's point `origin` (or the image's
// top-left without one).
void drawIntoWindow(HWND window, float zoom, const imagelib::ImgPoint* origin) {
  // Draws whatever currentImage holds: the caller must have selected the window's image first.
  HDC dc = GetDC(window);
  if (!dc) return;
  imagelib::ImgDrawToWindow(dc, window, currentImage.image, currentImage.palette, zoom, origin, 0, kDrawFlags);
  ReleaseDC(window, dc);
}

SCROLLINFO scrollState(int min, int max, int page, int position) {
  SCROLLINFO info = {sizeof(SCROLLINFO), SIF_ALL, min, max, UINT(std::max(page, 0)), position, 0};
  return info;
}

// The bars keep a position only up to max - page + 1: the states are read
// back so clicks map through the positions the window really shows.
void writeScrollStates(BitmapWindowSlot& slot, bool verticalFirst) {
  // Reading the states back overwrites the slot's own copies. With a maximum of 400 and a page of
  // 100, a requested position of 350 comes back as 301.
  slot.horizontal.fMask = SIF_ALL;
  slot.vertical.fMask = SIF_ALL;
  if (verticalFirst) {
    SetScrollInfo(slot.window, SB_VERT, &slot.vertical, FALSE);
    SetScrollInfo(slot.window, SB_HORZ, &slot.horizontal, TRUE);
  } else {
    SetScrollInfo(slot.window, SB_HORZ, &slot.horizontal, FALSE);
    SetScrollInfo(slot.window, SB_VERT, &slot.vertical, TRUE);
  }
  GetScrollInfo(slot.window, SB_HORZ, &slot.horizontal);
  GetScrollInfo(slot.window, SB_VERT, &slot.vertical);
}

// A length in zoomed pixels, truncated; a zoom in the millions would take
// it past what a scroll bar holds.
int zoomedExtent(int size, float zoom) {
  // The limit is tested while the value is still a double, because converting one too large for an
  // int is undefined. A size of 300 at zoom 1.5 gives 450.
  constexpr double kLargest = 0x3FFFFFFF;
  double extent = double(size) * double(zoom);
  return extent >= kLargest ? int(kLargest) : int(extent);
}

// The maximum of one bar: nothing to scroll while the window is larger
// than the unzoomed image.
void fitBar(SCROLLINFO& bar, int client, int imageSize, float zoom) {
  // A client width of 500 over a 300 pixel image gives a maximum of 0 at zoom 1, but 600 at zoom
  // 2. The lower bound is left as it was.
  bar.nPage = UINT(std::max(client, 0));
  if (client > imageSize && zoom <= 1.0f) {
    bar.nMax = 0;
    bar.nPos = 0;
  } else {
    bar.nMax = zoomedExtent(imageSize, zoom);
  }
}

// Moves are in zoomed pixels, a page being the client size. SB_ENDSCROLL falls to the default and
// keeps the position, which is how a plain repaint is asked for.
void scrollBar(SCROLLINFO& bar, int code, int thumb) {
  switch (code) {
    case SB_LINEUP: bar.nPos -= 1; break;
    case SB_LINEDOWN: bar.nPos += 1; break;
    case SB_PAGEUP: bar.nPos -= int(bar.nPage); break;
    case SB_PAGEDOWN: bar.nPos += int(bar.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: bar.nPos = thumb; break;
    default: break;
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  bar.nPos = std::clamp(bar.nPos, bar.nMin, std::max(bar.nMin, bar.nMax));
}

void repaintOthers(HWND except) {
  for (BitmapWindowSlot& slot : bitmapWindowTable.slots)
    if (slot.window && slot.window != except) bitmapWindowPaint(SB_ENDSCROLL, slot.window, 1);
}

// --- DRAWBITMAPWINDOW --------------------------------------------------------------
constexpr KeywordEntry kWindowStyles[] = {{"NOCAPTION_NOSIZE", 0x54B00000},
                                          {"NOCAPTION_SIZE", 0x54B40000},
                                          {"CAPTION_NOSIZE", 0x54F00000},
                                          {"CAPTION_SIZE", 0x54F40000},
                                          {nullptr, 0}};
constexpr ArgElement kDrawBitmapWindowArgs[] = {kOpen,  kCoordinate,  kComma, kCoordinate,
                                                kComma, kString,      kComma, keywordArg(kWindowStyles),
                                                kComma, kNumVariable, kClose, kEnd};

// The number variable stays 0 when no slot is free, the name is too long or the window cannot be
// created; the command still returns 1. If only the image cannot be selected it returns 0, with
// the window already open, numbered and published.
int drawBitmapWindowCommand() {  // slots: 0-3 rectangle, 4-5 name, 6 style, 7 number
  NumericVariable* number = argNumVar(7);
  number->value = 0;
  int index = lowestFreeSlot();
  const char* name = argText(4);
  // The slot keeps the name for every repaint: a longer one would name
  // another image there.
  if (index < 0 || std::strlen(name) >= kBitmapWindowNameSize) return 1;
  const int x1 = argInt(0), y1 = argInt(1), width = extentBetween(x1, argInt(2)), height = extentBetween(y1, argInt(3));
  const int32_t windowNumber = kFirstBitmapWindowNumber + index;
  // For a child window the menu argument is its identifier, here the window number. The slot is
  // still empty during creation, so a bitmapWindowPaint call for the new window finds no slot and
  // does nothing.
  HWND window =
      CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW, kBitmapWindowClass, name, DWORD(argInt(6)), x1, y1, width,
                      height, mainWindow, reinterpret_cast<HMENU>(intptr_t(windowNumber)), appInstance, nullptr);
  if (!window) return 1;
  BitmapWindowSlot& slot = bitmapWindowTable.slots[index];
  slot.number = windowNumber;
  slot.window = window;
  std::snprintf(slot.name, sizeof slot.name, "%s", name);
  slot.zoom = 1.0f;
  number->value = windowNumber;
  bitmapWindowTable.nextNumber = numberOfLowestFreeSlot();
  publishWindows();

  if (!selectImage(slot.name, kLoadFull)) return 0;
  const int imageWidth = currentImage.header->biWidth, imageHeight = currentImage.header->biHeight;
  // An image narrower than the window is enlarged by a whole factor, from integer division: width
  // 500 over image width 200 gives 2 + 1, so zoom 3. Height plays no part.
  if (imageWidth > 0 && imageWidth < width) slot.zoom = float(width / imageWidth + 1);
  drawIntoWindow(window, slot.zoom, nullptr);
  SIZE client = clientSize(window);
  slot.horizontal = scrollState(0, imageWidth, client.cx, 0);
  slot.vertical = scrollState(0, imageHeight, client.cy, 0);
  writeScrollStates(slot, false);
  return 1;
}

// --- CLOSEBITMAPWINDOW ----------------------------------------------------------------
constexpr ArgElement kOneVariableArgs[] = {kOpen, kNumVariable, kClose, kEnd};

// SendMessageA returns only after the main window has handled the message, so the slot still
// describes the window until then. Without a main window the slot is just cleared.
void closeWindow(BitmapWindowSlot& slot, bool withName) {
  if (slot.window && mainWindow) SendMessageA(mainWindow, kCloseImageWindowMessage, WPARAM(slot.window), 0);
  clearSlot(slot, withName);
}

// A variable holding 0 closes all the windows, any other value only the window of that number. An
// unknown number closes nothing, but the variable is set to 0 all the same.
int closeBitmapWindowCommand() {
  NumericVariable* number = argNumVar(0);
  if (number->value == 0) {
    for (BitmapWindowSlot& slot : bitmapWindowTable.slots) closeWindow(slot, true);
    bitmapWindowTable.nextNumber = kFirstBitmapWindowNumber;
  } else if (BitmapWindowSlot* slot = slotOfNumber(number->value)) {
    // The handle and the number are read before closeWindow, which zeroes both in the slot.
    HWND closed = slot->window;
    bitmapWindowTable.nextNumber = slot->number;
    closeWindow(*slot, false);
    // The shared state must drop the closed window before the others repaint.
    publishWindows();
    repaintOthers(closed);
  }
  publishWindows();
  number->value = 0;
  return 1;
}

// --- ZOOMBITMAPWINDOW ---------------------------------------------------------------------
constexpr KeywordEntry kZoomModes[] = {{"RELATIVE", 0}, {"ABSOLUTE", 1}, {"INCREMENT", 2}, {nullptr, 0}};
constexpr ArgElement kZoomArgs[] = {kOpen,       kNumber, kComma,  kString, kComma,
                                    kCoordinate, kComma,  kNumber, kComma,  keywordArg(kZoomModes),
                                    kClose,      kEnd};

// The amount counts tenths: ABSOLUTE with 25 sets zoom 2.5, while the other two modes add, so 5
// raises 1.0 to 1.5 and -5 lowers it to 0.5. An unknown window or an image that cannot be selected
// leaves the zoom alone and returns 1.
int zoomBitmapWindowCommand() {  // slots: 0 number, 1-2 name, 3 cx, 4 cy, 5 amount, 6 mode
  BitmapWindowSlot* slot = slotOfNumber(argInt(0));
  if (!slot) return 1;
  if (!selectImage(argText(1), kLoadFull)) {
    clearErrorMessage();
    return 1;
  }
  float step = float(argInt(5)) * 0.1f;
  slot->zoom = argInt(6) == 1 ? step : slot->zoom + step;
  if (slot->zoom < kSmallestZoom) slot->zoom = kSmallestZoom;
  const float zoom = slot->zoom;
  SIZE client = clientSize(slot->window);
  const int imageWidth = currentImage.header->biWidth, imageHeight = currentImage.header->biHeight;
  // The image point that lands in the top-left corner when (cx, cy) is
  // centred, and the scroll positions (zoomed pixels) that show it, so
  // later repaints and clicks agree with what is shown.
  int ox = std::max(0, argInt(3) - int(float(client.cx) * 0.5f / zoom + 0.5f));
  // With a client height of 400, zoom 2 and cy 250, half the window covers 100 image rows, so oy
  // is 150 and the position 300. Row 250 then lies at 500 - 300 = 200, the middle. Points near the
  // edge stop at 0.
  int oy = std::max(0, argInt(4) - int(float(client.cy) * 0.5f / zoom + 0.5f));
  slot->vertical.nPage = UINT(std::max<LONG>(client.cy, 0));
  slot->vertical.nMax = zoomedExtent(imageHeight, zoom);
  slot->horizontal.nPage = UINT(std::max<LONG>(client.cx, 0));
  slot->horizontal.nMax = zoomedExtent(imageWidth, zoom);
  slot->horizontal.nPos = std::min(zoomedExtent(ox, zoom), slot->horizontal.nMax);
  slot->vertical.nPos = std::min(zoomedExtent(oy, zoom), slot->vertical.nMax);
  writeScrollStates(*slot, true);
  // Taken after writeScrollStates, since the bars may have lowered the positions.
  imagelib::ImgPoint origin = {slot->horizontal.nPos, slot->vertical.nPos};
  drawIntoWindow(slot->window, zoom, &origin);
  UpdateWindow(slot->window);
  return 1;
}

// --- Zoom text, caption, flashing ------------------------------------------------------------
constexpr ArgElement kGetZoomArgs[] = {kOpen, kNumber, kComma, kStrVariable, kClose, kEnd};

// An unknown window gives an empty text, not an error; error 44 is recorded only when the variable
// cannot take the text.
int getBmwZoomCommand() {  // slots: 0 number, 1 text
  std::string text = bitmapZoomText(argInt(0));
  if (!setStringValue(argStrVar(1), text.data(), text.size())) {
    recordErrorMessage(44);
    return 0;
  }
  return 1;
}

constexpr ArgElement kTitleArgs[] = {kOpen, kNumber, kComma, kString, kClose, kEnd};

int bmwInTitleCommand() {
  if (BitmapWindowSlot* slot = slotOfNumber(argInt(0))) SetWindowTextA(slot->window, argText(1));
  return 1;
}

constexpr KeywordEntry kFlashModes[] = {{"TOGGLE", 1}, {"RESET", 0}, {nullptr, 0}};
constexpr ArgElement kFlashArgs[] = {kOpen, kNumber, kComma, keywordArg(kFlashModes), kClose, kEnd};

int flashBmWindowCommand() {
  // The mode goes straight to FlashWindow: 1 inverts the caption's state, 0 restores it.
  if (BitmapWindowSlot* slot = slotOfNumber(argInt(0))) FlashWindow(slot->window, argInt(1));
  return 1;
}

// --- DRAWBITMAPPOINT ------------------------------------------------------------------------------
constexpr KeywordEntry kPointShapes[] = {{"CROSS", 0}, {"PLUS", 1}, {"CIRCLE", 2}, {"DIAMOND", 3},
                                         {"BOX", 4},   {"DOT", 5},  {nullptr, 0}};
constexpr ArgElement kDrawPointArgs[] = {kOpen,  kNumber,      kComma, kString,
                                         kComma, kCoordinate,  kComma, keywordArg(kPointShapes),
                                         kComma, kNumVariable, kClose, kEnd};

// Black stands in when no pen is in use or its data cannot be read.
COLORREF penColour() {
  LOGPEN pen = {};
  if (drawingState.penInUse && drawingState.pen && GetObjectA(drawingState.pen, sizeof pen, &pen)) return pen.lopnColor;
  return RGB(0, 0, 0);
}

// Changes one pixel in the image's memory; a position without an address, or a depth other than 8
// or 24 bits, changes nothing.
void setPixelToColour(imagelib::ImageHandle image, int32_t row, int32_t column, COLORREF colour) {
  imagelib::ImageView view(image);
  if (!view.valid()) return;
  uint8_t* p = pixelAddress(&view.header(), imagelib::memSize(image), row, column);
  if (!p) return;
  if (view.bits() == 8) {
    // The cap at 256 keeps each index within a byte. The first entry with exactly this colour
    // wins, and without a match the pixel gets index 255.
    uint32_t entries = std::min<uint32_t>(colorTableSize(&view.header()), 256);
    uint8_t index = 255;
    for (uint32_t i = 0; i < entries; ++i) {
      const imagelib::RgbQuad& c = view.table()[i];
      if (RGB(c.red, c.green, c.blue) == colour) {
        index = uint8_t(i);
        break;
      }
    }
    *p = index;
  } else if (view.bits() == 24) {
    // 24-bit DIB pixels are stored blue first.
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
  }
}

// The pixel is set in the ImageList's image, so it outlasts repaints; the window, if the number
// names one, is only repainted to show it. An empty or unknown name leaves the result at 0.
int drawBitmapPointCommand() {  // slots: 0 number, 1-2 name, 3 x, 4 y, 5 shape, 6 result
  NumericVariable* result = argNumVar(6);
  result->value = 0;
  const char* name = argText(1);
  ImageEntry* entry = *name ? findImageEntry(name, kLoadFull) : nullptr;
  if (!entry) return 1;
  // The row comes first here, so y (slot 4) precedes x (slot 3).
  setPixelToColour(entry->image, argInt(4), argInt(3), penColour());
  if (BitmapWindowSlot* slot = slotOfNumber(argInt(0))) bitmapWindowPaint(SB_ENDSCROLL, slot->window, 1);
  result->value = 1;
  return 1;
}

// --- SETBMWMOUSE, SETBMWRIGHTMOUSE -------------------------------------------------------------
// One group: window number, label, x variable, y variable.
constexpr ArgElement kClickGroup[] = {kNumber, kComma, kLabel, kComma, kNumVariable, kComma, kNumVariable, kEnd};
// The order must follow the arguments of kClickGroup, as these values index the parsed slots.
enum ClickGroupSlot { kGroupNumber, kGroupLabel, kGroupX, kGroupY };

// Looks only at the character under the cursor, so callers skip blanks first.
bool passIf(char c) {
  if (*scriptCursor != c) return false;
  ++scriptCursor;
  return true;
}

// After a group: true at ',' (passed); false at ')' (passed) or on an
// error, which *failed then records.
bool nextGroup(bool* failed) {
  *failed = !skipBlanksAndComments();
  if (*failed) return false;
  if (passIf(',')) return true;
  *failed = !expectClose();
  return false;
}

template <int button>
int bindClicksCommand() {
  // The position before the opening parenthesis, where bitmapWindowClick starts reading. The
  // script text must stay in place while the binding lasts.
  char* anchor = scriptCursor;
  // The old binding goes first, so an empty list or a syntax error leaves the button unbound.
  clickAnchors[button] = nullptr;
  publishWindows();
  if (!skipBlanksAndComments() || !expectOpen() || !skipBlanksAndComments()) return 0;
  if (passIf(')')) return 1;
  bool failed = false;
  do {
    // The parsed values are not kept: this pass checks the groups and moves the cursor past them.
    if (!parseArguments(kClickGroup)) return 0;
  } while (nextGroup(&failed));
  if (failed) return 0;
  // Bound only once the whole list has parsed.
  clickAnchors[button] = anchor;
  publishWindows();
  return 1;
}

constexpr CommandRow kRows[] = {
    {"BMWINTITLE", CommandTable::kMain, kTitleArgs, bmwInTitleCommand, kNoFacts},
    {"CLOSEBITMAPWINDOW", CommandTable::kMain, kOneVariableArgs, closeBitmapWindowCommand, kNoFacts},
    {"DRAWBITMAPPOINT", CommandTable::kMain, kDrawPointArgs, drawBitmapPointCommand, kNoFacts},
    {"DRAWBITMAPWINDOW", CommandTable::kMain, kDrawBitmapWindowArgs, drawBitmapWindowCommand, kOutsideEffects},
    {"FLASHBMWINDOW", CommandTable::kMain, kFlashArgs, flashBmWindowCommand, kNoFacts},
    {"GETBMWZOOM", CommandTable::kMain, kGetZoomArgs, getBmwZoomCommand, kNoFacts},
    {"SETBMWMOUSE", CommandTable::kSpecial, nullptr, bindClicksCommand<0>, kNoFacts},
    {"SETBMWRIGHTMOUSE", CommandTable::kSpecial, nullptr, bindClicksCommand<1>, kNoFacts},
    {"ZOOMBITMAPWINDOW", CommandTable::kMain, kZoomArgs, zoomBitmapWindowCommand, kOutsideEffects},
};

}  // namespace

std::string formatZoom(float zoom) {
  // The negated test also catches NaN, which fails every comparison.
  if (!(zoom > 0.0f) || !std::isfinite(zoom)) return "";
  // Halves round up (0.0625 shows as .063); doubles hold every float zoom
  // in thousandths exactly enough for that.
  double thousandths = std::floor(double(zoom) * 1000.0 + 0.5);
  // Rounding comes before the split so that it can carry: 2.9996 becomes 3000 thousandths and
  // shows as 3.000, not 2.1000.
  double whole = std::floor(thousandths / 1000.0);
  int fraction = int(thousandths - whole * 1000.0);
  char text[64];
  if (whole == 0.0)
    std::snprintf(text, sizeof text, " [.%03d:1]", fraction);
  else
    std::snprintf(text, sizeof text, " [%.0f.%03d:1]", whole, fraction);
  return text;
}

std::string bitmapZoomText(int32_t number) {
  BitmapWindowSlot* slot = slotOfNumber(number);
  return slot ? formatZoom(slot->zoom) : "";
}

// The picture is not drawn until both bars are settled. It leaves the window's image selected as
// currentImage, so callers must not count on their earlier selection.
void bitmapWindowPaint(int code, HWND window, int horizontal) {
  BitmapWindowSlot* slot = slotOfWindow(window);
  if (!slot) return;
  // GetScrollInfo needs the structure size and mask filled in, and a slot not yet drawn may hold
  // zeros.
  slot->horizontal.cbSize = slot->vertical.cbSize = sizeof(SCROLLINFO);
  slot->horizontal.fMask = slot->vertical.fMask = SIF_ALL;
  GetScrollInfo(window, SB_HORZ, &slot->horizontal);
  GetScrollInfo(window, SB_VERT, &slot->vertical);
  // Without its image the window keeps what it shows, and the error is dropped so that a repaint
  // does not report it.
  if (!selectImage(slot->name, kLoadFull)) {
    clearErrorMessage();
    return;
  }
  SIZE client = clientSize(window);
  fitBar(slot->horizontal, client.cx, currentImage.header->biWidth, slot->zoom);
  fitBar(slot->vertical, client.cy, currentImage.header->biHeight, slot->zoom);
  scrollBar(horizontal ? slot->horizontal : slot->vertical, LOWORD(code), HIWORD(code));
  // Both bars are clamped, not just the scrolled one: a larger client area or a smaller image may
  // have shrunk either range.
  for (SCROLLINFO* bar : {&slot->horizontal, &slot->vertical})
    bar->nPos = std::clamp(bar->nPos, bar->nMin, std::max(bar->nMin, bar->nMax));
  // The bars settle the positions first, so the picture shows exactly what
  // clicks will be mapped through.
  writeScrollStates(*slot, false);
  imagelib::ImgPoint origin = {slot->horizontal.nPos, slot->vertical.nPos};
  drawIntoWindow(window, slot->zoom, &origin);
}

// Walks the bound groups in script order and takes the first one naming this window. Parsing anew
// means that window numbers given by variables count with their values at the click.
bool bitmapWindowClick(HWND window, int button, int x, int y) {
  BitmapWindowSlot* clicked = slotOfWindow(window);
  char* anchor = (button == 0 || button == 1) ? clickAnchors[button] : nullptr;
  if (!clicked || !anchor) return false;
  char* saved = scriptCursor;
  scriptCursor = anchor;
  bool failed = !skipBlanksAndComments() || !passIf('(');
  while (!failed) {
    bool read = parseArguments(kClickGroup);
    // A group that does not parse ends the search without leaving an error behind.
    clearErrorMessage();
    if (read && argInt(kGroupNumber) == clicked->number) {
      const float zoom = clicked->zoom > 0.0f ? clicked->zoom : 1.0f;
      // Client x 50 at scroll position 300 and zoom 2 is image column 350 / 2 = 175; fractions are
      // cut off.
      argNumVar(kGroupX)->value = int32_t(float(x + clicked->horizontal.nPos) / zoom);
      argNumVar(kGroupY)->value = int32_t(float(y + clicked->vertical.nPos) / zoom);
      scriptCursor = argLabel(kGroupLabel)->position;
      return true;
    }
    if (!read || !nextGroup(&failed)) break;
  }
  clearErrorMessage();
  // No group matched, so the script goes on where it was.
  scriptCursor = saved;
  return false;
}

// Destroys the windows directly instead of through a message, so it does not depend on the main
// window.
void closeAllBitmapWindows() {
  for (BitmapWindowSlot& slot : bitmapWindowTable.slots) {
    if (slot.window) {
      // Destroying a secondary window must not end the program.
      secondaryCloseGuard = 1;
      DestroyWindow(slot.window);
      secondaryCloseGuard = 0;
    }
    clearSlot(slot, true);
  }
  bitmapWindowTable.nextNumber = kFirstBitmapWindowNumber;
  // The anchors point into the script text and must not outlive it.
  clickAnchors[0] = clickAnchors[1] = nullptr;
  publishWindows();
}

CommandSet bitmapWindowCommands() { return commandSet("bitmap windows", kRows); }

}  // namespace qrn
