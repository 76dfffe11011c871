#include "app/forms/modal_frame.h"

#include "app/common/utilities.h"
#include "app/common/xbp_border.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

constexpr int kDialogIcon = 100;
constexpr int kFrameColor = 2;
constexpr int kFrameOffColor = -2;

}  // namespace

void PostDialogQuit() {
    xpp::postAppEvent(xpp::EVENT_DIALOG_QUIT);
}

ModalFrame::ModalFrame(const ModalSpec& spec, const DialogMaker& make) : focusBefore_(xpp::setAppFocus()) {
    const xpp::Size desk = xpp::desktopSize();
    const auto pos = CenterPos({spec.size.width, spec.size.height}, {desk.width, desk.height});
    xpp::XbpPartRef owner = spec.owner ? spec.owner : xpp::XbpPartRef(xpp::setAppWindow());
    const xpp::Point at{int(pos[0]), int(pos[1])};
    dialog_ = make ? make(owner, at, spec.size) : Of<xpp::XbpDialog>()(owner, at, spec.size);
    dialog_->icon = kDialogIcon;
    dialog_->taskList = spec.taskList;
    dialog_->border = xpp::DLG_BORDER_FIXED_DIALOG;
    xpp::on(dialog_, &xpp::XbpDialog::close, [](xpp::XbpDialog&) { PostDialogQuit(); });
    dialog_->title = spec.title;
    dialog_->create();
    dialog_->setModalState(xpp::DISP_APPMODAL);
    const bool esc = spec.escQuits;
    xpp::on(dialog_, &xpp::XbpWindow::keyboard, [esc](xpp::XbpDialog&, const xpp::Value& key) {
        if (esc && key.isNumber() && int(key.num()) == xpp::KEY_ESC) PostDialogQuit();
    });
    dialog_->drawingArea()->setFontCompoundName(spec.font);
}

ModalFrame::~ModalFrame() {
    if (dialog_ && dialog_->status() == xpp::XBP_STAT_CREATE) dialog_->destroy();
}

void ModalFrame::adopt(const xpp::XbpWindowRef& control) {
    if (!control) return;
    if (std::dynamic_pointer_cast<xpp::XbpPushButton>(control)) return;
    const auto framed = [&control](xpp::Callback xpp::XbpWindow::*slot, int color) {
        xpp::on(control, slot,
                [previous = (*control).*slot, color](xpp::XbpWindow& w, const xpp::Value& mp1,
                                                     const xpp::Value& mp2) {
                    XbpBorder(w.self<xpp::XbpWindow>(), xpp::Value(color));
                    if (previous) previous(mp1, mp2, w);
                });
    };
    framed(&xpp::XbpWindow::setInputFocus, kFrameColor);
    framed(&xpp::XbpWindow::killInputFocus, kFrameOffColor);
}

void ModalFrame::run(const xpp::XbpWindowRef& first, const xpp::XbpWindowRef& focusBack) {
    dialog_->show();
    if (first) xpp::setAppFocus(first);
    int nEvent = 0;
    while (nEvent != xpp::EVENT_DIALOG_QUIT) {
        xpp::Value mp1, mp2;
        xpp::EventTargetRef target;
        nEvent = xpp::appEvent(mp1, mp2, target, 0);
        if (target) target->handleEvent(nEvent, mp1, mp2);
        if (afterEvent_ && nEvent != xpp::EVENT_DIALOG_QUIT) afterEvent_(*dialog_);
    }
    dialog_->destroy();
    xpp::setAppFocus(focusBack ? focusBack : focusBefore_);
}

}  // namespace zy
