#include "shell/runtime_binding.h"

namespace qrn {

// Kept in initialised data even though nothing writes it at run time.
__attribute__((used)) volatile RuntimeBinding runtimeBinding = {kUnboundScriptOffset, kScreenWidthMarker,
                                                                 kScreenHeightMarker};

void normaliseRuntimeBinding() {
  if (runtimeBinding.scriptOffset == kUnboundScriptOffset) runtimeBinding.scriptOffset = 0;
}

bool canvasIsScreenSized() {
  return runtimeBinding.canvasWidth == kScreenWidthMarker && runtimeBinding.canvasHeight == kScreenHeightMarker;
}

}  // namespace qrn
