/*
 * Builds the modal dialog's window and the ways to end it. RunModalDialog hands the dialog to a
 * ModalFrame, whose constructor calls create() and whose run() handles events. The close box and
 * Esc destroy nothing themselves: they post the quit event, and the frame destroys the dialog once
 * its loop has ended.
 */
#include "app/forms/modal_dialog.h"

#include "app/common/utilities.h"
#include "app/common/xbp_border.h"
#include "app/forms/modal_frame.h"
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

void AdoptFocusFrame(const xpp::XbpWindowRef& control) {
    if (!control) return;
    if (std::dynamic_pointer_cast<xpp::XbpPushButton>(control)) return;
    const auto framed = [&control](xpp::Callback xpp::XbpWindow::*slot, int color) {
        // The callback already in the slot is copied before the new one is set, then called after
        // the frame is drawn; without the copy it would be lost.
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

void DressModalFrame(xpp::XbpDialog& dialog, bool taskList) {
    const xpp::Size desk = xpp::desktopSize();
    const auto at = CenterPos({dialog.size.width, dialog.size.height}, {desk.width, desk.height});
    dialog.pos = {int(at[0]), int(at[1])};
    dialog.icon = kDialogIcon;
    dialog.taskList = taskList;
    dialog.border = xpp::DLG_BORDER_FIXED_DIALOG;
    xpp::on(dialog, &xpp::XbpDialog::close, [](xpp::XbpDialog&) { PostDialogQuit(); });
}

void EndModalOnEsc(xpp::XbpDialog& dialog) {
    xpp::on(dialog, &xpp::XbpWindow::keyboard, [](xpp::XbpDialog&, const xpp::Value& key) {
        if (key.isNumber() && int(key.num()) == xpp::KEY_ESC) PostDialogQuit();
    });
}

}  // namespace

void PostDialogQuit() {
    xpp::postAppEvent(xpp::EVENT_DIALOG_QUIT);
}

ModalDialog::ModalDialog(const WindowSpec& spec) : ModalDialog(spec, std::string(spec.title)) {}

// The base is built without a title, which is set in the body; a missing size falls back to the
// spec's.
ModalDialog::ModalDialog(const WindowSpec& spec, std::string title, std::optional<xpp::Size> size)
    : xpp::XbpDialog({}, {}, {}, size.value_or(spec.size), {}, false), style_(spec.style), font_(spec.font) {
    this->title = std::move(title);
}

void ModalDialog::create() {
    // Position, icon and border are set before the base create() makes the window. Only the plain
    // Modal style asks for a task list entry.
    DressModalFrame(*this, style_ == WindowStyle::Modal);
    xpp::XbpDialog::create();
    setModalState(xpp::DISP_APPMODAL);
    if (style_ != WindowStyle::ModalKeepsEsc) EndModalOnEsc(*this);
    drawingArea()->setFontCompoundName(font_);
    // Comes last because the controls need the created drawing area, which by now has its font.
    createLayout();
}

void ModalDialog::adopt(const xpp::XbpWindowRef& control) {
    AdoptFocusFrame(control);
}

void RunModalDialog(const std::shared_ptr<ModalDialog>& dialog, xpp::XbpPartRef owner) {
    // The temporary frame lives until run() returns or throws; if it throws, the frame's
    // destructor destroys the dialog.
    ModalFrame(dialog, std::move(owner)).run();
}

}  // namespace zy
