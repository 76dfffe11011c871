/*
 * Checks a typed number before a dialog acts on it, and sends the user back to the field when it
 * is refused.
 */
#include "app/common/spin_fit.h"

#include <algorithm>

#include "app/common/message_boxes.h"
#include "platform/gui/app_focus.h"

namespace zy {

bool SpinFitsOrSay(xpp::XbpSpinbutton& spin, const std::string& caption) {
    const auto typed = spin.typedBeyondLimits();
    if (!typed) return true;
    // The limits may come in either order, hence min and max below.
    const auto [a, b] = spin.numLimits();
    Errm(*typed + " does not fit " + caption + " (" + std::to_string(std::min(a, b)) + " to " +
         std::to_string(std::max(a, b)) + "): nothing was done");
    xpp::setAppFocus(spin.self<xpp::XbpWindow>());
    return false;
}

}  // namespace zy
