#include "app/shell/tool_opener.h"

#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

void ToolOpener::Open(const xpp::XbpWindowRef& main, const Steps& steps) {
    if (state_->IsOpen) {
        xpp::setAppFocus(state_->oDlg);
        return;
    }
    state_->IsOpen = true;
    std::shared_ptr<VeksDialog> dlg = steps.make(main);
    state_->oDlg = dlg;
    const std::weak_ptr<State> state = state_;
    const std::weak_ptr<xpp::XbpWindow> mainRef = main;
    const std::weak_ptr<VeksDialog> dlgRef = dlg;
    CloseAction close = [state, mainRef, dlgRef] {
        if (auto s = state.lock()) s->IsOpen = false;
        if (auto m = mainRef.lock()) xpp::setAppFocus(m);
        if (auto d = dlgRef.lock()) d->destroy();
    };
    xpp::on(dlg, &xpp::XbpDialog::close, [close](VeksDialog&) { close(); });
    if (steps.prepare) steps.prepare(*dlg, close);
    dlg->create();
    if (steps.focus) steps.focus(*dlg);
}

}  // namespace zy
