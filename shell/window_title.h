// The main window's caption, also the caption of the plain error box and of
// the confirmation box.  Held as a growable string so a long command line
// cannot overrun it.
#pragma once
#include <string>

namespace qrn {
std::string& windowTitle();
}
