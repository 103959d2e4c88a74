// What the figure, text and composite drawing commands share: drawing by a
// surface rule with a failed GDI call reported as "Not enough memory.",
// points and rectangles read from the ArgBlock, and GDI objects held for a
// scope.
#pragma once
#include <windows.h>

#include "draw/surface_rules.h"
#include "interp/args.h"
#include "shell/errors.h"

namespace qrn {

constexpr int kMessageNotEnoughMemory = 44;

// Draws by `rule`; when a context's drawing fails the command fails with
// message 44 (the window's drawing may already be done).
template <class DrawRoutine>
int drawOrReportNoMemory(SurfaceRule rule, DrawRoutine&& draw) {
  if (drawBySurfaceRule(rule, draw)) return 1;
  recordErrorMessage(kMessageNotEnoughMemory);
  return 0;
}

// A converted P_COORDINATE at `slot` (x) and `slot` + 1 (y).
inline POINT argPoint(int slot) { return {argInt(slot), argInt(slot + 1)}; }
// Two P_COORDINATE corners from `slot` on.
inline RECT argRect(int slot) { return {argInt(slot), argInt(slot + 1), argInt(slot + 2), argInt(slot + 3)}; }

// Owns a pen, brush or other GDI object and deletes it at the end of the scope.
class OwnedGdiObject {
 public:
  explicit OwnedGdiObject(HGDIOBJ object) : object_(object) {}
  ~OwnedGdiObject() {
    if (object_) DeleteObject(object_);
  }
  OwnedGdiObject(const OwnedGdiObject&) = delete;
  OwnedGdiObject& operator=(const OwnedGdiObject&) = delete;
  HGDIOBJ get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  HGDIOBJ object_;
};

// Selects an object into a context and puts the previous one back at the
// end of the scope.  Declare it after the owner of the object, so the
// object is out of the context before it is deleted.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelection() {
    if (ok()) SelectObject(dc_, previous_);
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;
  bool ok() const { return previous_ && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Keeps a context's settings across a call of a system painter
// (DrawCaption, DrawFrameControl, DrawStatusTextA), which leaves its own
// text colour and background mode behind.
class PreservedContext {
 public:
  explicit PreservedContext(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ~PreservedContext() {
    if (saved_) RestoreDC(dc_, saved_);
  }
  PreservedContext(const PreservedContext&) = delete;
  PreservedContext& operator=(const PreservedContext&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// A line from `from` to `to` (its end pixel not drawn).
inline bool drawSegment(HDC dc, int fromX, int fromY, int toX, int toY) {
  return MoveToEx(dc, fromX, fromY, nullptr) && LineTo(dc, toX, toY);
}

}  // namespace qrn
