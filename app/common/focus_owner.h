// Handing the focus back to the window that owns a closing one.
#pragma once

#include "platform/gui/xbp_part.h"

namespace zy {

// Gives the focus to the owner of `w` when that owner is a window; nothing otherwise.
void FocusOwnerOf(const xpp::XbpPartHandler& w);

}  // namespace zy
