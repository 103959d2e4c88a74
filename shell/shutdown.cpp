#include "shell/shutdown.h"

#include <windows.h>
#include <mmsystem.h>

#include "builtins/dde_client.h"
#include "draw/backing_bitmap.h"
#include "image/list/image_list.h"
#include "imagelib/files.h"
#include "interp/script.h"
#include "shell/script_loader.h"
#include "ui/hook_window.h"

namespace qrn {

void shutdownRelease() {
  deleteBackingBitmap();
  releaseScriptBuffer();
  stopDdeClient();
  PlaySoundA(nullptr, nullptr, SND_PURGE);
  freeAllImageEntries();
  imagelib::ImgShutdown();
  freeLabelTable();
  stopHookWindow();
}

}  // namespace qrn
