// The command sets of the portable core.  A portable subsystem adds its
// set here; the Win32 shell passes its own to installCommandTables().
#include "builtins/items/item_commands.h"
#include "builtins/strings/string_commands.h"
#include "image/histogram/histogram_file.h"
#include "image/operations/operation_commands.h"
#include "image/list/image_list_commands.h"
#include "image/save/save_commands.h"
#include "interp/commands.h"
#include "interp/conversion_commands.h"
#include "interp/control_flow.h"
#include "interp/jumps.h"
#include "interp/language_commands.h"
#include "interp/math_commands.h"
#include "ui/debug_message_box.h"

namespace qrn {

std::vector<CommandSet> portableCommandSets() {
  return {
      languageCommands(),
      jumpCommands(),
      controlFlowCommands(),
      debugMessageBoxCommands(),
      stringCommands(),
      itemCommands(),
      conversionCommands(),
      mathCommands(),
      statisticsCommands(),
      imageOperationCommands(),
      histogramFileCommands(),
      imageListCommands(),
      saveCommands(),
  };
}

}  // namespace qrn
