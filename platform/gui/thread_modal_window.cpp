#include "platform/gui/thread_modal_window.h"

#include "platform/gui/gui_internal.h"
#include "platform/gui/modal_mark.h"
#include "platform/gui/thread_windows.h"

namespace xpp::guiimpl {

ThreadModalWindow::ThreadModalWindow(QWidget* window, int thread, QWidget* above)
    : thread_(thread), window_(window), above_(above) {
    if (!above) return;
    blocked_ = blockThreadWindows(thread, nullptr);
    window->setProperty(kModalToThread, thread);
    keepKeysOfBlockedWindows(blocked_, window);
    // Modal to the window it lies above: the window manager keeps the keys in it, also when that window is
    // clicked.
    markModal(window, true);
}

bool ThreadModalWindow::end() {
    if (ended_) return false;
    ended_ = true;
    if (window_ && above_) {
        window_->setProperty(kModalToThread, QVariant());
        keepKeysOfEndingWindow(window_, above_);
        holdKeptKeysForOwner(thread_);
    }
    unblockWindows(blocked_);
    return true;
}

}  // namespace xpp::guiimpl
