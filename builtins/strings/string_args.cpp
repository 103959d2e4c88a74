/*
 * Stores a command's result text in a string variable, turning a refused build or a failed resize
 * into a recorded message and false.
 */
#include "builtins/strings/string_args.h"

#include "shell/errors.h"

namespace qrn {

bool storeText(StringVariable* v, std::string_view text, int failureMessage) {
  if (setStringValue(v, text.data(), text.size())) return true;
  recordErrorMessage(failureMessage);
  return false;
}

bool storeBuiltText(StringVariable* v, bool built, const std::string& text, int failureMessage) {
  if (!built) {
    recordErrorMessage(failureMessage);
    return false;
  }
  return storeText(v, text, failureMessage);
}

}  // namespace qrn
