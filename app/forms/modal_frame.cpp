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

ModalFrame::ModalFrame(const ModalSpec& spec, const DialogMaker& make) : focusBefore_(xpp::setAppFocus()) {
    xpp::XbpPartRef owner = spec.owner ? spec.owner : xpp::XbpPartRef(xpp::setAppWindow());
    dialog_ = make ? make(owner, {}, spec.size) : Of<xpp::XbpDialog>()(owner, {}, spec.size);
    DressModalFrame(*dialog_, spec.taskList);
    dialog_->title = spec.title;
    dialog_->create();
    dialog_->setModalState(xpp::DISP_APPMODAL);
    if (spec.escQuits) EndModalOnEsc(*dialog_);
    dialog_->drawingArea()->setFontCompoundName(spec.font);
}

ModalFrame::ModalFrame(std::shared_ptr<ModalDialog> dialog, xpp::XbpPartRef owner)
    : dialog_(dialog), focusBefore_(xpp::setAppFocus()), modal_(std::move(dialog)) {
    modal_->setOwner(owner ? owner : xpp::XbpPartRef(xpp::setAppWindow()));
    modal_->create();
}

ModalFrame::~ModalFrame() {
    if (dialog_ && dialog_->status() == xpp::XBP_STAT_CREATE) dialog_->destroy();
}

void ModalFrame::adopt(const xpp::XbpWindowRef& control) {
    AdoptFocusFrame(control);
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
        if (nEvent == xpp::EVENT_DIALOG_QUIT) break;
        if (afterEvent_) afterEvent_(*dialog_);
        if (modal_) modal_->afterEachEvent();
    }
    dialog_->destroy();
    xpp::setAppFocus(focusBack ? focusBack : focusBefore_);
}

}  // namespace zy
