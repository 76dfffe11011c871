// Keeping a top-level window above the other windows.
#pragma once

#include "platform/gui/xbp_dialog.h"

namespace zy {

// SetTopmost: puts `window` on the always-on-top layer (lYesNo true) or takes it off; position and size
// stay. True when the window took the setting (false when it has no native window).
bool SetTopmost(xpp::XbpDialog& window, bool lYesNo);

}  // namespace zy
