#include "platform/gui/shown_window_keys.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <vector>

namespace xpp::guiimpl {

namespace {

// The X connection Qt works through; nullptr on other platforms.
xcb_connection_t* x11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Makes `top` the window that has the keyboard for Qt too. When the X input focus is on it already (the
// window manager gave it back while Qt still heard of the hidden window last), Qt is told so by the focus
// event the X server sent when it came there; otherwise the window manager is asked to activate it.
void giveKeyboardTo(QWidget* top) {
    QWindow* handle = top->windowHandle();
    if (!handle || QGuiApplication::focusWindow() == handle) return;
    xcb_connection_t* c = x11Connection();
    if (!c) {
        top->activateWindow();
        return;
    }
    const auto id = xcb_window_t(top->winId());
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool hasIt = r && r->focus == id;
    std::free(r);
    if (!hasIt) {
        top->activateWindow();
        return;
    }
    xcb_focus_in_event_t in{};
    in.response_type = XCB_FOCUS_IN;
    in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    in.event = id;
    in.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&in));
    xcb_flush(c);
}

class ShownWindowKeys : public QObject, public QAbstractNativeEventFilter {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::WindowActivate:
            case QEvent::Hide: {
                if (!o->isWidgetType()) return false;
                auto* w = static_cast<QWidget*>(o);
                if (!w->isWindow()) return false;
                if (e->type() == QEvent::WindowActivate && w->isVisible()) {
                    std::erase_if(activated_, [w](const QPointer<QWidget>& a) { return !a || a == w; });
                    activated_.emplace_back(w);
                }
                checkLater();
                return false;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* from = qobject_cast<QWindow*>(o);
                if (!from || from->isVisible() || !e->spontaneous()) return false;
                QWidget* to = activeShown();
                QWindow* handle = to ? to->windowHandle() : nullptr;
                if (!handle || handle == from) return false;
                const auto* ke = static_cast<QKeyEvent*>(e);
                QKeyEvent typed(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                                ke->nativeVirtualKey(), ke->nativeModifiers(), ke->text(), ke->isAutoRepeat(),
                                ke->count());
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
        const auto kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) checkLater();
        return false;
    }

  private:
    // Once the events queued now are handled: when Qt's focus window is one that is not shown, the shown
    // window takes the activation and the keyboard back.
    void checkLater() {
        if (checking_) return;
        checking_ = true;
        QTimer::singleShot(0, this, [this] {
            checking_ = false;
            QWindow* focus = QGuiApplication::focusWindow();
            if (focus && focus->isVisible()) return;
            if (!focus && QApplication::activeWindow() == nullptr)
                return;  // another program has the keyboard
            if (QWidget* to = activeShown()) giveKeyboardTo(to);
        });
    }
    // The active window when it is shown; else the shown window active last is made active again (nullptr
    // when there is none).
    QWidget* activeShown() {
        if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
        for (auto w = activated_.rbegin(); w != activated_.rend(); ++w) {
            if (!*w || !(*w)->isVisible()) continue;
            QWidget* shown = *w;
            QApplication::setActiveWindow(shown);
            return shown;
        }
        return nullptr;
    }

    std::vector<QPointer<QWidget>> activated_;  // top-level windows in the order they were made active
    bool checking_ = false;                     // a check is queued
};

}  // namespace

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
