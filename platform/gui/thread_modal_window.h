// A window of the GUI layer's own (a message box, the file chooser) that is modal to its thread as a modal
// dialog of the thread is: while it is up the thread's windows take no input and the keys typed ahead into
// them are its own; once it is answered the keys typed after the answer go to the window it lay above.
// Internal: GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp::guiimpl {

class ThreadModalWindow {
  public:
    // `window`, a top-level window without controls of the program's, is shown over `above` (a window of
    // `thread` or its modal dialog) and is modal to `thread` from now on; with no `above` it blocks nothing.
    // Call before it is shown.
    ThreadModalWindow(QWidget* window, int thread, QWidget* above);
    ~ThreadModalWindow() { end(); }
    ThreadModalWindow(const ThreadModalWindow&) = delete;
    ThreadModalWindow& operator=(const ThreadModalWindow&) = delete;

    // The window was answered (once; later calls do nothing): the keys typed after the answer are the
    // window's it lay above, for the control the thread gives the keys to once it has done what it does with
    // the answer; the thread's windows take input again. False when it had ended already (a key typed right
    // behind the one that answered finds the window still there and answers it again: the first answer
    // stands).
    bool end();

  private:
    int thread_;
    QPointer<QWidget> window_;
    QPointer<QWidget> above_;
    std::vector<std::weak_ptr<XbpWindow>> blocked_;
    bool ended_ = false;
};

}  // namespace xpp::guiimpl
