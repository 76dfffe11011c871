/*
 * Runs a dialog as an application-modal window with its own event loop. The constructor creates
 * the window, adopt() adds a focus border to its controls, and run() shows it and handles events
 * until EVENT_DIALOG_QUIT arrives, then destroys it and gives the focus back. The close box and
 * Esc do not destroy the window themselves; they post that event, as PostDialogQuit does for other
 * callers.
 */
#include "app/tableeditor/frame/modal_frame.h"

#include "app/common/utilities.h"
#include "app/common/xbp_border.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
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

// The focus is read in the initializer list, before creating the dialog can move it.
ModalFrame::ModalFrame(const ModalSpec& spec) : focusBefore_(xpp::setAppFocus()) {
    const xpp::Size desk = xpp::desktopSize();
    const auto pos = CenterPos({spec.size.width, spec.size.height}, {desk.width, desk.height});
    xpp::XbpPartRef owner = spec.owner ? spec.owner : xpp::XbpPartRef(xpp::setAppWindow());
    dialog_ = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, owner, xpp::Point{int(pos[0]), int(pos[1])},
                                               spec.size, xpp::PresParams{}, false);
    dialog_->icon = kDialogIcon;
    dialog_->taskList = spec.taskList;
    dialog_->border = xpp::DLG_BORDER_FIXED_DIALOG;
    dialog_->close = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { PostDialogQuit(); };
    dialog_->title = spec.title;
    dialog_->create();
    dialog_->setModalState(xpp::DISP_APPMODAL);
    // Copied into the callback, which outlives the constructor's reference to the spec.
    const bool esc = spec.escQuits;
    dialog_->keyboard = [esc](const xpp::Value& mp1, const xpp::Value&, xpp::XbpPartHandler&) {
        if (esc && mp1.isNumber() && int(mp1.num()) == xpp::KEY_ESC) PostDialogQuit();
    };
    dialog_->drawingArea()->setFontCompoundName(spec.font);
}

// After run() the window is already destroyed and the status test skips it; this covers a frame
// that was never run or whose loop ended in an exception.
ModalFrame::~ModalFrame() {
    if (dialog_ && dialog_->status() == xpp::XBP_STAT_CREATE) dialog_->destroy();
}

void ModalFrame::adopt(const xpp::XbpWindowRef& control) {
    if (!control) return;
    if (std::dynamic_pointer_cast<xpp::XbpPushButton>(control)) return;
    // Wraps a focus handler: the border is drawn first, then the handler the control already had
    // is called. Handlers assigned after adopt() would replace the wrapper and lose the border.
    auto framed = [](xpp::Callback previous, int color) -> xpp::Callback {
        return [previous = std::move(previous), color](const xpp::Value& mp1, const xpp::Value& mp2,
                                                       xpp::XbpPartHandler& self) {
            XbpBorder(std::dynamic_pointer_cast<xpp::XbpWindow>(self.selfRef()), xpp::Value(color));
            if (previous) previous(mp1, mp2, self);
        };
    };
    control->setInputFocus = framed(control->setInputFocus, kFrameColor);
    control->killInputFocus = framed(control->killInputFocus, kFrameOffColor);
}

void ModalFrame::run(const xpp::XbpWindowRef& first, const xpp::XbpWindowRef& focusBack) {
    dialog_->show();
    if (first) xpp::setAppFocus(first);
    int nEvent = 0;
    while (nEvent != xpp::EVENT_DIALOG_QUIT) {
        xpp::Value mp1, mp2;
        xpp::EventTargetRef target;
        nEvent = xpp::appEvent(mp1, mp2, target, 0);
        // The quit event is also passed to its target, if it has one, before the loop condition
        // ends the loop.
        if (target) target->handleEvent(nEvent, mp1, mp2);
    }
    dialog_->destroy();
    // An explicit focusBack wins; otherwise the focus returns to the part that had it at
    // construction.
    xpp::setAppFocus(focusBack ? focusBack : focusBefore_);
}

}  // namespace zy
