/*
 * Outlines a control by drawing on its parent, since the lines lie outside the control's own area.
 * Once the editor flag is found on, a NIL colour has the parent repainted, while a colour leads to
 * locking its surface, drawing and unlocking. No frame is remembered, so the caller has to ask for
 * the erasing.
 */
#include "app/common/xbp_border.h"

#include "app/common/editor_flags.h"
#include "platform/gui/gra_pres_space.h"
#include "platform/sys/error.h"

namespace zy {

void XbpBorder(const xpp::XbpWindowRef& oXbp, const xpp::Value& nColor, const xpp::Value& nPixels) {
    if (!oXbp) return;
    auto parent = std::dynamic_pointer_cast<xpp::XbpWindow>(oXbp->setParent());
    const int pixels = nPixels.isNumber() ? int(nPixels.num()) : 1;
    try {
        const auto flags = editorFlags();
        if (!flags || !flags->lHiliteGets.load()) return;
        if (!parent || !parent->isDerivedFrom("XbpWindow")) return;
        if (nColor.isNil()) {
            xpp::invalidateRect(parent);
            return;
        }
        const xpp::Size size = oXbp->currentSize();
        const xpp::Point pos = oXbp->currentPos();
        const int x = pos.x, y = pos.y, w = size.width, h = size.height;
        auto ps = xpp::lockPS(parent);
        xpp::graSetAttrLine(ps, xpp::Value::array({nColor, {}, {}, {}}));
        // For a control at (10, 20) of 50 by 24, pass 1 joins (9, 19), (61, 19), (61, 45) and (9,
        // 45); a line without a start goes on from the end of the last one.
        for (int i = 1; i <= pixels; ++i) {
            xpp::graLine(ps, xpp::Point{x - i, y - i}, {x + w + i, y - i});
            xpp::graLine(ps, std::nullopt, {x + w + i, y + h + i});
            xpp::graLine(ps, std::nullopt, {x - i, y + h + i});
            xpp::graLine(ps, std::nullopt, {x - i, y - i});
        }
        xpp::unlockPS(parent, ps);
    } catch (const xpp::BreakException&) {
        // The frame is decoration: a break ends the drawing, the handler has told the user.
    }
}

}  // namespace zy
