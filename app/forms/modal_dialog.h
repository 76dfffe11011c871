// ModalDialog: the base of every modal dialog. Its layout class states the dialog's WindowSpec (a Modal
// style) and makes its controls as members, one per line, in createLayout(); its behaviour class wires them
// with on() and keeps what their actions gather. RunModal<X>(owner, args...) makes the dialog, runs it until
// it ends and hands it back, so the caller reads what the user chose from it. The layout goes in x_layout.h,
// the behaviour in x.cpp (app/tableeditor/browse/goto_record_layout.h, goto_record.cpp):
//     class GotoRecord_Layout : public ModalDialog {
//       public:
//         static constexpr WindowSpec kSpec{"Goto Record Number", {}, {245, 146}, WindowStyle::Modal};
//         GotoRecord_Layout() : ModalDialog(kSpec) {}
//       protected:
//         void createLayout() override;
//         std::shared_ptr<XbpSpinbutton> Number;
//         std::shared_ptr<XbpPushButton> GotoButton, CloseButton;
//     };
//     class GotoRecordDialog : public GotoRecord_Layout {
//         // GotoRecord_Layout::createLayout(), then on(GotoButton, ..., &GoToNumber); firstFocus = Number.
//         void createLayout() override;
//     };
//     RunModal<GotoRecordDialog>(owner);  // owner: the window that asks (null: the application window)
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/forms/window_spec.h"
#include "platform/gui/xbp_dialog.h"

namespace zy {

// Posts EVENT_DIALOG_QUIT to the calling thread: the innermost dialog loop that takes it ends.
void PostDialogQuit();
// PostDialogQuit as a control's action (a "Close" or "Cancel" button).
inline void QuitDialog(xpp::XbpWindow&) {
    PostDialogQuit();
}

class ModalDialog : public xpp::XbpDialog {
  public:
    // A dialog titled, sized, styled and dressed by `spec`. REQUIRES: a Modal style.
    explicit ModalDialog(const WindowSpec& spec);
    // The same with a title (and size) known only when the dialog opens: a title that names the file.
    ModalDialog(const WindowSpec& spec, std::string title, std::optional<xpp::Size> size = std::nullopt);
    std::string className() const override { return "ModalDialog"; }

    // The frame (centred on the desktop, icon 100, fixed dialog frame, modal to the application, ended by
    // its close box and, as the style says, Esc; its WindowSpec's font for the controls), then
    // createLayout().
    void create() override;

    // The control focused when the dialog shows (set by createLayout; null: none).
    xpp::XbpWindowRef firstFocus;
    // What takes the focus when the dialog ends (null: what had it when the dialog was made).
    xpp::XbpWindowRef focusBack;

    // Run after each event the dialog's loop handled, until the dialog ends (a button state that follows the
    // entries). Default: nothing.
    virtual void afterEachEvent() {}

    // A pass the dialog runs before its loop handles any event (a run whose progress it shows, handling no
    // events meanwhile): it shows itself as it needs. False ends the dialog there: it is destroyed and the
    // focus given back (to focusBack, else to what had it when the dialog was made); its loop never runs.
    // Default: no pass.
    virtual bool beforeLoop() { return true; }

  protected:
    // Makes the dialog's controls: create() calls it once the frame and its drawing area exist.
    virtual void createLayout() {}

    // Gives an entry control, check box or radio button the focus frame (drawn while the editor's
    // lHiliteGets is on); push buttons get none. Focus callbacks set on the control before still run.
    void adopt(const xpp::XbpWindowRef& control);
    // The same, returning the control, so that a control is made and adopted in one line.
    template <class T>
    std::shared_ptr<T> adopted(std::shared_ptr<T> control) {
        adopt(control);
        return control;
    }
    // The same for each of a group's controls.
    template <class Group>
    const Group& adopted(const Group& group) {
        for (const auto& control : group.controls()) adopt(control);
        return group;
    }

  private:
    WindowStyle style_;
    std::string font_;
};

// Runs a dialog of class X made from `args`, owned by `owner` (null: the thread's application window): shows
// it, focuses its firstFocus and handles the thread's events until it ends; then destroys it, gives the focus
// back and returns it (its controls are gone, what its actions kept is not); a beforeLoop() pass runs first.
// A break on the way destroys it.
template <class X, class... Args>
std::shared_ptr<X> RunModal(xpp::XbpPartRef owner, Args&&... args);

// Runs `dialog` as RunModal does (its non-template half).
void RunModalDialog(const std::shared_ptr<ModalDialog>& dialog, xpp::XbpPartRef owner);

template <class X, class... Args>
std::shared_ptr<X> RunModal(xpp::XbpPartRef owner, Args&&... args) {
    auto dialog = std::make_shared<X>(std::forward<Args>(args)...);
    RunModalDialog(dialog, std::move(owner));
    return dialog;
}

}  // namespace zy
