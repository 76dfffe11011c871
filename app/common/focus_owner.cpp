/*
 * Moves the application focus to a window's owner, on request or as part of closing the window.
 */
#include "app/common/focus_owner.h"

#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

void FocusOwnerOf(const xpp::XbpPartHandler& w) {
    if (auto owner = std::dynamic_pointer_cast<xpp::XbpWindow>(w.setOwner())) xpp::setAppFocus(owner);
}

void CloseToOwner(xpp::XbpPartHandler& w) {
    // The owner is asked for while `w` still exists, hence before destroy.
    FocusOwnerOf(w);
    w.destroy();
}

void SetCloseToOwner(xpp::XbpDialog& w) {
    xpp::on(w, &xpp::XbpDialog::close, [](xpp::XbpDialog& d) { CloseToOwner(d); });
}

}  // namespace zy
