/*
 * Opens histogram windows for the script, keeps a record of counts for each and plots from it. The
 * records form a linked list with a static head, searched by window handle. Counting an image
 * fills a record, and drawing reads just the record, so windows can be redrawn or switched between
 * cumulative and plain plots after the image is gone. HISTOGRAM first closes the windows of the
 * previous call, then opens a window per group; the update and report commands find their record
 * through the handle stored in the script's variable.
 */
#include "image/histogram/histogram_windows.h"

#include <cstring>
#include <string>

#include "image/histogram/histogram_statistics.h"
#include "image/list/image_list.h"
#include "imagelib/files.h"
#include "interp/conversion_text.h"
#include "interp/variables.h"
#include "shell/errors.h"
#include "shell/win32_app.h"
#include "ui/window_state.h"

namespace qrn {

// Head of the list and itself a usable record: a null window marks it free. It is static, so it
// has no block to release, unlike the records linked behind it.
HistogramWindowRecord firstHistogramRecord = {};

namespace {

constexpr int kLevels = 256;
constexpr int kWindowWidth = 194;
constexpr int kWindowHeight = 156;
constexpr int kFirstChildId = 33001;
// Level 255 lands on x = 144, the right-hand axis, and level 0 on x = 0.
constexpr float kLevelToX = 0.5647059f;  // 256 levels onto 145 units

HWND lastHistogramWindow = nullptr;

// Adding a half before the cut rounds non-negative values: 2.5 becomes 3 and 2.4 becomes 2.
int nearest(double v) { return int(v + 0.5); }

// --- Filling a record from an image ----------------------------------------

void copyChannel(HistogramChannel& channel, const uint32_t* counts) {
  // These starting values survive when no level is counted, so an empty channel has its lowest
  // level above its highest. With counts just at levels 10 and 200 the loop leaves lowest 10 and
  // highest 200.
  channel.highest = 0;
  channel.lowest = 255;
  bool any = false;
  for (int level = 0; level < kLevels; ++level) {
    channel.counts[level] = counts[level];
    if (!counts[level]) continue;
    if (!any) channel.lowest = level;
    channel.highest = level;
    any = true;
  }
}

// Resets the counts and statistics but leaves window, next, ownBlock and plotMode alone, so the
// record stays in the list and tied to its window.
void clearCounts(HistogramWindowRecord& record) {
  record.total = 0;
  std::memset(record.channels, 0, sizeof record.channels);
  for (HistogramChannel& channel : record.channels) channel.lowest = 255;
}

// False when the image's pixel format has no histogram.
bool fillRecord(HistogramWindowRecord& record, imagelib::ImageHandle image, int32_t mode) {
  // Cleared before counting, so an image that cannot be counted leaves an empty record and not the
  // figures of the image before it.
  clearCounts(record);
  imagelib::HistogramRecord counted = {};
  if (!imagelib::ImgComputeHistogram(image, -1, &counted, 0)) return false;
  bool known = true;
  switch (counted.colorSpace) {
    case imagelib::kColorRgb24:
      copyChannel(record.channels[0], counted.red);
      copyChannel(record.channels[1], counted.green);
      copyChannel(record.channels[2], counted.blue);
      break;
    case imagelib::kColorIndexed: copyChannel(record.channels[0], counted.index); break;
    case imagelib::kColorGrayscale: copyChannel(record.channels[0], counted.gray); break;
    default: known = false; break;
  }
  // The counts have been copied into the record by now, and freeing ahead of the check releases
  // the block for an unknown colour space too.
  imagelib::ImgFreeHistogram(counted.block);
  if (!known) return false;
  // Statistics and total come from channel 0 alone, which is red for a 24-bit image; the other two
  // channels keep mean and deviation 0.
  HistogramStatistics stats = histogramStatistics(record.channels[0].counts, kLevels);
  record.total = uint32_t(stats.total);
  record.channels[0].mean = float(stats.mean);
  record.channels[0].deviation = float(stats.deviation);
  record.plotMode = mode;
  return true;
}

// --- Drawing ------------------------------------------------------------------

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void drawAxes(HDC dc) {
  line(dc, -1, 0, -1, 100);
  line(dc, -1, 0, 145, 0);
  line(dc, 144, 0, 144, 100);
  TextOutA(dc, -15, 105, "%", 1);
  for (int y = 25; y <= 100; y += 25) line(dc, -3, y, 0, y);
  // A tick every 18 units stands for 32 levels; the labels below come at every second tick.
  for (int x = 0; x <= 126; x += 18) line(dc, x, 0, x, -2);
  for (int x = 0; x <= 144; x += 36) {
    // The factors are rounded slightly up so that the cut to int gives 0, 64, 128 and 192. The
    // last label has its own factor because 144 would otherwise read 256 instead of 255.
    int label = int(x * (x == 144 ? 1.7708334 : 1.7777778));
    std::string text = std::to_string(label);
    TextOutA(dc, x - 6, -1, text.c_str(), int(text.size()));
  }
}

void drawBars(HDC dc, const HistogramWindowRecord& record) {
  const HistogramChannel& channel = record.channels[0];
  // Computed again from the counts because the height of the tallest level is needed for scaling
  // and is not taken from the record.
  HistogramStatistics stats = histogramStatistics(channel.counts, kLevels);
  double scale = stats.mostFrequentCount / 100.0;
  double cumulative = 0;
  for (int level = 0; level < kLevels; ++level) {
    int x = nearest(level * kLevelToX);
    int height;
    if (record.plotMode == 0) {
      cumulative += channel.counts[level];
      // Share of pixels up to this level: 5000 of 20000 gives height 25, and the last level
      // reaches 100. A record without pixels draws flat.
      height = record.total ? int(cumulative * 100 / record.total) : 0;
    } else {
      // The most frequent level gets height 100 and the others are relative to it: with a peak of
      // 5000 the scale is 50, so a count of 1250 becomes 25.
      height = scale > 0 ? nearest(channel.counts[level] / scale) : 0;
      if (height > 100) height = 100;
    }
    // 256 levels share 145 columns, so neighbours can overlap: levels 1 and 2 both fall on x = 1,
    // where the taller bar shows.
    line(dc, x, 0, x, height);
  }
}

void drawStatistics(HDC dc, const HistogramChannel& channel) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ previous = SelectObject(dc, red);
  int meanX = nearest(channel.mean * kLevelToX);
  line(dc, meanX, 0, meanX, 100);
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  SelectObject(dc, blue);
  for (double edge : {channel.mean - channel.deviation, channel.mean + channel.deviation}) {
    int x = nearest(edge * kLevelToX);
    line(dc, x, 0, x, 84);
  }
  // The blue pen has to leave the context before it is deleted; red already left when blue was
  // selected.
  SelectObject(dc, previous);
  DeleteObject(red);
  DeleteObject(blue);
}

void drawRecord(HWND window, const HistogramWindowRecord& record) {
  HDC dc = GetDC(window);
  if (!dc) return;
  int saved = SaveDC(dc);
  // One unit per pixel, y upwards from (24, 106).
  SetMapMode(dc, MM_ISOTROPIC);
  // In MM_ISOTROPIC the window extent must be set before the viewport extent. The negative y
  // extent turns the axis upwards: logical (0, 100) is pixel (24, 6).
  SetWindowExtEx(dc, 1, -1, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  SetViewportOrgEx(dc, 24, 106, nullptr);
  HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Arial");
  SelectObject(dc, font);
  drawAxes(dc);
  HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 128, 0));
  SelectObject(dc, green);
  drawBars(dc, record);
  drawStatistics(dc, record.channels[0]);
  // Puts the original pen and font back, which frees green and font from the context so that they
  // can be deleted.
  RestoreDC(dc, saved);
  DeleteObject(green);
  DeleteObject(font);
  ReleaseDC(window, dc);
}

// --- The window list ------------------------------------------------------------

// A free record (the first one when free) linked into the list, or null.
HistogramWindowRecord* addRecord(HWND window) {
  HistogramWindowRecord* last = &firstHistogramRecord;
  if (last->window) {
    while (last->next) last = last->next;
    // The block stays locked while the record is in the list, because records are linked by plain
    // pointers; ownBlock keeps the handle needed to unlock and free it.
    MemHandle block = host().memAlloc(sizeof(HistogramWindowRecord));
    if (!block) return nullptr;
    auto* fresh = static_cast<HistogramWindowRecord*>(host().memLock(block));
    fresh->ownBlock = block;
    last->next = fresh;
    last = fresh;
  }
  last->window = window;
  return last;
}

}  // namespace

HistogramWindowRecord* findHistogramRecord(HWND window) {
  // A free head record has a null window, so without this test a null handle would match it.
  if (!window) return nullptr;
  for (HistogramWindowRecord* r = &firstHistogramRecord; r; r = r->next)
    if (r->window == window) return r;
  return nullptr;
}

void histogramPlot(imagelib::ImageHandle image, HWND window, int32_t mode) {
  HistogramWindowRecord* record = findHistogramRecord(window);
  if (!record) return;
  // Modes 0 and 1 count the image and store the mode; 2 and 3 skip counting and redraw what the
  // record holds, which is why callers may pass a null image with plotMode + 2. When counting
  // fails nothing is drawn.
  if (mode < 2 && !fillRecord(*record, image, mode)) return;
  drawRecord(window, *record);
}

void redrawHistogramWindows() {
  for (HistogramWindowRecord* r = &firstHistogramRecord; r; r = r->next)
    if (r->window) histogramPlot(nullptr, r->window, r->plotMode + 2);
}

int histogramWindowCount() {
  int count = 0;
  for (HistogramWindowRecord* r = &firstHistogramRecord; r; r = r->next)
    if (r->window) ++count;
  return count;
}

void freeAllHistograms() {
  // Windows are closed in a first pass while the whole list still exists; the blocks are released
  // in a second one.
  for (HistogramWindowRecord* r = &firstHistogramRecord; r; r = r->next) {
    if (!r->window) continue;
    if (mainWindow) SendMessageA(mainWindow, kCloseHistogramMessage, WPARAM(r->window), 0);
    r->window = nullptr;
  }
  HistogramWindowRecord* r = firstHistogramRecord.next;
  while (r) {
    // Read before the block is freed, since the link lies inside it.
    HistogramWindowRecord* next = r->next;
    MemHandle block = r->ownBlock;
    host().memUnlock(block);
    host().memFree(block);
    r = next;
  }
  // Also drops the head's link to the records just freed.
  firstHistogramRecord = {};
  lastHistogramWindow = nullptr;
}

namespace {

// --- HISTOGRAM ------------------------------------------------------------------

constexpr KeywordEntry kWindowKinds[] = {{"POPUP", 1}, {"CHILD", 0}, {nullptr, 0}};
constexpr KeywordEntry kPlotModes[] = {{"CUM", 0}, {"NONCUM", 1}, {nullptr, 0}};

constexpr ArgElement kGroupArgs[] = {kCoordinate, kComma, keywordArg(kWindowKinds), kComma, kString, kComma,
                                     kNumber,     kComma, keywordArg(kPlotModes),   kComma, kString, kComma,
                                     kNumVariable, kEnd};

// One window's worth of HISTOGRAM arguments. The texts are copies, as the next group is parsed
// into the same slots; windowVariable points at the script's own variable.
struct HistogramGroup {
  int32_t x, y, kind;
  std::string name;
  imagelib::ImageHandle image;
  int32_t mode;
  std::string title;
  NumericVariable* windowVariable;
};

// The order follows kGroupArgs. A string takes two slots, text and length, so the image number
// after the name is in slot 5 and the variable after the title in slot 9.
HistogramGroup readGroupSlots() {
  return {argInt(0),
          argInt(1),
          argInt(2),
          std::string(argText(3), size_t(argInt(4))),
          imageFromNumber(argInt(5)),
          argInt(6),
          std::string(argText(7), size_t(argInt(8))),
          argNumVar(9)};
}

// Name "c:\img\scan.bmp" with title "Chest" gives "scan.bmp - Chest".
std::string histogramCaption(const HistogramGroup& group) {
  size_t slash = group.name.rfind('\\');
  std::string file = slash == std::string::npos ? group.name : group.name.substr(slash + 1);
  return file + " - " + group.title;
}

bool hasHistogramDepth(imagelib::ImageHandle image) {
  imagelib::ImageView view(image);
  return view.valid() && (view.bits() == 8 || view.bits() == 24);
}

// Opens the group's window and plots it; false (message 75 recorded) when
// the window or its record cannot be made.
bool openHistogramWindow(const HistogramGroup& group, int* nextChildId, char* commandPosition) {
  bool popup = group.kind == 1;
  DWORD style = (popup ? WS_POPUP : WS_CHILD) | WS_CLIPSIBLINGS | WS_VISIBLE | WS_CAPTION;
  // Child windows leave out WS_EX_MDICHILD: the main window is no MDI
  // client, and with that style the system refuses to create the window.
  DWORD exStyle = popup ? WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE
                        : WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE;
  // For a child window this parameter of CreateWindowEx carries the child id, not a menu.
  HMENU id = popup ? nullptr : reinterpret_cast<HMENU>(static_cast<INT_PTR>(*nextChildId));
  HWND window = CreateWindowExA(exStyle, "QRNHISTOGRAM", "Image Histogram", style, group.x, group.y,
                                kWindowWidth, kWindowHeight, mainWindow, id, appInstance, nullptr);
  HistogramWindowRecord* record = window ? addRecord(window) : nullptr;
  // A window without a record could not be found or plotted later, so it is destroyed again.
  if (!record) {
    if (window) DestroyWindow(window);
    recordError(75, commandPosition);
    return false;
  }
  lastHistogramWindow = window;
  SetWindowTextA(window, histogramCaption(group).c_str());
  // The window stays open without a plot, its variable keeps 0, and returning true lets the
  // remaining groups go on.
  if (!hasHistogramDepth(group.image)) {
    host().messageBox(loadMessage(104), "Quarn42 Histogram", kMbIconWarning);
    return true;
  }
  histogramPlot(group.image, window, group.mode);
  // Window handles have 32 significant bits on 64-bit Windows as well, so the number fits the
  // variable; commands that take it back sign-extend it to a handle.
  group.windowVariable->value = int32_t(reinterpret_cast<intptr_t>(window));
  if (!popup) ++*nextChildId;
  return true;
}

// Reads the groups of the list one by one.  After a group with an empty
// image name no further window opens, but the rest of the list is still
// read, so the script goes on after the closing parenthesis.
int histogramCommand() {
  freeAllHistograms();
  // Kept because parsing moves scriptCursor on, while message 75 should point to the command.
  char* commandPosition = scriptCursor;
  if (!skipBlanksAndComments() || !expectOpen() || !skipBlanksAndComments()) return 0;
  // Empty parentheses just close the windows that were open.
  if (*scriptCursor == ')') {
    ++scriptCursor;
    return 1;
  }
  int nextChildId = kFirstChildId;
  bool opening = true;
  for (;;) {
    if (!parseArguments(kGroupArgs)) return 0;
    HistogramGroup group = readGroupSlots();
    group.windowVariable->value = 0;
    if (group.name.empty()) opening = false;
    // A group whose image number yields no image is skipped, and later groups may still open
    // windows, unlike after an empty name.
    if (opening && group.image && !openHistogramWindow(group, &nextChildId, commandPosition)) return 0;
    if (!skipBlanksAndComments()) return 0;
    if (*scriptCursor == ')') {
      ++scriptCursor;
      return 1;
    }
    if (!expectComma() || !skipBlanksAndComments()) return 0;
  }
}

int updateHistogramCommand() {
  NumericVariable* result = argNumVar(2);
  result->value = 0;
  HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(argInt(0)));
  HistogramWindowRecord* record = findHistogramRecord(window);
  if (!record) return 1;
  HDC dc = GetDC(window);
  RECT client;
  GetClientRect(window, &client);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // With a null pen Rectangle fills one pixel less to the right and below, hence the added 1.
  Rectangle(dc, client.left, client.top, client.right + 1, client.bottom + 1);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  ReleaseDC(window, dc);
  InvalidateRect(window, nullptr, TRUE);
  // Forces the pending repaint now; left for later, its erasing could wipe out the plot drawn
  // below.
  UpdateWindow(window);
  record->plotMode = argInt(1);
  // CUM becomes 2 and NONCUM 3, so the stored counts are drawn in the new mode without an image.
  histogramPlot(nullptr, window, record->plotMode + 2);
  result->value = 1;
  return 1;
}

int freeHistogramAllCommand() {
  freeAllHistograms();
  return 1;
}

std::string statisticsText(const HistogramChannel& channel) {
  return "Mean : " + gcvtText(channel.mean, 8) + "\r\n" + "Std.Deviation : " + gcvtText(channel.deviation, 8) +
         "\r\n" + "Minimum Pixel : " + std::to_string(channel.lowest) + "\r\n" +
         "Maximum Pixel : " + std::to_string(channel.highest) + "\r\n";
}

int reportHistogramStatsCommand() {
  FloatVariable* mean = argFpVar(1);
  FloatVariable* deviation = argFpVar(2);
  NumericVariable* lowest = argNumVar(3);
  NumericVariable* highest = argNumVar(4);
  StringVariable* text = argStrVar(5);
  // Cleared first, so an unknown window number reports zeros and an empty text, and the command
  // still succeeds.
  mean->value = 0;
  deviation->value = 0;
  lowest->value = 0;
  highest->value = 0;
  std::string report;
  if (HistogramWindowRecord* record = findHistogramRecord(reinterpret_cast<HWND>(static_cast<intptr_t>(argInt(0))))) {
    const HistogramChannel& channel = record->channels[0];
    mean->value = channel.mean;
    deviation->value = channel.deviation;
    lowest->value = channel.lowest;
    highest->value = channel.highest;
    report = statisticsText(channel);
  }
  if (!setStringValue(text, report.data(), report.size())) {
    recordError(44, scriptCursor);
    return 0;
  }
  return 1;
}

// Punctuation takes no slot: the window number is slot 0, the plot mode 1 and the result variable
// 2.
constexpr ArgElement kUpdateArgs[] = {kOpen,  kNumber,      kComma, keywordArg(kPlotModes),
                                      kComma, kNumVariable, kClose, kEnd};
constexpr ArgElement kReportArgs[] = {kOpen,        kNumber, kComma,       kFpVariable, kComma,
                                      kFpVariable,  kComma,  kNumVariable, kComma,      kNumVariable,
                                      kComma,       kStrVariable, kClose,  kEnd};
constexpr ArgElement kNoArgs[] = {kEnd};

// HISTOGRAM has no argument pattern because its list holds any number of groups, which the command
// parses itself.
constexpr CommandRow kRows[] = {
    {"HISTOGRAM", CommandTable::kSpecial, nullptr, histogramCommand, kNoFacts},
    {"UPDATEHISTOGRAM", CommandTable::kMain, kUpdateArgs, updateHistogramCommand, kNoFacts},
    {"FREEHISTOGRAMALL", CommandTable::kMain, kNoArgs, freeHistogramAllCommand, kNoFacts},
    {"REPORTHISTOGRAMSTATS", CommandTable::kMain, kReportArgs, reportHistogramStatsCommand, kNoFacts},
};

}  // namespace

CommandSet histogramWindowCommands() { return commandSet("histogram windows", kRows); }

}  // namespace qrn
