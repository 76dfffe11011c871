#include "app/getfields/xbp_get_spinbutton.h"

#include "app/getfields/xbp_get_column.h"
#include "platform/gui/keys.h"

namespace zy {

XbpGetSpinbutton::XbpGetSpinbutton(xpp::XbpPartRef parent, xpp::XbpPartRef owner, xpp::Point pos,
                                   xpp::Size size, xpp::PresParams pp, bool visible)
    : XbpSpinbutton(parent, owner, pos, size, std::move(pp), visible) {
    keysInOwner = true;
}

void XbpGetSpinbutton::keyboard(int nKey) {
    if (nKey == xpp::KEY_ALT + xpp::KEY_UP) {
        applyKey(xpp::KEY_UP);
    } else if (nKey == xpp::KEY_ALT + xpp::KEY_DOWN) {
        applyKey(xpp::KEY_DOWN);
    } else {
        auto ctl = controller.lock();
        if (!ctl || !ctl->keyBoard(nKey)) applyKey(nKey);
    }
}

void XbpGetSpinbutton::onKeyboard(int nKey) {
    if (auto ctl = controller.lock(); ctl && ctl->passOnKey(nKey)) return;
    keyboard(nKey);
    xpp::XbpWindow::onKeyboard(nKey);  // the keyboard slot
}

}  // namespace zy
