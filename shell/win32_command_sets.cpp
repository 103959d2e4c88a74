/*
 * Gathers the Win32 subsystems' command sets into one list by calling each subsystem's factory
 * function in turn. The list is built afresh on every call and handed over by value, so the caller
 * owns it. A further subsystem joins by including its header and adding its call here.
 */
#include "shell/win32_command_sets.h"

#include "draw/composite/composite_commands.h"
#include "draw/drawing_commands.h"
#include "draw/shapes/shape_commands.h"
#include "draw/text/text_commands.h"
#include "draw/vector/vector_commands.h"
#include "image/display/display_commands.h"
#include "image/histogram/histogram_windows.h"
#include "ui/event_bindings.h"
#include "ui/mouse_tracking.h"
#include "ui/wait_commands.h"

namespace qrn {

std::vector<CommandSet> win32CommandSets() {
  return {
      drawingObjectCommands(),
      drawingStateCommands(),
      shapeCommands(),
      pointListCommands(),
      textCommands(),
      vectorCommands(),
      compositeCommands(),
      iconCommands(),
      eventBindingCommands(),
      mouseTrackingCommands(),
      waitCommands(),
      bitmapDrawingCommands(),
      bitmapWindowCommands(),
      drawIntoBitmapCommands(),
      saveRectangleCommands(),
      histogramWindowCommands(),
  };
}

}  // namespace qrn
