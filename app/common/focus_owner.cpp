#include "app/common/focus_owner.h"

#include "platform/gui/app_focus.h"

namespace zy {

void FocusOwnerOf(const xpp::XbpPartHandler& w) {
    if (auto owner = std::dynamic_pointer_cast<xpp::XbpWindow>(w.setOwner())) xpp::setAppFocus(owner);
}

}  // namespace zy
