#include "app/forms/modal_frame.h"

#include "platform/gui/app_focus.h"
#include "platform/sys/events.h"

namespace zy {

ModalFrame::ModalFrame(std::shared_ptr<ModalDialog> dialog, xpp::XbpPartRef owner)
    : dialog_(std::move(dialog)), focusBefore_(xpp::setAppFocus()) {
    dialog_->setOwner(owner ? owner : xpp::XbpPartRef(xpp::setAppWindow()));
    dialog_->create();
}

ModalFrame::~ModalFrame() {
    if (!dialog_ || dialog_->status() != xpp::XBP_STAT_CREATE) return;
    dialog_->destroy();
    if (shown_) xpp::setAppFocus(dialog_->focusBack ? dialog_->focusBack : focusBefore_);
}

void ModalFrame::show() {
    dialog_->show();
    if (dialog_->firstFocus) xpp::setAppFocus(dialog_->firstFocus);
    shown_ = true;
}

void ModalFrame::run() {
    int nEvent = dialog_->beforeLoop() ? 0 : xpp::EVENT_DIALOG_QUIT;
    if (nEvent == 0) {
        dialog_->show();
        if (dialog_->firstFocus) xpp::setAppFocus(dialog_->firstFocus);
    }
    bool ending = false;
    while (nEvent != xpp::EVENT_DIALOG_QUIT) {
        xpp::Value mp1, mp2;
        xpp::EventTargetRef target;
        nEvent = xpp::appEvent(mp1, mp2, target, 0);
        xpp::dispatchEvent(target, nEvent, mp1, mp2);
        if (nEvent == xpp::EVENT_DIALOG_QUIT) break;
        dialog_->afterEachEvent();
        // The event that ended the dialog is handled: what was queued before the end is still the dialog's
        // (a choice made before its button), but a key queued for it now was typed after what ended it (Esc
        // typed twice over two dialogs) and is for the window the focus goes back to.
        if (!ending && xpp::holdsAppEvent(xpp::EVENT_DIALOG_QUIT)) {
            ending = true;
            dialog_->handOnKeys(dialog_->focusBack ? dialog_->focusBack : focusBefore_);
        }
    }
    dialog_->destroy();
    xpp::setAppFocus(dialog_->focusBack ? dialog_->focusBack : focusBefore_);
}

}  // namespace zy
