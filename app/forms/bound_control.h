// The data-bound controls of a form, whatever their class: every control that derives from xpp::DataBound
// carries a data link and moves its value between the record and the screen. Other controls are left alone.
#pragma once

#include "platform/gui/xbp_window.h"

namespace zy {

// The control's data link (a block), NIL when it has none.
xpp::Value DataLinkOf(const xpp::XbpWindow& control);
// Shows the value read through the data link.
void LoadControl(xpp::XbpWindow& control);
// Writes the shown value through the data link.
void SaveControl(xpp::XbpWindow& control);
// True when the user changed the shown value since it was last shown.
bool ControlChanged(const xpp::XbpWindow& control);

}  // namespace zy
