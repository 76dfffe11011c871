/*
 * Estimates a text's width by measuring a row of "X" on a presentation space locked for the
 * application window. Each step that yields nothing usable ends in an empty result, so callers
 * need a width of their own for that case.
 */
#include "app/common/string_length.h"

#include <string>

#include "platform/gui/app_focus.h"
#include "platform/gui/gra_pres_space.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/error.h"

namespace zy {

namespace {
// The application window's drawing area when it has one, else the window itself.
xpp::XbpWindowRef measuringWindow() {
    xpp::XbpWindowRef app = xpp::setAppWindow();
    if (!app) return nullptr;
    if (auto dlg = std::dynamic_pointer_cast<xpp::XbpDialog>(app); dlg && dlg->drawingArea())
        return dlg->drawingArea();
    return app;
}
}  // namespace

std::optional<long> StringLength(std::string_view cString) {
    try {
        xpp::XbpWindowRef w = measuringWindow();
        if (!w) return std::nullopt;
        xpp::PresSpaceRef ps = xpp::lockPS(w);
        if (!ps) return std::nullopt;
        xpp::graSetFont(ps, "10.Arial");
        xpp::Value box = xpp::graQueryTextBox(ps, std::string(cString.size(), 'X'));
        // Released before the box is examined, so that the early returns below leave no space
        // locked.
        xpp::unlockPS(w, ps);
        if (!box.isArray() || box.arr()->size() < 3) return std::nullopt;
        const xpp::Value& lowerLeft = (*box.arr())[1];
        const xpp::Value& upperRight = (*box.arr())[2];
        if (!lowerLeft.isArray() || !upperRight.isArray() || lowerLeft.arr()->empty() ||
            upperRight.arr()->empty())
            return std::nullopt;
        // Horizontal extent only: corners at x = 2 and x = 42 give 40, and a fraction is cut off.
        return long((*upperRight.arr())[0].num() - (*lowerLeft.arr())[0].num());
    } catch (const xpp::BreakException&) {
        return std::nullopt;
    }
}

}  // namespace zy
