#include "app/getfields/xbp_get_spinbutton.h"

#include "app/getfields/xbp_get_column.h"
#include "platform/gui/keys.h"

namespace zy {

XbpGetSpinbutton::XbpGetSpinbutton(xpp::XbpPartRef parent, xpp::XbpPartRef owner, xpp::Point pos,
                                   xpp::Size size, xpp::PresParams pp, bool visible)
    : XbpSpinbutton(parent, owner, pos, size, std::move(pp), visible) {
    keysInOwner = true;
}

bool XbpGetSpinbutton::keyboard(int nKey) {
    if (nKey == xpp::KEY_ALT + xpp::KEY_UP) return applyKey(xpp::KEY_UP);
    if (nKey == xpp::KEY_ALT + xpp::KEY_DOWN) return applyKey(xpp::KEY_DOWN);
    auto ctl = controller.lock();
    if (ctl && ctl->keyBoard(nKey)) return true;
    return applyKey(nKey);
}

void XbpGetSpinbutton::onKeyboard(int nKey) {
    if (auto ctl = controller.lock(); ctl && ctl->passOnKey(nKey)) return;
    const bool used = keyboard(nKey);
    xpp::XbpWindow::onKeyboard(nKey);  // the keyboard slot
    // A key neither the column nor the spin button uses is the browse's, as in the other cells' editors (a
    // command key such as F3).
    if (!used && status() == xpp::XBP_STAT_CREATE) passKeyToParents(nKey);
}

void XbpGetSpinbutton::onKillInputFocus() {
    if (auto ctl = controller.lock()) ctl->editorFocusLost(*this);
    xpp::XbpSpinbutton::onKillInputFocus();
}

}  // namespace zy
