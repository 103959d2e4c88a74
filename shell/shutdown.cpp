#include "shell/shutdown.h"

#include <windows.h>
#include <mmsystem.h>

#include "builtins/dde_client.h"
#include "draw/backing_bitmap.h"
#include "draw/drawing_state.h"
#include "image/histogram/histogram_windows.h"
#include "image/list/image_list.h"
#include "imagelib/files.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/script_loader.h"
#include "ui/event_bindings.h"
#include "ui/hook_window.h"
#include "ui/window_state.h"

namespace qrn {

// The order matters where one thing refers to another: images before the
// library stops, variables and labels after everything that might still
// read them, the hook window last because its thread outlives the rest.
void shutdownRelease() {
  deleteBackingBitmap();
  releaseScriptBuffer();
  deleteDrawingObjects();
  freeAllImageEntries();
  freeAllHistograms();
  destroyButtons();
  stopDdeClient();
  PlaySoundA(nullptr, nullptr, SND_PURGE);
  imagelib::ImgShutdown();
  freeAllNumericVariables();
  freeAllStringVariables();
  freeLabelTable();
  freeReceivedData();
  stopHookWindow();
}

}  // namespace qrn
