// Enabling and disabling a child window by its numeric name id.
#pragma once

#include "platform/gui/xbp_part.h"

namespace zy {

// The child of `oDlg` (depth first) whose name is the number `nNameID`, disabled; nullptr, with nothing
// changed, when there is none. A missing window raises a run-time error.
xpp::XbpPartRef DisableXbp(const xpp::XbpPartRef& oDlg, int nNameID);
// The same, enabling the child.
xpp::XbpPartRef EnableXbp(const xpp::XbpPartRef& oDlg, int nNameID);

}  // namespace zy
