// XbpGetSpinbutton: the spin button a whole-number browse column edits with. Alt+Up and Alt+Down step the
// value; every other key goes first to the column (`controller`), and only when the column does not act on
// it to the spin button's own handling. So Up and Down move through the browse. A key neither uses (F3,
// Alt+G) goes on to the windows above it, as an entry field's does: the browse runs its command.
#pragma once

#include <memory>

#include "platform/gui/xbp_spinbutton.h"

namespace zy {

class XbpGetColumn;

class XbpGetSpinbutton : public xpp::XbpSpinbutton {
  public:
    XbpGetSpinbutton(xpp::XbpPartRef parent = {}, xpp::XbpPartRef owner = {}, xpp::Point pos = {},
                     xpp::Size size = {}, xpp::PresParams pp = {}, bool visible = true);
    XBP_CLASS(XbpGetSpinbutton, XbpSpinbutton);

    std::weak_ptr<XbpGetColumn> controller;  // the column, or none

    // True when the column acted on the key or the spin button used it.
    bool keyboard(int nKey);
    void onKeyboard(int nKey) override;
    // Losing the focus to another window stores the cell as leaving it does (see XbpGetColumn::focusLost).
    void onKillInputFocus() override;
};

}  // namespace zy
