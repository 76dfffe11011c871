#include "platform/gui/activation_cause.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <deque>
#include <functional>
#include <utility>

#include "platform/gui/app_event_filter.h"

namespace xpp::guiimpl {

namespace {

// Set on a top-level window the program shows or activates, until the window system makes it active.
constexpr const char* kByProgramProp = "xbpActivatedByProgram";
// How many of the X server's gifts of the keyboard are kept while Qt has not told of them (see given_).
constexpr std::size_t kGivenKept = 64;

class ActivationCauses : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit ActivationCauses(QObject* parent) : QObject(parent) {
        x11_ = qApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr;
        if (x11_) qApp->installNativeEventFilter(this);
    }

    static ActivationCauses& instance() { return appEventFilter<ActivationCauses>(); }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (!o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && !w->isActiveWindow()) {
            w->setProperty(kByProgramProp, true);
        } else if (e->type() == QEvent::WindowActivate) {
            // Kept for the window deactivated now, which may hear of it after this one.
            lastActivated_ = w;
            lastByProgram_ = w->property(kByProgramProp).toBool();
            catchingUp_ = false;
            // Qt makes a window the program activates its active window at once; under X the window
            // manager does so later, and only then is the program's request carried out.
            if (x11_ && w == activating_) return false;
            w->setProperty(kByProgramProp, QVariant());
            handedOnUpTo(w);
            // The window manager carries out an older request of the program (a window it showed or
            // activated) while a later one waits: it goes on to that one next.
            catchingUp_ = x11_ && lastByProgram_ && asked_ && asked_ != w && asked_->isVisible() &&
                          asked_->property(kByProgramProp).toBool();
            if (!lastByProgram_) asked_ = nullptr;  // the user's move: no request of the program waits
        }
        return false;
    }

    // The X server's own focus changes (not those told again, see shown_window_keys.h) say where the
    // keyboard went last.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if (ev->response_type & 0x80) return false;
        const auto kind = ev->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        const auto* fe = reinterpret_cast<const xcb_focus_in_event_t*>(ev);
        // Only the pointer's window hears of these, and a focus within the window changes nothing.
        if (fe->detail == XCB_NOTIFY_DETAIL_POINTER || fe->detail == XCB_NOTIFY_DETAIL_INFERIOR) return false;
        keyboardLeft_ = kind == XCB_FOCUS_OUT ? fe->event : xcb_window_t(XCB_WINDOW_NONE);
        keyboardIn_ = kind == XCB_FOCUS_IN ? fe->event : xcb_window_t(XCB_WINDOW_NONE);
        // Qt tells of these later, several at once when it is busy, and only of those that change its active
        // window (not of the window manager carrying out a request for the window Qt made active at once).
        if (kind == XCB_FOCUS_IN) given_.push_back(fe->event);
        if (given_.size() > kGivenKept) given_.pop_front();
        return false;
    }

    void activate(QWidget* top, const std::function<void()>& how) {
        if (!top) return;
        // A window the X server gives the keyboard already is not activated again by the window manager.
        const bool hasKeyboard = x11_ && top->internalWinId() == keyboardIn_;
        if (!top->isActiveWindow() && !hasKeyboard) top->setProperty(kByProgramProp, true);
        asked_ = top;
        const QPointer<QWidget> before = std::exchange(activating_, top);
        how();
        activating_ = before;
    }

    bool catchingUp(const QWidget* top) const {
        return catchingUp_ && top == lastActivated_ && top->isActiveWindow() && asked_ &&
               asked_->property(kByProgramProp).toBool();
    }

    bool takenByUser(const QWidget* from) const {
        const QWidget* now = QApplication::activeWindow();
        // No window of the program is active after it while it is still shown: the keyboard went to another
        // program's window (a click on it, a key of the window manager), which the program never asks for.
        // Under X that is so only when the X server took the keyboard from a window of the program that is
        // still shown: Qt also gives up its active window when no window of the program was given the
        // keyboard soon after one lost it, as happens when the window manager takes a while to hand on the
        // keyboard of a window that went (a box answered) to the window the program activated meanwhile.
        if (!now) return from && from->isVisible() && (!x11_ || leftShownWindow());
        if (now == from || !now->isVisible()) return false;
        return now == lastActivated_ ? !lastByProgram_ : !now->property(kByProgramProp).toBool();
    }

  private:
    // Qt tells of the X server giving `w` the keyboard: it has handled the X server's gifts before that one,
    // and the program's requests for those windows are carried out.
    void handedOnUpTo(const QWidget* w) {
        const auto id = xcb_window_t(w->internalWinId());
        const auto at = std::find(given_.begin(), given_.end(), id);
        if (at == given_.end()) return;
        for (auto g = given_.begin(); g != at; ++g)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->internalWinId() == *g) top->setProperty(kByProgramProp, QVariant());
        given_.erase(given_.begin(), at + 1);
    }

    // Whether the window the X server took the keyboard from last, and gave no window of the program since,
    // is a shown top-level window of the program.
    bool leftShownWindow() const {
        if (keyboardLeft_ == XCB_WINDOW_NONE) return false;
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->internalWinId() == keyboardLeft_) return true;
        return false;
    }

    bool x11_ = false;                             // the program works through an X server
    xcb_window_t keyboardLeft_ = XCB_WINDOW_NONE;  // see leftShownWindow
    std::deque<xcb_window_t> given_;  // the windows the X server gave the keyboard, Qt has not told of yet
    xcb_window_t keyboardIn_ =
        XCB_WINDOW_NONE;               // the window the X server gave the keyboard last, if it has it
    QPointer<QWidget> lastActivated_;  // the window activated last, and whether the program made it so
    bool lastByProgram_ = false;
    bool catchingUp_ = false;       // ... by the window manager carrying out an older request, see catchingUp
    QPointer<QWidget> asked_;       // the window the program asked the window system to activate last
    QPointer<QWidget> activating_;  // the window the program is activating now (see activate)
};

}  // namespace

void watchActivationCauses() {
    ActivationCauses::instance();
}

void activateByProgram(QWidget* top, const std::function<void()>& how) {
    ActivationCauses::instance().activate(top, how);
}

bool activationCatchingUp(const QWidget* top) {
    return top && ActivationCauses::instance().catchingUp(top);
}

bool keyboardTakenByUser(const QWidget* from) {
    return ActivationCauses::instance().takenByUser(from);
}

}  // namespace xpp::guiimpl
