// Handing the focus back to the window that owns a closing one.
#pragma once

#include "platform/gui/xbp_dialog.h"

namespace zy {

// Gives the focus to the owner of `w` when that owner is a window; nothing otherwise.
void FocusOwnerOf(const xpp::XbpPartHandler& w);

// Gives the focus to the owner of `w` (as FocusOwnerOf), then destroys `w`.
void CloseToOwner(xpp::XbpPartHandler& w);

// Sets the close box of `w` to CloseToOwner.
void SetCloseToOwner(xpp::XbpDialog& w);

}  // namespace zy
