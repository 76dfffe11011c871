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
    std::vector<QWidget*> tops;
    for (const auto& weak : blocked_)
        if (const auto win = weak.lock(); win && win->widget()) tops.push_back(win->widget());
    keepKeysOfBlockedWindows(tops, window);
    // Modal to the window it lies above: the window manager keeps the keys in it, also when that window is
    // clicked.
    markModal(window, true);
}

void ThreadModalWindow::end() {
    if (ended_) return;
    ended_ = true;
    if (window_ && above_) {
        window_->setProperty(kModalToThread, QVariant());
        keepKeysOfEndingWindow(window_, above_);
        holdKeptKeysForOwner(thread_);
    }
    unblockWindows(blocked_);
}

}  // namespace xpp::guiimpl
