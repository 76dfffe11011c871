// A whole number typed into a dialog's spin button must lie within the spin button's limits: the spin button
// would read a number past them as the nearer limit, and a dialog that acted on that would do something the
// user did not ask for.
#pragma once

#include <string>

#include "platform/gui/xbp_spinbutton.h"

namespace zy {

// Whether the number `spin` shows lies within its limits. When it does not, a message names the number, the
// spin button's caption and its limits, says that nothing was done, and gives the focus to the spin button
// (its number still as typed, for the user to mend); the caller then does nothing.
bool SpinFitsOrSay(xpp::XbpSpinbutton& spin, const std::string& caption);

}  // namespace zy
