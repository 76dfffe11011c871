#include "platform/gui/app_focus.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include "platform/gui/activation_cause.h"
#include "platform/gui/gui_internal.h"
#include "platform/sys/events.h"
#include "platform/sys/thread_id.h"

namespace xpp {

namespace {

thread_local XbpWindowRef tAppWindow;

// The control of a top-level window that takes the focus when the window is given it: the one that had it
// last, else the first that Tab reaches; nullptr when the window has none.
QWidget* focusTarget(QWidget* top) {
    if (QWidget* last = top->focusWidget(); last && last != top) return last;
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
        if (w->window() == top && w->isEnabled() && w->isVisibleTo(top) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

}  // namespace

XbpWindowRef setAppFocus() {
    return guiimpl::focusOf(threadId());
}

XbpWindowRef setAppFocus(const XbpWindowRef& o) {
    XbpWindowRef old = setAppFocus();
    if (!o) return old;
    bool kept = false;
    runInGui([&] {
        QWidget* w = o->widget();
        if (!w) return;
        QWidget* top = w->window();
        // A window given the focus puts it into the control that had it last, else into its first one.
        if (w == top) w = focusTarget(top);
        // A child window that has the focus in one of its controls already keeps it there: moving it to the
        // child window would take it from that control, and the child window gives it back at once.
        if (QWidget* f = QApplication::focusWidget();
            w != top && qobject_cast<QMdiSubWindow*>(w) && f && w->isAncestorOf(f)) {
            kept = true;
            if (top->isVisible() && !top->isActiveWindow()) guiimpl::raiseAndActivate(top);
            return;
        }
        if (!top->isVisible()) {
            // A window not shown yet keeps the control as its focus: it has it as soon as the window is
            // active.
            if (w && w != top) w->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The focus events queued for a control the program moves the focus to are out of date (the losses
        // held so far are queued first, in their places, and dropped with the rest). A control that is its
        // window's focus already keeps them: they tell where it stands.
        guiimpl::flushHeldFocusChanges();
        const bool moves = w && w != top && top->focusWidget() != w;
        if (moves) guiimpl::dropQueuedFocusEvents(w);
        const guiimpl::ProgramFocusMove byProgram;
        if (top->isActiveWindow() && !guiimpl::activationCatchingUp(top)) {
            // A move within the window that has the keyboard: nothing to ask of the window manager, which
            // may meanwhile be giving the keyboard to a window the user clicked. (A window the keyboard only
            // passes through, on the window manager's way to one the program activated later, is asked for
            // again: it is to keep the keyboard.)
        } else if (guiimpl::keysTakenByUser(top)) {
            // What the thread handles now came before the user took the keyboard to another window: the
            // control becomes the window's focus (there when the window has the keyboard again) and hears
            // of the loss behind the events that came before it, as if the move had been made in time.
            // The window is not activated: the keys stay where the user put them.
            if (moves) {
                w->setFocus(Qt::OtherFocusReason);
                guiimpl::postToXbpOf(w, EVENT_KILL_INPUT_FOCUS);
            }
            return;
        } else {
            guiimpl::raiseAndActivate(top);
        }
        if (w && w != top) w->setFocus(Qt::OtherFocusReason);
        // A control that has the focus now heard of every loss before this moment too late: those are out of
        // date (the focus left it and came back, or it was hidden before it was shown here again).
        if (w && w->hasFocus()) guiimpl::dropQueuedFocusLosses(w);
    });
    if (!kept) guiimpl::noteFocus(threadId(), o);
    return old;
}

XbpWindowRef setAppWindow() {
    return tAppWindow;
}

XbpWindowRef setAppWindow(const XbpWindowRef& o) {
    XbpWindowRef old = tAppWindow;
    tAppWindow = o;
    return old;
}

}  // namespace xpp
