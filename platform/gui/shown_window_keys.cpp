#include "platform/gui/shown_window_keys.h"

#include "platform/gui/click_shows.h"
#include "platform/gui/gui_internal.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <deque>
#include <memory>

namespace xpp::guiimpl {

namespace {

int gPresses = 0;  // GUI thread only: see pressesSoFar

// The X connection Qt works through; nullptr on other platforms.
xcb_connection_t* x11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The shown top-level window of the program that has the X input focus; nullptr when none has.
QWidget* keyboardWindow(xcb_connection_t* c) {
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> r(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    const xcb_window_t focus = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
    if (focus == XCB_WINDOW_NONE) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->internalWinId() == focus) return w;
    return nullptr;
}

class ShownWindowKeys : public QObject, public QAbstractNativeEventFilter {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::WindowActivate:
                if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
                    checkLater();
                    // Keys kept for a window without controls of the program's (a message box typed ahead
                    // into) reach it once it has the keyboard.
                    QTimer::singleShot(0, this, [] { deliverKeptKeys(); });
                }
                return false;
            case QEvent::Hide:
                if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) checkLater();
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (e->spontaneous() && qobject_cast<QWindow*>(o)) ++gPresses;
                return false;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                if (e->type() == QEvent::KeyPress && e->spontaneous() && qobject_cast<QWindow*>(o))
                    ++gPresses;
                auto* from = qobject_cast<QWindow*>(o);
                if (!from || !e->spontaneous()) return false;
                const auto* ke = static_cast<QKeyEvent*>(e);
                if (fromGoneWindow(e->type(), ke->timestamp())) {
                    if (e->type() == QEvent::KeyPress) keepKeyForHeir(*ke);
                    return true;
                }
                if (from->isVisible()) {
                    // The keys kept for the window come before it.
                    if (e->type() == QEvent::KeyPress) deliverKeptKeys();
                    return false;
                }
                QWidget* to = shownKeyboardWindow();
                QWindow* handle = to ? to->windowHandle() : nullptr;
                if (const QWidget* top = topOf(from); !handle || handle == from || heirAwaitsKeysOf(top)) {
                    // A key typed into a window that has ended (a box just answered) is its heir's: behind
                    // the keys typed before it that wait for the heir, also when the window manager has moved
                    // the keyboard on since (the heir's owner has not given its keys to a control yet), and
                    // with no shown window to go to.
                    return e->type() == QEvent::KeyPress && keepKeyOfEndedWindow(top, *ke);
                }
                QKeyEvent typed(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                                ke->nativeVirtualKey(), ke->nativeModifiers(), ke->text(), ke->isAutoRepeat(),
                                ke->count());
                // The same key press as the window system told it: a part that used it already (a list
                // that Esc closed while the window system asked it first) knows it again.
                typed.setTimestamp(ke->timestamp());
                QCoreApplication::sendEvent(handle, &typed);
                checkLater();
                return true;
            }
            default:
                return false;
        }
    }

    // Every focus change of the X server is checked once Qt has handled it.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        const auto kind = ev->response_type & 0x7f;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            keyOfGoneWindow(*reinterpret_cast<xcb_key_press_event_t*>(ev));
            return false;
        }
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            // A change the X server made (not the one told again below) may be told again.
            if (!(ev->response_type & 0x80)) toldAgain_ = XCB_WINDOW_NONE;
            checkLater();
        }
        return false;
    }

  private:
    // A key the X server typed into a window of the program that is gone (a box closes its window as it is
    // answered, while the keys typed behind the answer may still wait to be read): Qt would drop it. It goes
    // to the window keys are kept for, as one of them, else to the shown window that has the keyboard.
    void keyOfGoneWindow(xcb_key_press_event_t& key) {
        for (const QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == key.event) return;
        QWidget* heir = keptKeysHeir();
        QWidget* to = heir;
        if (!to)
            if (xcb_connection_t* c = x11Connection()) to = keyboardWindow(c);
        const QWindow* handle = to ? to->windowHandle() : nullptr;
        if (!handle || !handle->handle()) return;
        key.event = xcb_window_t(handle->winId());
        key.child = XCB_WINDOW_NONE;
        if (heir) gone_.push_back({(key.response_type & 0x7f) == XCB_KEY_PRESS, key.time});
    }
    // Whether a key event of `type` at `time` is one typed into a window that is gone, sent on to the window
    // keys are kept for (see keyOfGoneWindow).
    bool fromGoneWindow(QEvent::Type type, quint64 time) {
        // (One Qt did not hand on is forgotten once a later key comes.)
        while (!gone_.empty() && gone_.front().time < time) gone_.pop_front();
        if (gone_.empty() || gone_.front().time != time || gone_.front().press != (type == QEvent::KeyPress))
            return false;
        gone_.pop_front();
        return true;
    }

    // The top-level widget whose window `w` is; nullptr when there is none.
    static QWidget* topOf(const QWindow* w) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == w) return top;
        return nullptr;
    }
    // Whether `w` is the window of a top-level widget kept from input.
    static bool blocked(const QWindow* w) {
        const QWidget* top = topOf(w);
        return top && inputBlocked(top);
    }

    // The shown window that has the keyboard: the one the X server gives it to, else Qt's active window
    // when it is shown; nullptr when there is none.
    static QWidget* shownKeyboardWindow() {
        if (xcb_connection_t* c = x11Connection())
            if (QWidget* w = keyboardWindow(c)) return w;
        QWidget* active = QApplication::activeWindow();
        return active && active->isVisible() ? active : nullptr;
    }

    // Once the events queued now are handled: when Qt's focus window is one that is not shown while the X
    // server gives the keyboard to a shown window of the program, Qt is told so again by the focus event
    // the X server sent when the keyboard came there (Qt handled the hidden window's later). The same, once
    // for each change the X server makes, when Qt's focus window is kept from input (a box or a modal
    // dialog of its thread is open) and the window with the keyboard is not: the program activated a window
    // as a box was being shown over it. Qt's focus window may otherwise lead the X server's: a window the
    // program activates has it before the window manager acts.
    void checkLater() {
        if (checking_) return;
        checking_ = true;
        QTimer::singleShot(0, this, [this] {
            checking_ = false;
            QWindow* focus = QGuiApplication::focusWindow();
            if (!focus) return;
            const bool hidden = !focus->isVisible();
            if (!hidden && !blocked(focus)) return;
            xcb_connection_t* c = x11Connection();
            QWidget* to = c ? keyboardWindow(c) : nullptr;
            if (!to) return;
            const auto id = xcb_window_t(to->internalWinId());
            if (!hidden) {
                if (to->windowHandle() == focus || inputBlocked(to) || id == toldAgain_) return;
                toldAgain_ = id;
            }
            xcb_focus_in_event_t in{};
            in.response_type = XCB_FOCUS_IN;
            in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
            in.event = id;
            in.mode = XCB_NOTIFY_MODE_NORMAL;
            xcb_send_event(c, 0, id, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&in));
            xcb_flush(c);
        });
    }

    struct GoneKey {
        bool press;
        quint64 time;
    };
    std::deque<GoneKey> gone_;                  // keys of gone windows sent on, in their order
    bool checking_ = false;                     // a check is queued
    xcb_window_t toldAgain_ = XCB_WINDOW_NONE;  // told again since the X server's last focus change
};

}  // namespace

int pressesSoFar() {
    return gPresses;
}

void keepKeysInShownWindows() {
    static ShownWindowKeys* keys = [] {
        auto* k = new ShownWindowKeys(qApp);
        qApp->installEventFilter(k);
        qApp->installNativeEventFilter(k);
        return k;
    }();
    (void)keys;
}

}  // namespace xpp::guiimpl
