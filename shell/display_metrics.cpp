#include "shell/display_metrics.h"

namespace qrn {
// A 1024 x 768 screen of 320 x 240 mm until start-up reads the real one.
DisplayMetrics displayMetrics = {320, 240, 1024, 768, 32};
}
