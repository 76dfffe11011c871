// The frame every editor dialog runs in: centred on the desktop, application-modal, ended by its close box,
// Esc (where the dialog allows it) or its buttons through EVENT_DIALOG_QUIT, run in a loop of its own
// nested in the editor's loop, destroyed at the end and the focus given back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_dialog.h"

namespace zy {

struct ModalSpec {
    xpp::Size size{};  // outer size
    std::string title{};
    bool taskList = true;
    xpp::XbpPartRef owner{};       // null: the thread's application window
    std::string font = "8.Arial";  // the drawing area's font, taken over by the controls
    bool escQuits = true;          // Esc ends the dialog
};

// The focus frame of a dialog's entry control, check box or radio button (none for push buttons).
void AdoptFocusFrame(const xpp::XbpWindowRef& control);
// A modal frame's dress, before create(): centred on the desktop, icon, fixed dialog frame, listed in the
// task list or not; the close box ends the dialog.
void DressModalFrame(xpp::XbpDialog& dialog, bool taskList);
// After create(): Esc ends the dialog.
void EndModalOnEsc(xpp::XbpDialog& dialog);

class ModalFrame {
  public:
    // Makes the dialog object (not created) at `pos` with `size`, owned by `owner`.
    using DialogMaker =
        std::function<std::shared_ptr<xpp::XbpDialog>(xpp::XbpPartRef owner, xpp::Point pos, xpp::Size size)>;
    // A maker of dialogs of class D, a dialog that holds what its controls' actions gather (they reach it
    // as their window through the typed on()).
    template <class D>
    static DialogMaker Of() {
        return [](xpp::XbpPartRef owner, xpp::Point pos, xpp::Size size) -> std::shared_ptr<xpp::XbpDialog> {
            return std::make_shared<D>(xpp::XbpPartRef{}, std::move(owner), pos, size, xpp::PresParams{},
                                       false);
        };
    }

    // Creates the dialog (a plain XbpDialog, or what `make` makes) hidden, centred on the desktop, with icon
    // 100 and a fixed frame; modal; its close box and Esc post EVENT_DIALOG_QUIT; the drawing area takes the
    // font. The input focus of now is kept.
    explicit ModalFrame(const ModalSpec& spec, const DialogMaker& make = {});
    // Owns `dialog` to `owner` (null: the thread's application window) and creates it (ModalDialog::create
    // dresses it). The input focus of now is kept.
    ModalFrame(std::shared_ptr<ModalDialog> dialog, xpp::XbpPartRef owner);
    // Destroys the dialog if run() did not end yet (a break on the way).
    ~ModalFrame();
    ModalFrame(const ModalFrame&) = delete;
    ModalFrame& operator=(const ModalFrame&) = delete;

    const std::shared_ptr<xpp::XbpDialog>& dialog() const { return dialog_; }
    // The dialog as the class its maker made. REQUIRES: the maker made a D (as Of<D>() does).
    template <class D>
    D& dialogAs() const {
        return static_cast<D&>(*dialog_);
    }
    std::shared_ptr<xpp::XbpIWindow> drawingArea() const { return dialog_->drawingArea(); }

    // Gives an entry control, check box or radio button the focus frame (drawn while the editor's
    // lHiliteGets is on); push buttons get none. Focus callbacks set on the control before still run. (Keys a
    // control does not use reach the dialog, whose keyboard callback takes Esc.)
    void adopt(const xpp::XbpWindowRef& control);
    // The same, returning the control, so that a control is made and adopted in one line.
    template <class T>
    std::shared_ptr<T> adopted(std::shared_ptr<T> control) {
        adopt(control);
        return control;
    }

    // Shows the dialog, focuses `first`, and handles the thread's events until EVENT_DIALOG_QUIT has been
    // handled; then destroys the dialog and gives the focus to `focusBack` (null: the object that had it
    // when the dialog was made).
    void run(const xpp::XbpWindowRef& first, const xpp::XbpWindowRef& focusBack = nullptr);

    // A step run() takes with the dialog after each event it handled (a button state that follows the
    // entries), until the dialog ends.
    void afterEachEvent(void (*step)(xpp::XbpDialog&)) { afterEvent_ = step; }

  private:
    std::shared_ptr<xpp::XbpDialog> dialog_;
    xpp::XbpWindowRef focusBefore_;
    void (*afterEvent_)(xpp::XbpDialog&) = nullptr;
    std::shared_ptr<ModalDialog> modal_;  // the dialog when it is a ModalDialog
};

}  // namespace zy
