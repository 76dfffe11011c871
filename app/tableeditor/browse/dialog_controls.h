// The controls of the table commands' dialogs as the dialog frame dresses them: group boxes, labels, entry
// fields and push buttons.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/create_control.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::dialog {

inline constexpr int kEntryBG = -47;
inline constexpr int kButtonBG = -40;
inline constexpr int kButtonFG = -58;

// The list is built on the first call and shared by reference from then on, so a dialog that needs
// further parameters for one field must add them to a copy.
inline const xpp::PresParams& entryPP() {
    static const xpp::PresParams pp{{xpp::PP_BGCLR, kEntryBG}};
    return pp;
}

inline std::shared_ptr<xpp::XbpStatic> groupBox(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                                const std::string& caption) {
    return xpp::createControl<xpp::XbpStatic>(parent, pos, size, [&](xpp::XbpStatic& g) {
        g.type = xpp::STATIC_TYPE_GROUPBOX;
        g.caption = xpp::Value(caption);
        g.clipSiblings = true;
    });
}

// A label, left-aligned (options 4) or right-aligned (options 6), vertically centred.
inline std::shared_ptr<xpp::XbpStatic> label(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                             const std::string& caption, bool right = true) {
    return xpp::createControl<xpp::XbpStatic>(parent, pos, size, [&](xpp::XbpStatic& s) {
        s.caption = xpp::Value(caption);
        // Right alignment adds its bit to the centring flag, 4 | 2 = 6; left has no bit of its
        // own, so false adds 0 and the options stay 4.
        s.options = xpp::STATIC_TEXT_VCENTER | (right ? xpp::STATIC_TEXT_RIGHT : 0);
        s.clipSiblings = true;
    });
}

// The size is fixed at 96 by 24 whatever the caption's length, so a longer caption gets no more
// room. No action is attached here; the caller sets one on the button it gets back.
inline std::shared_ptr<xpp::XbpPushButton> button(const xpp::XbpPartRef& parent, xpp::Point pos,
                                                  const std::string& caption) {
    return xpp::createControl<xpp::XbpPushButton>(
        parent, pos, {96, 24}, xpp::PresParams{{xpp::PP_BGCLR, kButtonBG}, {xpp::PP_FGCLR, kButtonFG}},
        [&](xpp::XbpPushButton& b) {
            b.caption = xpp::Value(caption);
            b.tabStop = true;
        });
}

}  // namespace zy::dialog
