#include "app/shell/tool_opener.h"

#include "platform/gui/app_focus.h"

namespace zy {

bool ToolOpener::IsOpen() const {
    // Before its create the window is still being opened; after a destroy it is gone.
    if (!state_->IsOpen) return false;
    return !state_->created || (state_->oDlg && state_->oDlg->status() == xpp::XBP_STAT_CREATE);
}

void ToolOpener::Open(const xpp::XbpWindowRef& main, const Steps& steps) {
    if (IsOpen()) {
        xpp::setAppFocus(state_->oDlg);
        return;
    }
    state_->IsOpen = true;
    state_->created = false;
    std::shared_ptr<VeksDialog> dlg = steps.make(main);
    state_->oDlg = dlg;
    const std::weak_ptr<State> state = state_;
    const std::weak_ptr<xpp::XbpWindow> mainRef = main;
    // However the window ends, the opener counts as closed and the main window gets the focus back.
    dlg->watchEnd([state, mainRef] {
        if (auto s = state.lock()) s->IsOpen = false;
        if (auto m = mainRef.lock(); m && m->status() == xpp::XBP_STAT_CREATE) xpp::setAppFocus(m);
    });
    dlg->create();
    state_->created = true;
    if (steps.focus) steps.focus(*dlg);
}

}  // namespace zy
