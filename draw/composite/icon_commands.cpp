// DRAWICON, DRAWICONFILE and DRAWSHELLICON: an icon from the system or the
// program's resources, from a file, or from the shell's library, drawn at
// a position and size.  Each context loads its own copy and destroys it
// after drawing.
#include "draw/composite/composite_commands.h"
#include "draw/shapes/figure_drawing.h"
#include "shell/win32_app.h"

namespace qrn {

// The values fall into three groups that loadListedIcon tells apart: those in kSystemIcons, the
// program's own from 4101 to 4122, and 0 for none. EXCLAMATION and WARNING share 101 and so show
// the same icon. A new value needs an entry in kSystemIcons or a place in isProgramIcon, or it
// loads nothing.
const KeywordEntry kIconKeywords[] = {
    {"ICON01", 4101}, {"ICON02", 4102}, {"ICON03", 4103}, {"ICON04", 4104}, {"ICON05", 4105},
    {"ICON06", 4106}, {"ICON07", 4107}, {"ICON08", 4108}, {"ICON09", 4109}, {"ICON10", 4110},
    {"ICON11", 4111}, {"ICON12", 4112}, {"ICON13", 4113}, {"ICON14", 4114}, {"ICON15", 4115},
    {"ICON16", 4116}, {"ICON17", 4117}, {"ICON18", 4118}, {"ICON19", 4119}, {"QRNHISTOGRAM", 4121},
    {"QRNTOOLBAR", 4122}, {"INFORMATION", 100}, {"EXCLAMATION", 101}, {"WARNING", 101}, {"QUESTION", 102},
    {"STOP", 103}, {"WINLOGO", 32517}, {"APP", 32512}, {"NOICON", 0}, {nullptr, 0}};

namespace {

struct SystemIcon {
  int32_t value;
  LPCSTR id;
};
const SystemIcon kSystemIcons[] = {
    {100, IDI_ASTERISK}, {101, IDI_EXCLAMATION},  {102, IDI_QUESTION},
    {103, IDI_HAND},     {32512, IDI_APPLICATION}, {32517, IDI_WINLOGO},
};

// 4120 is left out, as no keyword has it, so loadListedIcon gives null for it.
bool isProgramIcon(int32_t value) { return (value >= 4101 && value <= 4119) || value == 4121 || value == 4122; }

}  // namespace

HICON loadListedIcon(int32_t value) {
  for (const SystemIcon& icon : kSystemIcons)
    if (icon.value == value) return LoadIconA(nullptr, icon.id);
  if (isProgramIcon(value)) return LoadIconA(appInstance, MAKEINTRESOURCEA(value));
  return nullptr;
}

namespace {

constexpr int kMessageNoIcon = 77;

// What one context's loading gave: an image to draw, nothing (no error),
// or a failure of the command.
struct LoadedImage {
  HANDLE handle;
  UINT type;  // IMAGE_ICON, IMAGE_CURSOR or IMAGE_BITMAP
  bool failed;
};

// The type has to match how the handle was made, since each kind has its own call to free it; the
// default covers IMAGE_ICON. The handle must not be used afterwards.
void destroyImage(const LoadedImage& image) {
  switch (image.type) {
    case IMAGE_BITMAP: DeleteObject(image.handle); break;
    case IMAGE_CURSOR: DestroyCursor(static_cast<HCURSOR>(image.handle)); break;
    default: DestroyIcon(static_cast<HICON>(image.handle)); break;
  }
}

bool drawBitmapImage(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP info = {};
  // Only the size is wanted from here: the bitmap is copied one to one, with no stretching.
  if (!GetObjectA(bitmap, sizeof info, &info)) return false;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return false;
  HGDIOBJ previous = SelectObject(source, bitmap);
  BOOL drawn = BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // Takes the bitmap out again, because drawLoadedImage deletes it next and a bitmap still
  // selected cannot be deleted.
  SelectObject(source, previous);
  DeleteDC(source);
  return drawn != 0;
}

struct IconPlacement {
  int x, y, width, height;
  UINT flags;  // DrawIconEx
};

// For DrawIconEx a zero width or height means the system's icon size with DI_DEFAULTSIZE, and the
// image's own size without it. DRAWICON and DRAWICONFILE ask for the first, DRAWSHELLICON for the
// second. With 48 by 48 the flag is not set.
IconPlacement placementFromArgs(bool defaultSizeWhenZero) {  // slots: 0-1 position, 2 width, 3 height
  IconPlacement p = {argInt(0), argInt(1), argInt(2), argInt(3), DI_NORMAL};
  if (defaultSizeWhenZero && (p.width == 0 || p.height == 0)) p.flags |= DI_DEFAULTSIZE;
  return p;
}

// Runs load inside the drawing lambda, so each run gets its own handle and frees it right after
// use. A load marked failed ends in message 77 and a return of 0. A null handle without that mark
// draws nothing and still counts as drawn. Any other handle is drawn, and a failing draw also ends
// in message 77.
template <class Load>
int drawLoadedImage(const IconPlacement& at, Load&& load) {
  bool drawn = drawBySurfaceRule(SurfaceRule::kRuleA, [&](HDC dc) {
    LoadedImage image = load();
    if (image.failed) return false;
    if (!image.handle) return true;
    // Bitmaps ignore the width, height and flags here; DrawIconEx takes cursors as well as icons.
    bool ok = image.type == IMAGE_BITMAP
                  ? drawBitmapImage(dc, static_cast<HBITMAP>(image.handle), at.x, at.y)
                  : DrawIconEx(dc, at.x, at.y, static_cast<HICON>(image.handle), at.width, at.height, 0, nullptr,
                               at.flags) != 0;
    destroyImage(image);
    return ok;
  });
  if (drawn) return 1;
  recordErrorMessage(kMessageNoIcon);
  return 0;
}

constexpr ArgElement kIconArgs[] = {kOpen, kCoordinate, kComma, kNumber, kComma, kNumber, kComma,
                                    keywordArg(kIconKeywords), kClose, kEnd};

int drawIconCommand() {  // slots: 0-3 placement, 4 icon
  int32_t icon = argInt(4);
  return drawLoadedImage(placementFromArgs(true), [icon]() {
    // NOICON is marked as failed and so gives the message, while a program icon missing from the
    // resources gives only a null handle and passes silently.
    return LoadedImage{loadListedIcon(icon), IMAGE_ICON, icon == 0};
  });
}

constexpr KeywordEntry kImageTypes[] = {
    {"BITMAP", IMAGE_BITMAP}, {"CURSOR", IMAGE_CURSOR}, {"ICON", IMAGE_ICON}, {nullptr, 0}};
constexpr KeywordEntry kTransparency[] = {{"TRANSPARENT", LR_LOADTRANSPARENT}, {"OPAQUE", 0}, {nullptr, 0}};
constexpr ArgElement kIconFileArgs[] = {kOpen,  kCoordinate, kComma, kNumber, kComma, kNumber, kComma, kString,
                                        kComma, keywordArg(kImageTypes), kComma, keywordArg(kTransparency), kClose,
                                        kEnd};

// A bitmap file is drawn as it is (LoadImageA has already sized it).
int drawIconFileCommand() {  // slots: 0-3 placement, 4-5 file, 6 type, 7 transparency
  IconPlacement at = placementFromArgs(true);
  const char* file = argText(4);
  UINT type = UINT(argInt(6));
  UINT flags = LR_LOADFROMFILE | UINT(argInt(7));
  return drawLoadedImage(at, [&]() {
    // A file that cannot be loaded gives a null handle and is not marked failed, so nothing is
    // drawn and no message is recorded. The type goes along because it decides how the image is
    // drawn and freed.
    return LoadedImage{LoadImageA(nullptr, file, type, at.width, at.height, flags), type, false};
  });
}

// Each number is the resource id in the shell's library, passed on unchanged. The gaps, such as 48
// to 132, are ids the command does not accept.
constexpr KeywordEntry kShellIcons[] = {
    {"SHICON01", 1}, {"SHICON02", 2}, {"SHICON03", 3}, {"SHICON04", 4}, {"SHICON05", 5}, {"SHICON06", 6},
    {"SHICON07", 7}, {"SHICON08", 8}, {"SHICON09", 9}, {"SHICON10", 10}, {"SHICON11", 11}, {"SHICON12", 12},
    {"SHICON13", 13}, {"SHICON14", 14}, {"SHICON15", 15}, {"SHICON16", 16}, {"SHICON17", 17}, {"SHICON18", 18},
    {"SHICON19", 19}, {"SHICON20", 20}, {"SHICON21", 21}, {"SHICON22", 22}, {"SHICON23", 23}, {"SHICON24", 24},
    {"SHICON25", 25}, {"SHICON26", 26}, {"SHICON27", 27}, {"SHICON28", 28}, {"SHICON29", 29}, {"SHICON30", 30},
    {"SHICON31", 31}, {"SHICON32", 32}, {"SHICON33", 33}, {"SHICON34", 34}, {"SHICON35", 35}, {"SHICON36", 36},
    {"SHICON37", 37}, {"SHICON38", 38}, {"SHICON39", 39}, {"SHICON40", 40}, {"SHICON41", 41}, {"SHICON42", 42},
    {"SHICON43", 43}, {"SHICON44", 44}, {"SHICON45", 45}, {"SHICON46", 46}, {"SHICON47", 47}, {"SHICON133", 133},
    {"SHICON134", 134}, {"SHICON135", 135}, {"SHICON136", 136}, {"SHICON137", 137}, {"SHICON138", 138}, {"SHICON139", 139},
    {"SHICON140", 140}, {"SHICON141", 141}, {"SHICON142", 142}, {"SHICON143", 143}, {"SHICON144", 144}, {"SHICON145", 145},
    {"SHICON146", 146}, {"SHICON147", 147}, {"SHICON148", 148}, {"SHICON151", 151}, {"SHICON152", 152}, {"SHICON153", 153},
    {"SHICON154", 154}, {"SHICON155", 155}, {"SHICON156", 156}, {"SHICON157", 157}, {"SHICON160", 160}, {"SHICON161", 161},
    {"SHICON165", 165}, {"SHICON166", 166}, {"SHICON167", 167}, {"SHICON168", 168}, {"SHICON169", 169}, {"SHICON170", 170},
    {"SHICON171", 171}, {"SHICON173", 173},
    {nullptr, 0}};
constexpr ArgElement kShellIconArgs[] = {kOpen, kCoordinate, kComma, kNumber, kComma, kNumber, kComma,
                                         keywordArg(kShellIcons), kClose, kEnd};

int drawShellIconCommand() {  // slots: 0-3 placement, 4 icon number
  int32_t number = argInt(4);
  return drawLoadedImage(placementFromArgs(false), [number]() {
    HMODULE shell = LoadLibraryA("SHELL32.DLL");
    // A missing library is a failure with a message; a library without this icon only gives a null
    // handle, and nothing is drawn.
    if (!shell) return LoadedImage{nullptr, IMAGE_ICON, true};
    HICON icon = LoadIconA(shell, MAKEINTRESOURCEA(number));
    FreeLibrary(shell);
    return LoadedImage{icon, IMAGE_ICON, false};
  });
}

constexpr CommandRow kRows[] = {
    {"DRAWICON", CommandTable::kMain, kIconArgs, drawIconCommand, kNoFacts},
    {"DRAWICONFILE", CommandTable::kMain, kIconFileArgs, drawIconFileCommand, kOutsideEffects},
    {"DRAWSHELLICON", CommandTable::kMain, kShellIconArgs, drawShellIconCommand, kNoFacts},
};

}  // namespace

CommandSet iconCommands() { return commandSet("icons", kRows); }

}  // namespace qrn
