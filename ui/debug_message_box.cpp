/*
 * Turns one parsed argument of any type into text and shows it through the host's message box. The
 * argument's kind is taken from the shared anyTypeCode and its value from the argument slots; the
 * kind is cleared afterwards.
 */
#include "ui/debug_message_box.h"

#include <cstdio>
#include <cstring>

#include "interp/args.h"
#include "interp/host.h"

namespace qrn {

namespace {

constexpr size_t kCaptionTitleLimit = 127;
constexpr ArgElement kDebugArgs[] = {kOpen, kAny, kClose, kEnd};

// The caption the main window shows now, which USECAPTION may have changed.
std::string debugCaption() {
  return host().mainWindowCaption().substr(0, kCaptionTitleLimit) + " : Debug Message";
}

int debugMessageBoxCommand() {
  std::string text;
  bool show = true;
  switch (anyTypeCode) {
    case kAnyInteger: text = std::to_string(argInt(0)); break;
    case kAnyFloat: text = debugFloatText(argFloat(0)); break;
    // A string takes two slots, its start and its length.
    case kAnyString: text.assign(argText(0), size_t(argInt(1))); break;
    default: show = false; break;
  }
  if (show) host().messageBox(text.c_str(), debugCaption().c_str(), kMbIconInformation);
  anyTypeCode = kAnyNone;
  return 1;
}

constexpr CommandRow kRows[] = {
    {"DEBUGMSGBOX", CommandTable::kMain, kDebugArgs, debugMessageBoxCommand, kInteractive},
};

}  // namespace

std::string debugFloatText(float value) {
  // Large enough for the longest finite float: a sign, 39 digits, the point and 6 decimals.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", double(value));
  std::string text = buffer;
  // Skips the sign, so "-0.500000" becomes "-.500000", while "10.500000" does not start with "0."
  // and stays whole.
  size_t digits = text[0] == '-' ? 1 : 0;
  if (text.compare(digits, 2, "0.") == 0) text.erase(digits, 1);
  return text;
}

CommandSet debugMessageBoxCommands() { return commandSet("debug box", kRows); }

}  // namespace qrn
