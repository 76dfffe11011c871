// The frame a modal dialog runs in (RunModal's half that is no template): it owns the dialog to its owner and
// creates it, runs a loop of its own nested in the thread's loop until EVENT_DIALOG_QUIT, destroys the dialog
// at the end (or on a break on the way) and gives the focus back.
#pragma once

#include <memory>

#include "app/forms/modal_dialog.h"

namespace zy {

class ModalFrame {
  public:
    // Owns `dialog` to `owner` (null: the thread's application window) and creates it (ModalDialog::create
    // dresses it). The input focus of now is kept.
    ModalFrame(std::shared_ptr<ModalDialog> dialog, xpp::XbpPartRef owner);
    // Destroys the dialog if run() did not end yet (a break on the way, or a pass that showed it); after
    // show(), the focus then goes back as at the end of run().
    ~ModalFrame();
    ModalFrame(const ModalFrame&) = delete;
    ModalFrame& operator=(const ModalFrame&) = delete;

    // Runs the dialog's beforeLoop(); when it goes on, shows the dialog, focuses its firstFocus, and handles
    // the thread's events until EVENT_DIALOG_QUIT has been handled, running the dialog's afterEachEvent()
    // after each other event; once an event has posted the quit, the keys queued for the dialog go to the
    // window the focus goes back to. Then destroys the dialog and gives the focus to its focusBack
    // (null: the object that had it when the dialog was made).
    void run();
    // Shows the dialog and focuses its firstFocus for a pass of the calling thread that runs no loop: the
    // pass takes the dialog's events it looks for itself (a "Stop" clicked), and the frame's end destroys
    // the dialog.
    void show();

  private:
    std::shared_ptr<ModalDialog> dialog_;
    xpp::XbpWindowRef focusBefore_;
    bool shown_ = false;  // by show(): the end gives the focus back
};

}  // namespace zy
