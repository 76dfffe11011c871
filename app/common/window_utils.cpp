#include "app/common/window_utils.h"

#include "platform/gui/xbp_window.h"
#include "platform/sys/error.h"

namespace zy {

namespace {

xpp::XbpPartRef findChild(const xpp::XbpPartRef& oDlg, int nNameID) {
    if (!oDlg) {
        xpp::raiseFatal(
            xpp::makeError(xpp::XPP_ERR_NOMETHOD, 0, "Object has no method with this name", "childFromName"));
    }
    return oDlg->childFromName(xpp::Value(nNameID));
}

}  // namespace

xpp::XbpPartRef DisableXbp(const xpp::XbpPartRef& oDlg, int nNameID) {
    const xpp::XbpPartRef child = findChild(oDlg, nNameID);
    try {
        if (auto window = std::dynamic_pointer_cast<xpp::XbpWindow>(child)) window->disable();
    } catch (const xpp::BreakException&) {
        // A control gone meanwhile has nothing to disable; the handler told of any error.
    }
    return child;
}

xpp::XbpPartRef EnableXbp(const xpp::XbpPartRef& oDlg, int nNameID) {
    const xpp::XbpPartRef child = findChild(oDlg, nNameID);
    try {
        if (auto window = std::dynamic_pointer_cast<xpp::XbpWindow>(child)) window->enable();
    } catch (const xpp::BreakException&) {
        // A control gone meanwhile has nothing to enable; the handler told of any error.
    }
    return child;
}

}  // namespace zy
