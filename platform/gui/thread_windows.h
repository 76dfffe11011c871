// The top-level windows of an application thread as the GUI thread sees them: which one a new window of the
// thread stacks above, and blocking their input while a modal window of the thread is up. Internal: GUI
// thread only, while the application thread waits for it (runInGui).
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp::guiimpl {

// The window a new window or box of `thread` belongs to on the screen (WM_TRANSIENT_FOR): the newest shown
// application-modal dialog of the thread, which is the one the user works in, else `ownerTop`.
QWidget* stackingParent(int thread, QWidget* ownerTop);
// The property a top-level window that is not a dialog (a message box, the file chooser) carries while it
// keeps the windows of its thread from input: the thread's id.
inline constexpr const char* kModalToThread = "xppModalToThread";

// The modal window of `thread` that blocks its other windows now, shown or not yet: a window that carries
// kModalToThread (it blocks the thread's dialogs too), else the newest application-modal dialog not blocked
// itself; nullptr when there is none.
QWidget* blockingModal(int thread);

// Notes that `topLevel`, a window of `thread`, was made active (the window system's activation).
void noteActiveWindow(int thread, QWidget* topLevel);
// Drops what noteActiveWindow noted for `thread`, which has ended.
void forgetActivations(int thread);

// The window the user asks from in `thread`: the shown top-level window of the thread's focused control, else
// the thread's window made active last that is still shown (the control had its focus in a window that has
// gone), else the program's active window (a window of another thread: the one that started the thread);
// nullptr when there is none. What a box or picker that no one owns belongs to, never the toolkit's hidden
// leader. `ofThread` (when given) tells whether the window is one of the thread's own.
QWidget* askingWindow(int thread, bool* ofThread = nullptr);

// Blocks user input to every top-level window of `thread` but `except`; answers the windows it blocked.
std::vector<std::weak_ptr<XbpWindow>> blockThreadWindows(int thread, const QWidget* except);
// Gives the windows blockThreadWindows blocked their input back.
void unblockWindows(const std::vector<std::weak_ptr<XbpWindow>>& blocked);

}  // namespace xpp::guiimpl
