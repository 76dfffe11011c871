// The data-bound controls of a form, whatever their class: entry fields, multi-line edits, check boxes and
// spin buttons carry a data link and move their value between the record and the screen.
#pragma once

#include "platform/gui/xbp_window.h"

namespace zy {

// The control's data link (a block), NIL when it has none.
xpp::Value DataLinkOf(const xpp::XbpWindow& control);
// Shows the value read through the data link.
void LoadControl(xpp::XbpWindow& control);
// Writes the shown value through the data link.
void SaveControl(xpp::XbpWindow& control);
// True when the user changed the shown value since it was last shown (check boxes keep no such mark).
bool ControlChanged(const xpp::XbpWindow& control);

}  // namespace zy
