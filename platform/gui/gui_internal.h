// Shared helpers of the GUI layer's Qt side. Internal: GUI thread only unless said otherwise.
#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp::guiimpl {

// The Xbp object of a widget made by the GUI layer; nullptr for other widgets or after the object died. Only
// where the owner thread waits for the GUI thread (runInGui): elsewhere the GUI thread could end up holding
// the last reference.
XbpWindowRef xbpOf(const QObject* widget);
// Queues an event for the Xbp object of a widget made by the GUI layer, without taking a reference to it.
void postToXbpOf(const QObject* widget, int nEvent, const Value& mp1 = {}, const Value& mp2 = {});

// Places a child widget from its stored distance to the parent's bottom edge (lower-left origin).
void placeChild(QWidget* child);
// Places every child widget of `container` that the GUI layer made (after the container's height changed).
void placeChildren(QWidget* container);
// Stores a child's distance to the bottom edge and places it.
void setChildBottom(QWidget* child, int bottom);

// The focused control of each application thread, updated as focus moves (any thread may call these).
void noteFocus(int threadId, const std::weak_ptr<XbpWindow>& w);
XbpWindowRef focusOf(int threadId);
// Drops what noteFocus noted for a thread that has ended.
void forgetFocus(int threadId);

// While one lives, the focus moves that Qt makes are the program's (it gives a control the focus, a key it
// handles moves the focus on), not the user's (a click, another window activated): the keys that the
// control the focus leaves has been given but has not handled yet were typed after what moved the focus, and
// follow the focus to where it goes.
class ProgramFocusMove {
  public:
    ProgramFocusMove();
    ~ProgramFocusMove();
    ProgramFocusMove(const ProgramFocusMove&) = delete;
    ProgramFocusMove& operator=(const ProgramFocusMove&) = delete;
    static bool active();
};

// Tab and Shift+Tab typed into `from` lead to `to` (nullptr: no longer): see XbpMle::tabLeadsTo. Ends
// a passing of keys that a Tab into `from` started.
void setTabTarget(QWidget* from, QWidget* to);

// `top`, a top-level window, ends now: the keys its controls were given and have not handled were typed after
// what ended it, and go to the control of `heir` (a top-level window) that gets the focus or a key next, in
// their order; with no heir, or once a key is typed into another window first, they are dropped.
void keepKeysOfEndingWindow(QWidget* top, QWidget* heir);
// `modal`, a window modal to their thread, blocks the windows `blocked` now (as blockThreadWindows answers
// them): the keys the controls of their top-level windows were given and have not handled (not the copies of
// the key handled now) were typed after what opened it, and go to its control that has the focus or gets it
// next, in their order.
void keepKeysOfBlockedWindows(const std::vector<std::weak_ptr<XbpWindow>>& blocked, QWidget* modal);
// The keys kept for a window (see above) reach it now when it has the keyboard: its control that has the
// focus, or, in a window without controls of the program's (a message box), its focus widget.
void deliverKeptKeys();
// A key press the window system typed into `top`, a top-level window that has ended and is hidden: it is
// kept for the window's heir (see keepKeysOfEndingWindow); false when `top` has not ended.
bool keepKeyOfEndedWindow(const QWidget* top, const QKeyEvent& key);
// Whether keys are kept now for the heir of `top`, a top-level window that has ended and is hidden: a key the
// window system typed into `top` before it moved the keyboard on is one of them, wherever the keyboard is
// now.
bool heirAwaitsKeysOf(const QWidget* top);
// The top-level window keys are kept for now (typed after what ended the window they were typed into);
// nullptr when none is.
QWidget* keptKeysHeir();
// A key press typed into a window that has ended: kept for keptKeysHeir(), behind the keys kept before it
// (dropped when no window is their heir).
void keepKeyForHeir(const QKeyEvent& key);
// The keys kept now for a window of `thread` (a box over it was answered, and the thread goes on with the
// answer) wait until the thread has done what it does with the answer and takes its next event: they are for
// the control it gives the keys to then. Keys typed into that window meanwhile wait behind them while any
// wait; a key typed there with none waiting ends the wait (it goes where the focus is, as the Esc that stops
// a long pass the answer started must).
void holdKeptKeysForOwner(int thread);

// Brings a top-level window to the front and activates it (as far as the window system allows).
void raiseAndActivate(QWidget* topLevel);

// Whether the top-level window lost the keyboard to the user (a click on another window of the program or
// on its title bar, not a window the program showed or activated) and its owner thread has not yet handled
// that loss: what the thread handles now was typed or clicked before the user took the keyboard away.
bool keysTakenByUser(const QWidget* topLevel);
// Queues the focus changes held so far (see the bridge's HeldFocus), in their places.
void flushHeldFocusChanges();
// Drops the focus events (gained, lost) queued for the control's object: the program is giving it the focus,
// and they are out of date.
void dropQueuedFocusEvents(const QWidget* control);
// Drops only the losses of the focus queued for the control's object.
void dropQueuedFocusLosses(const QWidget* control);

// Top-level windows that take no user input while a modal window of their thread is open.
bool inputBlocked(const QWidget* w);
void setInputBlocked(QWidget* topLevel, bool blocked);

}  // namespace xpp::guiimpl
