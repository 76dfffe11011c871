/*
 * Finds the focused table's browse through the calling thread's editor state, and a browse's
 * window by climbing its parents.
 */
#include "app/tableeditor/core/focus_browse.h"

#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"

namespace zy {

std::shared_ptr<xpp::XbpBrowse> FocusBrowse() {
    auto s = editorState();
    return s ? std::dynamic_pointer_cast<xpp::XbpBrowse>(s->oFocusBrowse) : nullptr;
}

void RefreshFocusBrowse() {
    if (auto b = FocusBrowse()) b->refreshAll().forceStable();
}

std::shared_ptr<XbpBrowseDialog> BrowseWindow(const xpp::XbpBrowse& browse) {
    // The window is two parents up from the browse; a grandparent of another class gives null.
    auto da = browse.setParent();
    return da ? std::dynamic_pointer_cast<XbpBrowseDialog>(da->setParent()) : nullptr;
}

bool BrowseReadOnly(const xpp::XbpBrowse& browse) {
    auto win = BrowseWindow(browse);
    return win && win->read_only;
}

char ControllingKeyType() {
    // Held until return, so that a key that fails to evaluate raises the BreakException caught
    // below.
    xpp::HoldErrors breakOnError;
    try {
        return xpp::evalMacro(xpp::ordKey()).valtype();
    } catch (const xpp::BreakException&) {
        return ' ';
    }
}

}  // namespace zy
