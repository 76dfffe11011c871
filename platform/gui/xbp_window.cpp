#include "platform/gui/xbp_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMap>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/gui/activation_cause.h"
#include "platform/gui/click_shows.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/key_translate.h"
#include "platform/gui/keys.h"
#include "platform/gui/menu_keys.h"
#include "platform/gui/qt_colors.h"
#include "platform/gui/thread_windows.h"
#include "platform/gui/unheld_text.h"
#include "platform/gui/used_keys.h"
#include "platform/gui/window_frame.h"
#include "platform/sys/lasting.h"
#include "platform/value/code_page.h"

namespace xpp {

struct XbpWindow::QtSide {
    QPointer<QWidget> widget;
};

namespace {

constexpr const char* kBottomProp = "xbpBottom";
constexpr const char* kBlockProp = "xbpInputBlock";

Value pair(int a, int b) {
    return Value::array({a, b});
}

int parentHeight(const QWidget* w) {
    return w->parentWidget() && !w->isWindow() ? w->parentWidget()->height() : desktopSize().height;
}

Point specPos(QWidget* w) {
    if (w->isWindow()) {
        const QRect outer = guiimpl::outerGeometry(w);
        return {outer.x(), desktopSize().height - outer.y() - outer.height()};
    }
    return {w->x(), parentHeight(w) - w->y() - w->height()};
}

Point specPoint(const QWidget* w, QPoint p) {
    return {p.x(), w->height() - 1 - p.y()};
}

}  // namespace

class XbpEventBridge;
namespace guiimpl {
namespace {
const XbpEventBridge* bridgeOf(const QObject* widget);
}  // namespace
}  // namespace guiimpl

namespace {

// The event that gives a thread its turn with the keys kept for its window (see holdKeptKeysForOwner).
constexpr int kKeptKeysTurn = EVENT_USER - 1;

// Queued behind what the thread has to do when a box it waited in is answered (the rest of the handler that
// asked, which may give the keys to a control of its own): when the thread takes it, that is done.
class KeptKeysTurn final : public EventTarget {
  public:
    KeptKeysTurn(int thread, int hold) : thread_(thread), hold_(hold) {}
    std::string className() const override { return "KeptKeysTurn"; }
    int ownerThread() const override { return thread_; }
    void handleEvent(int, const Value&, const Value&) override;

  private:
    int thread_;
    int hold_;
};

}  // namespace

// Turns what happens to a widget into events for its Xbp object's owner thread. One per widget, owned by it.
class XbpEventBridge : public QObject {
  public:
    XbpEventBridge(XbpWindow& xbp, bool keysInOwner, QWidget* w)
        : QObject(w),
          xbp_(xbp.self<XbpWindow>()),
          raw_(&xbp),
          ownerThread_(xbp.ownerThread()),
          keysInOwner_(keysInOwner) {}

    // Owner thread (or a GUI-thread call the owner waits for): the object while it lives.
    XbpWindowRef target() const { return xbp_.lock(); }

    bool eventFilter(QObject* obj, QEvent* e) override {
        auto* w = static_cast<QWidget*>(obj);
        switch (e->type()) {
            case QEvent::KeyPress:
                return keyPressed(w, *static_cast<QKeyEvent*>(e));
            case QEvent::KeyRelease:
                return keyReleased(w);
            case QEvent::InputMethod:
            case QEvent::Drop:
                return textArrived(w, e);
            case QEvent::ShortcutOverride:
                return shortcutKeptFromMenus(w, *static_cast<QKeyEvent*>(e));
            case QEvent::FocusIn:
                if (!fromPopupOrMenuBar(*static_cast<QFocusEvent*>(e)))
                    focusCame(w, static_cast<QFocusEvent*>(e)->reason());
                return false;
            case QEvent::FocusOut:
                if (!fromPopupOrMenuBar(*static_cast<QFocusEvent*>(e))) focusLeft();
                return false;
            case QEvent::Resize:
                resized(w, *static_cast<QResizeEvent*>(e));
                return false;
            case QEvent::Move:
                if (w->isWindow()) moved(w, *static_cast<QMoveEvent*>(e));
                return false;
            case QEvent::Close:
                return closeAsked(w, *e);
            case QEvent::WindowActivate:
                if (w->isWindow() && w->isVisible()) windowActivated(w);
                return false;
            case QEvent::WindowDeactivate:
                // mp1: the user took the keyboard to another window, of the program or not (keysTakenByUser).
                if (w->isWindow()) post(EVENT_KILL_DISPLAY_FOCUS, Value(guiimpl::keyboardTakenByUser(w)));
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                if (guiimpl::inputBlocked(w)) return true;
                mouseButton(w, *static_cast<QMouseEvent*>(e));
                return false;
            case QEvent::MouseMove:
                mouseMoved(w, *static_cast<QMouseEvent*>(e));
                return false;
            default:
                return false;
        }
    }

    // Queues an event for the object without taking a reference to it (see postToThread).
    void post(int ev, const Value& mp1 = {}, const Value& mp2 = {}) const {
        // What the user does next comes after the focus changes before it.
        if (ev != EVENT_RESIZE && ev != EVENT_MOVE && ev != EVENT_MOUSE_MOTION) flushHeldFocus();
        postToThread(ownerThread_, ev, mp1, mp2, xbp_, raw_);
    }

    // GUI thread: keys typed into the widget go to `to` (nullptr: no longer); see XbpWindow::sendKeysTo.
    // Returns the keys queued for the owner object and not yet handled, taken out of the queue.
    std::vector<Value> sendKeysTo(QWidget* to) {
        keysTo_ = to;
        byTab_ = false;
        forgetSending(this);
        if (!to) return {};
        sSending.push_back(this);
        return takeAppEvents(raw_, EVENT_KEYBOARD);
    }

    // GUI thread: see XbpWindow::holdKeysBehind.
    void holdKeysBehind(const std::vector<int>& codes) { holdBehind_ = codes; }

    // GUI thread: see guiimpl::flushHeldFocusChanges.
    static void flushHeldFocusNow() { flushHeldFocus(); }
    // GUI thread: the object's events of kind `ev` waiting in its owner thread's queue are dropped; whether
    // such an event with a true first parameter waits there.
    void dropQueued(int ev) const {
        if (auto t = target()) dropAppEvents(t.get(), ev);
    }
    bool holdsTrue(int ev) const {
        auto t = target();
        return t && holdsAppEvent(t.get(), ev, [](const Value& mp1) { return mp1.isLogical() && mp1.log(); });
    }

    // GUI thread: see guiimpl::setTabTarget.
    void setTabTarget(QWidget* to) {
        tabTarget_ = to;
        if (byTab_) endTabPassing();
    }
    // GUI thread: the keys a Tab typed into the widget sent on are the widget's again.
    void endTabPassing() {
        if (!byTab_) return;
        byTab_ = false;
        keysTo_ = nullptr;
        forgetSending(this);
    }

  private:
    // --- what each kind of event does (eventFilter); `w` is the widget, true: the event goes no further ---

    static bool fromPopupOrMenuBar(const QFocusEvent& e) {
        return e.reason() == Qt::PopupFocusReason || e.reason() == Qt::MenuBarFocusReason;
    }

    bool keyPressed(QWidget* w, QKeyEvent& ke) {
        if (guiimpl::inputBlocked(w)) {
            // Typed into a window that a modal dialog of its thread blocks (before the window system moved
            // the keyboard to the dialog): the dialog's.
            if (QWidget* modal = guiimpl::blockingModal(ownerThread_); modal && modal != w->window())
                if (const int code = guiimpl::keyCodeOf(ke)) {
                    // (Once the dialog has ended, the key is its heir's, as the keys it handed on are.)
                    if (!modal->property(kEnded).toBool())
                        keepKey(code, modal);
                    else if (sKept.heir)
                        sKept.codes.push_back(code);
                    deliverKeptKeys();
                }
            return true;
        }
        // A key a part of the widget used already (Esc that closed its open list) goes no further.
        if (auto* used = dynamic_cast<const guiimpl::UsedKeys*>(w); used && used->usedAlready(ke))
            return true;
        // The window system typed the key into a window that has ended: it is its heir's. (A key sent on to
        // a window not shown yet, the memo window a cell's first key opens, is its own.)
        if (keepKeyOfEndedWindow(w->window(), ke)) return true;
        if (sKept.hold && w->window() == sKept.heir) {
            // Typed into the heir while its owner still answers what ended the window before it: behind the
            // keys kept for it, if any wait, for the control the owner gives the keys to. With none waiting,
            // the key is the control's that has the focus (Esc for the long pass the answer started); not so
            // behind a key the owner changes the window for (holdKeysBehind).
            if (passedUpFromHoldStart(w, ke)) {
                // The key the hold waits behind, passed up to the window that acts on it: not held.
            } else if (sKept.codes.empty() && !sKept.behindKey) {
                sKept.hold = 0;
            } else {
                if (const int code = guiimpl::keyCodeOf(ke)) sKept.codes.push_back(code);
                return true;
            }
        }
        takeKeptKeys(w, true);
        if (keysTo_) {
            passKeyOn(ke);
            return true;
        }
        if (const std::string unheld = unheldLetters(ke.text().toStdU32String()); !unheld.empty()) {
            // No key stands for a letter the program's text cannot hold: the key is refused, and a control
            // that takes text tells its user so in its owner thread.
            if (keysInOwner_ || w->testAttribute(Qt::WA_InputMethodEnabled))
                post(EVENT_UNHELD_TEXT, Value(unheld), Value(false));
            return true;
        }
        const int code = guiimpl::keyCodeOf(ke);
        if (code == 0) return false;
        const bool tab = code == KEY_TAB || code == KEY_SH_TAB;
        // A key the window system goes on to act on itself (the Tab that moves the focus from a button) is
        // marked so: the owner, who hears of it later, does not do it again.
        post(EVENT_KEYBOARD, code, Value(!keysInOwner_ && !(tab && tabTarget_)));
        if (std::find(holdBehind_.begin(), holdBehind_.end(), code) != holdBehind_.end())
            holdKeysBehindKey(w, ke);
        if (tab && tabTarget_) {
            startTabPassing(w);
            return true;
        }
        return keysInOwner_;
    }

    // A key released in a window that a modal window of its thread blocks does nothing there: Space pressed
    // on a button before a box opened over it (the box took the key) does not press the button behind it.
    static bool keyReleased(QWidget* w) {
        if (!guiimpl::inputBlocked(w)) return false;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isDown())
            button->setDown(false);
        return true;
    }

    // The key typed into the widget is typed into keysTo_. A key with Alt held (AltGr aside) is no
    // character: no text area types it, and it goes up to the window that works on it (the window's own
    // Alt+O), as a key sent on from the owner's queue does (keyEventFor).
    void passKeyOn(const QKeyEvent& ke) {
        const Qt::KeyboardModifiers altOnly = ke.modifiers() & (Qt::AltModifier | Qt::ControlModifier);
        QKeyEvent typed(ke.type(), ke.key(), ke.modifiers(),
                        altOnly == Qt::AltModifier ? QString() : ke.text(), ke.isAutoRepeat(), ke.count());
        QCoreApplication::sendEvent(keysTo_, &typed);
    }

    // A Tab typed into the widget leads to tabTarget_: the keys typed after it are typed there, queued
    // behind it; none of them comes back here from there.
    void startTabPassing(QWidget* w) {
        if (auto* t = const_cast<XbpEventBridge*>(guiimpl::bridgeOf(tabTarget_));
            t && t != this && t->keysTo_ == w) {
            t->keysTo_ = nullptr;
            forgetSending(t);
        }
        keysTo_ = tabTarget_;
        byTab_ = true;
        forgetSending(this);
        sSending.push_back(this);
    }

    // Text an input method composed, or text dropped: refused whole when it holds a letter the program's
    // text cannot hold, as a key typed or a text pasted is.
    bool textArrived(QWidget* w, QEvent* e) {
        const bool drop = e->type() == QEvent::Drop;
        const QMimeData* data = drop ? static_cast<QDropEvent*>(e)->mimeData() : nullptr;
        const QString text = drop ? (data && data->hasText() ? data->text() : QString())
                                  : static_cast<QInputMethodEvent*>(e)->commitString();
        const std::string unheld = unheldLetters(text.toStdU32String());
        if (unheld.empty()) return false;
        if (keysInOwner_ || w->testAttribute(Qt::WA_InputMethodEnabled))
            post(EVENT_UNHELD_TEXT, Value(unheld), Value(drop));
        return true;
    }

    // A key the control keeps for itself comes to it as a key press instead of opening a menu.
    static bool shortcutKeptFromMenus(QWidget* w, QKeyEvent& ke) {
        if (guiimpl::inputBlocked(w)) return false;
        const int code = guiimpl::keyCodeOf(ke);
        if (code == 0 || !guiimpl::keepsKeyFromMenus(w, code)) return false;
        ke.accept();
        return true;
    }

    void focusCame(QWidget* w, Qt::FocusReason reason) {
        // A window hidden while the window system was activating it may still be made active (see
        // keepKeysInShownWindows): its controls never have the focus for the owner.
        if (!w->window()->isVisible()) return;
        endTabPassingTo(w);
        takeKeptKeys(w, false);
        takeKeysLeftBehind(w);
        // A window the keyboard only passes through, on the window manager's way to the window the program
        // activated since, gives its control no focus.
        if (reason != Qt::ActiveWindowFocusReason || !guiimpl::activationCatchingUp(w->window()))
            guiimpl::noteFocus(ownerThread_, xbp_);
        if (sHeld.left == this) {
            // Back where it was taken from: for the owner the control never lost the focus.
            sHeld = {};
            return;
        }
        if (sHeld.left && !guiimpl::ProgramFocusMove::active()) {
            sHeld.events.push_back({this, EVENT_SET_INPUT_FOCUS});
            return;
        }
        flushHeldFocus();
        post(EVENT_SET_INPUT_FOCUS);
    }

    void focusLeft() {
        // Keys that came here are queued for this control only when it handles its keys itself.
        sLeftByProgram = keysInOwner_ && guiimpl::ProgramFocusMove::active() ? this : nullptr;
        if (guiimpl::ProgramFocusMove::active()) {
            flushHeldFocus();
            post(EVENT_KILL_INPUT_FOCUS);
            return;
        }
        holdFocusLoss(EVENT_KILL_INPUT_FOCUS);
    }

    void resized(QWidget* w, const QResizeEvent& re) {
        guiimpl::placeChildren(w);
        // A widget resized while hidden (a child window maximized or restored is hidden meanwhile) hears of
        // it when it shows, without its old size: the size reported last stands for it.
        const QSize old = re.oldSize().isValid() ? re.oldSize() : reportedSize_;
        reportedSize_ = re.size();
        if (old.isValid() && old != re.size())
            post(EVENT_RESIZE, pair(old.width(), old.height()), pair(re.size().width(), re.size().height()));
    }

    void moved(QWidget* w, const QMoveEvent& me) {
        const QPoint delta = me.pos() - me.oldPos();
        if (delta.isNull()) return;
        const Point now = specPos(w);
        post(EVENT_MOVE, pair(now.x - delta.x(), now.y + delta.y()), pair(now.x, now.y));
    }

    // A menu closes itself when it is left or its item runs; only a window asks its owner.
    bool closeAsked(QWidget* w, QEvent& e) {
        if (!w->isWindow() || w->windowType() == Qt::Popup) return false;
        e.ignore();
        if (!guiimpl::inputBlocked(w)) post(EVENT_CLOSE);
        return true;
    }

    void windowActivated(QWidget* w) {
        // A window the keyboard only passes through, on the window manager's way to the window the program
        // activated since, is neither the window the user asks from nor the one whose control has the keys.
        if (!guiimpl::activationCatchingUp(w)) {
            guiimpl::noteActiveWindow(ownerThread_, w);
            // The window system gives the window's keys back to the control that had them last, just after
            // this: for the owner, which hears of the activation first, that control has them.
            for (QWidget* f = w->focusWidget(); f && f != w; f = f->parentWidget())
                if (const XbpEventBridge* b = guiimpl::bridgeOf(f)) {
                    if (b->ownerThread_ == ownerThread_) guiimpl::noteFocus(ownerThread_, b->xbp_);
                    break;
                }
        }
        post(EVENT_SET_DISPLAY_FOCUS);
    }

    void mouseButton(QWidget* w, const QMouseEvent& me) {
        const Point p = specPoint(w, me.position().toPoint());
        const bool left = me.button() == Qt::LeftButton;
        int ev = 0;
        if (me.type() == QEvent::MouseButtonPress)
            ev = left ? EVENT_LB_DOWN : EVENT_RB_DOWN;
        else if (me.type() == QEvent::MouseButtonRelease)
            ev = left ? EVENT_LB_UP : EVENT_RB_UP;
        else if (left)
            ev = EVENT_LB_DBLCLICK;
        // A press says what the place pressed showed on the screen (see ClickShows).
        Value shown;
        if (me.type() != QEvent::MouseButtonRelease)
            if (auto* s = dynamic_cast<const guiimpl::ClickShows*>(w))
                if (auto id = s->showsAt(me.position().toPoint())) shown = Value(*id);
        if (ev) post(ev, pair(p.x, p.y), shown);
    }

    // Qt passes a move that a child window did not use on to its parent: the move is the child's, which has
    // reported it.
    void mouseMoved(QWidget* w, const QMouseEvent& me) {
        const QPoint at = me.position().toPoint();
        for (QWidget* c = w->childAt(at); c && c != w; c = c->parentWidget())
            if (guiimpl::xbpOf(c)) return;
        const Point p = specPoint(w, at);
        post(EVENT_MOUSE_MOTION, pair(p.x, p.y));
    }

    // The bridge no longer sends its keys on (drops it from sSending).
    static void forgetSending(const XbpEventBridge* b) {
        std::erase_if(sSending, [b](const QPointer<XbpEventBridge>& s) { return !s || s == b; });
    }

    // A control that the window system (not the program) takes the focus from is often given it back at
    // once: a click on the title bar of the window it is in, or that window maximized or restored, moves the
    // focus to the window or to the next control while the window is hidden and back again. The owner is
    // told of a loss only when the focus has not come back by the time the window system's event is
    // handled; until then the losses and gains are held, and told in their order when it has not.
    struct HeldFocus {
        QPointer<XbpEventBridge> left;  // the control the focus was taken from
        std::vector<std::pair<QPointer<XbpEventBridge>, int>> events;
    };
    void holdFocusLoss(int ev) {
        if (!sHeld.left) {
            flushHeldFocus();
            sHeld.left = this;
            QTimer::singleShot(0, qApp, [] { flushHeldFocus(); });
        }
        sHeld.events.push_back({this, ev});
    }
    static void flushHeldFocus() {
        const HeldFocus held = std::exchange(sHeld, {});
        for (const auto& [bridge, ev] : held.events)
            if (bridge) postToThread(bridge->ownerThread_, ev, {}, {}, bridge->xbp_, bridge->raw_);
    }
    // GUI thread only: the focus changes held while the window system may give the focus back.
    static inline HeldFocus sHeld;

    // `w` receives the input focus: keys sent to it from another control are typed into it by the window
    // system from now on.
    // (Keys the program sends to a control are sent until it says otherwise: keys typed before the window
    // system moved the focus there may still reach the control they were typed into after it did.)
    static void endTabPassingTo(QWidget* w) {
        for (auto& b : sSending)
            if (b && b->byTab_ && b->keysTo_ == w) b->endTabPassing();
    }

    // The focus comes here from a control that the program moved it away from: the keys that control was
    // given and has not handled yet were typed after the move, and are this control's, in their order. A
    // control that handles its keys itself takes them in their places in the queue; any other is given them
    // now, before any key typed later reaches it.
    void takeKeysLeftBehind(QWidget* w) {
        const QPointer<XbpEventBridge> from = std::exchange(sLeftByProgram, nullptr);
        if (!from || from == this || !guiimpl::ProgramFocusMove::active() ||
            from->ownerThread_ != ownerThread_)
            return;
        if (keysInOwner_) {
            retargetAppEvents(from->raw_, EVENT_KEYBOARD, xbp_, raw_);
            return;
        }
        std::vector<int> codes;
        for (const Value& key : takeAppEvents(from->raw_, EVENT_KEYBOARD))
            if (key.isNumber() && int(key.num()) != 0) codes.push_back(int(key.num()));
        typeKeys(w, codes);
    }

    // Types `codes` as the window system does: each into the control that has the focus in `w`'s window by
    // then (a Tab among them moves it on; in a window without controls of the program's, a message box, the
    // widget that has it), the first into `w`; a control that handles its keys itself has the rest queued.
    // A key that ends the window (the Return that answers a box) leaves the rest to the window's heir.
    static void typeKeys(QWidget* w, const std::vector<int>& codes) {
        QPointer<QWidget> to = w;
        for (size_t i = 0; i < codes.size() && to; ++i) {
            auto* b = const_cast<XbpEventBridge*>(guiimpl::bridgeOf(to));
            if (b && b->keysInOwner_) {
                for (; i < codes.size(); ++i) b->post(EVENT_KEYBOARD, codes[i], Value(false));
                return;
            }
            const auto press = guiimpl::keyEventFor(codes[i]);
            QCoreApplication::sendEvent(to, press.get());
            if (!to) return;
            QWidget* top = to->window();
            if (hasEnded(top)) {
                // (They were typed before any key kept for the heir since.)
                sKept.codes.insert(sKept.codes.begin(), codes.begin() + std::ptrdiff_t(i) + 1, codes.end());
                if (!sKept.heir) sKept = {};
                deliverKeptKeys();
                return;
            }
            QWidget* focus = top->focusWidget();
            QWidget* f = focus;
            while (f && !guiimpl::bridgeOf(f)) f = f->parentWidget();
            if (!f && !guiimpl::bridgeOf(top)) f = focus;
            if (f && f->window() == top) to = f;
        }
    }

    // The keys kept for a window (typed after what ended the window they were typed into, or into a window a
    // modal dialog blocks) reach `w`, the control of their heir window that gets the focus or a key first, in
    // their order and before any later key: queued for it when it handles its keys itself, else given to its
    // widget now. A key typed into another window (`w` got a key: `byKey`) comes after them, so they are
    // dropped, as they are when their heir is gone; the focus passing through another window on the way
    // leaves them waiting.
    void takeKeptKeys(QWidget* w, bool byKey) {
        if (sKept.codes.empty()) return;
        if (!sKept.heir || w->window() != sKept.heir) {
            // (A key typed into a window that ends, still shown, is one of them: its end keeps it too.)
            if (!sKept.heir || (byKey && !w->window()->property(kEnded).toBool())) sKept = {};
            return;
        }
        if (sKept.hold) return;
        typeKeys(w, std::exchange(sKept, {}).codes);
    }

    // Keeps `code` for `heir`'s window: the keys kept for another window before are dropped.
    static void keepKey(int code, QWidget* heir) {
        if (sKept.heir != heir) sKept = {{}, heir, 0, false};
        sKept.codes.push_back(code);
    }

  public:
    // GUI thread: see guiimpl::deliverKeptKeys.
    static void deliverKeptKeys() {
        if (sKept.codes.empty() || !sKept.heir || sKept.hold || !sKept.heir->isActiveWindow()) return;
        for (QWidget* f = QApplication::focusWidget(); f && f->window() == sKept.heir; f = f->parentWidget())
            if (auto* b = const_cast<XbpEventBridge*>(guiimpl::bridgeOf(f))) {
                b->takeKeptKeys(f, false);
                return;
            }
        // A window without controls of the program's (a message box) takes them into its focus widget.
        if (QWidget* heir = sKept.heir; !guiimpl::bridgeOf(heir)) {
            QWidget* to = heir->focusWidget() ? heir->focusWidget() : heir;
            typeKeys(to, std::exchange(sKept, {}).codes);
        }
    }

    // GUI thread: see guiimpl::holdKeptKeysForOwner.
    static void holdKeptKeysForOwner(int thread) {
        if (!sKept.heir) return;
        sKept.hold = ++sHolds;
        postKeptKeysTurn(thread, sKept.hold);
    }
    // Queues the thread's turn with the keys of hold `hold` (see releaseKeptKeys) behind what it has to do.
    static void postKeptKeysTurn(int thread, int hold) {
        postToThread(thread,
                     AppEventRec{kKeptKeysTurn, {}, {}, std::make_shared<KeptKeysTurn>(thread, hold)});
    }
    // The keys typed into `w`'s window from now on wait until the owner has handled the key typed into `w`
    // now (holdKeysBehind). Its turn is queued once the key has gone wherever the window system passes it
    // (up to the window, which acts on it).
    void holdKeysBehindKey(QWidget* w, const QKeyEvent& ke) {
        const int hold = ++sHolds;
        sKept = {{}, w->window(), hold, true};
        sHoldStart = {w, guiimpl::keyCodeOf(ke), ke.timestamp()};
        QTimer::singleShot(0, qApp, [thread = ownerThread_, hold] { postKeptKeysTurn(thread, hold); });
    }
    // GUI thread: the owner thread has had its turn (see holdKeptKeysForOwner); `hold` tells which hold.
    static void releaseKeptKeys(int hold) {
        if (sKept.hold != hold) return;
        if (sKept.behindKey && sKept.codes.empty()) {
            sKept = {};
            return;
        }
        sKept.hold = 0;
        deliverKeptKeys();
    }

    // GUI thread: see guiimpl::keepKeyOfEndedWindow.
    static bool keepKeyOfEndedWindow(const QWidget* top, const QKeyEvent& ke) {
        if (!hasEnded(top)) return false;
        keepKeyForHeir(ke);
        return true;
    }
    // GUI thread: see guiimpl::heirAwaitsKeysOf.
    static bool heirAwaitsKeysOf(const QWidget* top) { return hasEnded(top) && sKept.heir; }
    // GUI thread: see guiimpl::keptKeysHeir.
    static QWidget* keptKeysHeir() { return sKept.heir; }
    // GUI thread: see guiimpl::keepKeyForHeir.
    static void keepKeyForHeir(const QKeyEvent& ke) {
        if (const int code = guiimpl::keyCodeOf(ke); code != 0 && sKept.heir) {
            sKept.codes.push_back(code);
            deliverKeptKeys();
        }
    }

    // GUI thread: the keys queued for the controls of the top-level windows `tops` and not handled yet were
    // typed after what ended them or opened a modal dialog over them: they are taken out of the owners'
    // queues, one for each key pressed (a key that no control used was queued for each window up the line
    // too), and kept for `heir` (a top-level window; with none they are dropped). Over a dialog that opens,
    // the copies passed up the line of the key handled now are no keys of their own: a key typed later is
    // queued first for the control that has the focus.
    static void keepQueuedKeys(const std::vector<QWidget*>& tops, QWidget* heir, bool opening) {
        std::map<const EventTarget*, const QWidget*> widgets;
        std::set<int> owners;
        for (QWidget* top : tops) {
            QList<QWidget*> all = top->findChildren<QWidget*>();
            all.prepend(top);
            for (QWidget* w : all)
                if (const XbpEventBridge* b = guiimpl::bridgeOf(w)) {
                    widgets[b->raw_] = w;
                    owners.insert(b->ownerThread_);
                }
        }
        // Keys kept for one of the windows the dialog blocks now (typed after a box over it was answered)
        // are the dialog's, before those queued.
        if (sKept.heir != heir) {
            const bool blocked =
                opening && sKept.heir && std::find(tops.begin(), tops.end(), sKept.heir) != tops.end();
            sKept = {blocked ? std::move(sKept.codes) : std::vector<int>{}, heir, 0, false};
        }
        for (const int owner : owners) {
            const QWidget* last = nullptr;
            int lastCode = 0;
            bool leading = opening;
            // The push buttons the kept keys pressed (Enter on one is pressed as the window system takes
            // it), and how often.
            std::map<const EventTarget*, int> pressed;
            for (const TakenEvent& e : takeAppEvents(
                     owner, EVENT_KEYBOARD, [&](const EventTarget* t) { return widgets.contains(t); })) {
                const QWidget* w = widgets[e.target];
                const int code = e.mp1.isNumber() ? int(e.mp1.num()) : 0;
                if (leading) {
                    const QWidget* f = w->window()->focusWidget();
                    while (f && !guiimpl::bridgeOf(f)) f = f->parentWidget();
                    if (f && w != f && w->isAncestorOf(f)) continue;
                    leading = false;
                }
                const bool passedUp = last && code == lastCode && w != last && w->isAncestorOf(last);
                last = w;
                lastCode = code;
                if (code == 0 || passedUp) continue;
                sKept.codes.push_back(code);
                if ((code == KEY_ENTER || code == KEY_SPACE) && qobject_cast<const QPushButton*>(w))
                    ++pressed[e.target];
            }
            // Such a key was typed after what ended or opened the window: it is the heir's, and the press it
            // made is undone (Enter typed twice on Save: the second answers the box the first opened, it
            // does not press Save again behind the box).
            for (auto& [button, presses] : pressed)
                takeAppEvents(owner, EVENT_ACTIVATE, [&, button = button](const EventTarget* t) {
                    if (t != button || presses == 0) return false;
                    --presses;
                    return true;
                });
        }
        if (!heir) sKept = {};
        deliverKeptKeys();
    }

    // GUI thread: `top`, a top-level window, ends now (see guiimpl::keepKeysOfEndingWindow).
    static void keepKeysOfEndingWindow(QWidget* top, QWidget* heir) {
        top->setProperty(kEnded, true);
        keepQueuedKeys({top}, heir, false);
    }

  private:
    // The key press that started a hold behind a key (holdKeysBehind), and the control it was typed into.
    struct HoldStart {
        QPointer<QWidget> from;
        int code;
        quint64 time;
    };
    // Whether `ke`, come to `w`, is the key that started the hold, passed up from the control it was typed
    // into to a window around it (the window system passes on a key the control does not use).
    static bool passedUpFromHoldStart(const QWidget* w, const QKeyEvent& ke) {
        const HoldStart& s = sHoldStart;
        return s.from && w != s.from && w->isAncestorOf(s.from) && guiimpl::keyCodeOf(ke) == s.code &&
               ke.timestamp() == s.time;
    }
    // GUI thread only.
    static inline HoldStart sHoldStart;

    // The property that marks a top-level window as ending: keys the window system types into it once it is
    // hidden are its heir's.
    static constexpr const char* kEnded = "xppEnded";
    static bool hasEnded(const QWidget* top) {
        return top && !top->isVisible() && top->property(kEnded).toBool();
    }
    // Keys typed after what ended or opened a window, for the control of their heir window that gets the
    // keyboard next.
    struct KeptKeys {
        std::vector<int> codes;
        QPointer<QWidget> heir;
        int hold;        // not 0: they wait for the heir's owner to have its turn (holdKeptKeysForOwner)
        bool behindKey;  // the hold waits for a key the owner changes the window for (holdKeysBehind)
    };
    // GUI thread only.
    static inline KeptKeys sKept;
    static inline int sHolds = 0;  // the holds made so far
    // GUI thread only: the control the program moved the focus away from last, while the focus is on its way.
    static inline QPointer<XbpEventBridge> sLeftByProgram;
    // GUI thread only: the controls whose keys go to another control now (sendKeysTo).
    static inline std::vector<QPointer<XbpEventBridge>> sSending;

    // Keys typed into the widget (the only object the bridge watches) go to keysTo_.
    QPointer<QWidget> keysTo_;
    QPointer<QWidget> tabTarget_;  // where a Tab typed into the widget leads (setTabTarget)
    std::vector<int> holdBehind_;  // the keys the window's later keys wait behind (holdKeysBehind)
    bool byTab_ = false;           // keysTo_ is tabTarget_, since a Tab was typed

    std::weak_ptr<XbpWindow> xbp_;
    XbpWindow* raw_;
    int ownerThread_;
    bool keysInOwner_;
    QSize reportedSize_;  // the widget's size as its last resize event told it
};

void KeptKeysTurn::handleEvent(int, const Value&, const Value&) {
    runInGui([hold = hold_] { XbpEventBridge::releaseKeptKeys(hold); });
}

namespace guiimpl {

namespace {
const XbpEventBridge* bridgeOf(const QObject* widget) {
    if (!widget) return nullptr;
    for (QObject* c : widget->children())
        if (auto* b = dynamic_cast<XbpEventBridge*>(c)) return b;
    return nullptr;
}
}  // namespace

XbpWindowRef xbpOf(const QObject* widget) {
    const XbpEventBridge* b = bridgeOf(widget);
    return b ? b->target() : nullptr;
}

void keepKeysOfEndingWindow(QWidget* top, QWidget* heir) {
    XbpEventBridge::keepKeysOfEndingWindow(top, heir);
}

void keepKeysOfBlockedWindows(const std::vector<std::weak_ptr<XbpWindow>>& blocked, QWidget* modal) {
    std::vector<QWidget*> tops;
    for (const auto& weak : blocked)
        if (const auto win = weak.lock(); win && win->widget()) tops.push_back(win->widget());
    XbpEventBridge::keepQueuedKeys(tops, modal, true);
}

void deliverKeptKeys() {
    XbpEventBridge::deliverKeptKeys();
}

bool keepKeyOfEndedWindow(const QWidget* top, const QKeyEvent& key) {
    return XbpEventBridge::keepKeyOfEndedWindow(top, key);
}

bool heirAwaitsKeysOf(const QWidget* top) {
    return XbpEventBridge::heirAwaitsKeysOf(top);
}

QWidget* keptKeysHeir() {
    return XbpEventBridge::keptKeysHeir();
}

void keepKeyForHeir(const QKeyEvent& key) {
    XbpEventBridge::keepKeyForHeir(key);
}

void holdKeptKeysForOwner(int thread) {
    XbpEventBridge::holdKeptKeysForOwner(thread);
}

void setTabTarget(QWidget* from, QWidget* to) {
    if (auto* b = const_cast<XbpEventBridge*>(bridgeOf(from))) b->setTabTarget(to);
}

void postToXbpOf(const QObject* widget, int nEvent, const Value& mp1, const Value& mp2) {
    if (const XbpEventBridge* b = bridgeOf(widget)) b->post(nEvent, mp1, mp2);
}

void placeChild(QWidget* child) {
    const QVariant bottom = child->property(kBottomProp);
    if (!bottom.isValid() || child->isWindow() || !child->parentWidget()) return;
    child->move(child->x(), child->parentWidget()->height() - bottom.toInt() - child->height());
}

void placeChildren(QWidget* container) {
    for (QObject* o : container->children())
        if (o->isWidgetType()) placeChild(static_cast<QWidget*>(o));
}

void setChildBottom(QWidget* child, int bottom) {
    child->setProperty(kBottomProp, bottom);
    placeChild(child);
}

namespace {
std::mutex gFocusMu;                                      // guards gFocus
Lasting<std::map<int, std::weak_ptr<XbpWindow>>> gFocus;  // focused control per thread, program-wide
}  // namespace

void noteFocus(int threadId, const std::weak_ptr<XbpWindow>& w) {
    std::lock_guard lock(gFocusMu);
    (*gFocus)[threadId] = w;
}

void forgetFocus(int threadId) {
    std::lock_guard lock(gFocusMu);
    gFocus->erase(threadId);
}

XbpWindowRef focusOf(int threadId) {
    std::lock_guard lock(gFocusMu);
    auto it = gFocus->find(threadId);
    return it == gFocus->end() ? nullptr : it->second.lock();
}

bool keysTakenByUser(const QWidget* top) {
    const XbpEventBridge* b = bridgeOf(top);
    return b && b->holdsTrue(EVENT_KILL_DISPLAY_FOCUS);
}

void flushHeldFocusChanges() {
    XbpEventBridge::flushHeldFocusNow();
}

void dropQueuedFocusEvents(const QWidget* control) {
    if (const XbpEventBridge* b = bridgeOf(control)) {
        b->dropQueued(EVENT_KILL_INPUT_FOCUS);
        b->dropQueued(EVENT_SET_INPUT_FOCUS);
    }
}

void dropQueuedFocusLosses(const QWidget* control) {
    if (const XbpEventBridge* b = bridgeOf(control)) b->dropQueued(EVENT_KILL_INPUT_FOCUS);
}

void raiseAndActivate(QWidget* top) {
    activateByProgram(top, [top] {
        // The offscreen platform cannot raise windows (and says so on every call).
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
        top->activateWindow();
        QApplication::setActiveWindow(top);
    });
}

bool inputBlocked(const QWidget* w) {
    return w->window()->property(kBlockProp).toInt() > 0;
}

void setInputBlocked(QWidget* topLevel, bool blocked) {
    const int n = topLevel->property(kBlockProp).toInt() + (blocked ? 1 : -1);
    topLevel->setProperty(kBlockProp, n < 0 ? 0 : n);
}

}  // namespace guiimpl

XbpWindow::XbpWindow(XbpPartRef parent, XbpPartRef owner, Point p, Size s, PresParams pp, bool vis)
    : XbpPartHandler(parent ? parent : appDesktop(), owner),
      pos(p),
      size(s),
      presParams(std::move(pp)),
      visible(vis),
      qt_(std::make_unique<QtSide>()) {}

XbpWindow::~XbpWindow() {
    if (!qt_) return;
    QtSide* side = qt_.get();
    runInGui([side] {
        if (!side->widget) return;
        if (QApplication::instance() && side->widget) {
            side->widget->hide();
            side->widget->deleteLater();
        }
    });
}

XbpWindow::XbpWindow(NoParentTag) : XbpPartHandler({}, {}), qt_(std::make_unique<QtSide>()) {}

bool XbpWindow::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpWindow") || XbpPartHandler::isDerivedFrom(name);
}

bool XbpWindow::isTopLevel() const {
    auto p = setParent();
    return !p || std::dynamic_pointer_cast<XbpDesktop>(p) != nullptr;
}

QWidget* XbpWindow::widget() const {
    return qt_ ? qt_->widget.data() : nullptr;
}

QWidget* XbpWindow::childContainer() const {
    return widget();
}

void XbpWindow::create() {
    if (status() == XBP_STAT_CREATE) return;
    auto parentWin = std::dynamic_pointer_cast<XbpWindow>(setParent());
    const bool top = isTopLevel();
    runInGui([&] {
        QWidget* qparent = top || !parentWin ? nullptr : parentWin->childContainer();
        QWidget* w = createWidget(qparent);
        if (!w) return;
        qt_->widget = w;
        w->installEventFilter(new XbpEventBridge(*this, handlesKeysItself(), w));
        w->setMouseTracking(true);
        if (!tabStop && (w->focusPolicy() & Qt::TabFocus)) w->setFocusPolicy(Qt::ClickFocus);
        guiimpl::applyPresParams(w, presParams);
        if (!placedByParent()) {
            // menus and menu bars: placed by the GUI layer
        } else if (top) {
            // Size and position are the whole window's, frame included. A window opens inside the screen's
            // work area, however large it was asked to be.
            guiimpl::setOuterGeometry(
                w, guiimpl::fitOnScreen(
                       QRect(pos.x, desktopSize().height - pos.y - size.height, size.width, size.height)));
            guiimpl::keepOuterGeometry(w);
        } else {
            w->resize(size.width, size.height);
            w->move(pos.x, 0);
            guiimpl::setChildBottom(w, pos.y);
        }
        if (visible) w->show();
    });
    for (const auto& [id, v] : presParams)
        if (id == PP_COMPOUNDNAME && v.isString()) font_ = v.str();
    XbpPartHandler::create();
}

void XbpWindow::destroy() {
    XbpPartHandler::destroy();
    QtSide* side = qt_.get();
    runInGui([side] {
        QWidget* w = side->widget;
        if (!w) return;
        side->widget = nullptr;
        w->hide();
        w->deleteLater();
    });
}

bool XbpWindow::setPos(Point p, bool) {
    return withWidget([&](QWidget* w) {
        if (w->isWindow()) {
            const QRect outer = guiimpl::outerGeometry(w);
            guiimpl::setOuterGeometry(
                w, QRect(p.x, desktopSize().height - p.y - outer.height(), outer.width(), outer.height()));
        } else {
            guiimpl::setChildBottom(w, p.y);
            w->move(p.x, w->y());
        }
    });
}

bool XbpWindow::setSize(Size s, bool) {
    return withWidget([&](QWidget* w) {
        if (w->isWindow()) {
            // The lower-left corner stays where it is.
            const Point at = specPos(w);
            guiimpl::setOuterGeometry(w,
                                      QRect(at.x, desktopSize().height - at.y - s.height, s.width, s.height));
        } else {
            w->resize(s.width, s.height);
            guiimpl::placeChild(w);
        }
        guiimpl::placeChildren(childContainer() ? childContainer() : w);
    });
}

bool XbpWindow::setPosAndSize(Point p, Size s, bool repaint) {
    // A top-level window is placed in one step: the window manager applies each step in its own time.
    bool top = false;
    const bool done = withWidget([&](QWidget* w) {
        top = w->isWindow();
        if (top)
            guiimpl::setOuterGeometry(w,
                                      QRect(p.x, desktopSize().height - p.y - s.height, s.width, s.height));
    });
    if (done && top) return true;
    return setSize(s, repaint) && setPos(p, repaint);
}

Point XbpWindow::currentPos() const {
    return queryWidget(pos, [](QWidget* w) { return specPos(w); });
}

Size XbpWindow::currentSize() const {
    return queryWidget(Size{}, [](QWidget* w) {
        const QSize s = w->isWindow() ? guiimpl::outerGeometry(w).size() : w->size();
        return Size{s.width(), s.height()};
    });
}

bool XbpWindow::show() {
    return withWidget([](QWidget* w) { w->show(); });
}

bool XbpWindow::hide() {
    return withWidget([](QWidget* w) { w->hide(); });
}

bool XbpWindow::enable() {
    return withWidget([](QWidget* w) { w->setEnabled(true); });
}

bool XbpWindow::disable() {
    return withWidget([](QWidget* w) { w->setEnabled(false); });
}

bool XbpWindow::toFront() {
    return withWidget([](QWidget* w) {
        if (w->isWindow())
            guiimpl::raiseAndActivate(w);
        else
            w->raise();
    });
}

bool XbpWindow::isVisible() const {
    return queryWidget(false, [](QWidget* w) { return w->isVisible(); });
}

bool XbpWindow::isEnabled() const {
    return queryWidget(false, [](QWidget* w) { return w->isEnabled(); });
}

bool XbpWindow::hasInputFocus() const {
    return queryWidget(false, [](QWidget* w) { return w->hasFocus(); });
}

bool XbpWindow::invalidateRect() {
    return withWidget([](QWidget* w) { w->update(); });
}

bool XbpWindow::setColorFG(int n) {
    return withWidget([&](QWidget* w) { guiimpl::setWidgetColor(w, true, n); });
}

bool XbpWindow::setColorBG(int n) {
    return withWidget([&](QWidget* w) { guiimpl::setWidgetColor(w, false, n); });
}

bool XbpWindow::setFontCompoundName(const std::string& name) {
    font_ = name;
    return withWidget([&](QWidget* w) { guiimpl::setWidgetFont(w, name); });
}

std::string XbpWindow::setFontCompoundName() const {
    return font_;
}

bool XbpWindow::saveScreenshot(const std::string& pngPath) const {
    return queryWidget(false, [&](QWidget* w) {
        QWidget* shot = w->isWindow() ? w : w;
        return shot->grab().save(QString::fromStdString(pngPath), "PNG");
    });
}

void XbpWindow::onKeyboard(int nKey) {
    if ((nKey == KEY_TAB || nKey == KEY_SH_TAB) && tabMovesFocus() && !keyDoneByWindowSystem_) {
        const bool forward = nKey == KEY_TAB;
        withWidget([forward](QWidget* w) {
            // A posted Tab, only while the control has the focus. (A Tab the user typed has moved it already,
            // before this call reached the GUI thread, and the focus may have come back since.)
            QWidget* f = QApplication::focusWidget();
            if (f && (f == w || w->isAncestorOf(f))) focusNeighbour(f, forward);
        });
    }
    fire(keyboard, nKey);
}
bool XbpWindow::sendKeysTo(const XbpWindowRef& to, const std::vector<int>& firstKeys) {
    return guiCall([&] {
        QWidget* from = widget();
        auto* bridge = const_cast<XbpEventBridge*>(guiimpl::bridgeOf(from));
        if (!bridge) return false;
        QWidget* target = to ? to->widget() : nullptr;
        // Keys sent to a control are its own: none of them goes back where a Tab typed there led.
        if (auto* t = const_cast<XbpEventBridge*>(guiimpl::bridgeOf(target)); t && t != bridge)
            t->endTabPassing();
        const std::vector<Value> queued = bridge->sendKeysTo(target);
        if (!target) return true;
        std::vector<int> keys = firstKeys;
        for (const Value& key : queued)
            if (key.isNumber() && int(key.num()) != 0) keys.push_back(int(key.num()));
        for (int key : keys) {
            const auto press = guiimpl::keyEventFor(key);
            QCoreApplication::sendEvent(target, press.get());
        }
        return true;
    });
}

bool XbpWindow::holdKeysBehind(const std::vector<int>& codes) {
    return guiCall([&] {
        auto* bridge = const_cast<XbpEventBridge*>(guiimpl::bridgeOf(widget()));
        if (!bridge) return false;
        bridge->holdKeysBehind(codes);
        return true;
    });
}

void XbpWindow::passKeyToParents(int nKey) {
    for (auto p = std::dynamic_pointer_cast<XbpWindow>(setParent()); p;
         p = std::dynamic_pointer_cast<XbpWindow>(p->setParent()))
        p->onKeyboard(nKey);
}
void XbpWindow::onSetInputFocus() {
    fire(setInputFocus);
}
void XbpWindow::onKillInputFocus() {
    fire(killInputFocus);
}
void XbpWindow::onSetDisplayFocus() {
    fire(setDisplayFocus);
}
void XbpWindow::onKillDisplayFocus() {
    fire(killDisplayFocus);
}
void XbpWindow::onResize(Size o, Size n) {
    fire(resize, pair(o.width, o.height), pair(n.width, n.height));
}
void XbpWindow::onMove(Point o, Point n) {
    fire(move, pair(o.x, o.y), pair(n.x, n.y));
}
void XbpWindow::onPaint() {
    fire(paint);
}

void XbpWindow::onMouse(int nEvent, Point p) {
    const Value at = pair(p.x, p.y);
    switch (nEvent) {
        case EVENT_LB_DOWN:
            fire(lbDown, at);
            break;
        case EVENT_LB_UP:
            fire(lbUp, at);
            break;
        case EVENT_LB_DBLCLICK:
            fire(lbDblClick, at);
            break;
        case EVENT_RB_DOWN:
            fire(rbDown, at);
            break;
        case EVENT_RB_UP:
            fire(rbUp, at);
            break;
        case EVENT_MOUSE_MOTION:
            fire(motion, at);
            break;
        default:
            break;
    }
}

namespace {

int itemOf(const Value& v, std::size_t i) {
    if (!v.isArray() || v.arr()->size() <= i || !(*v.arr())[i].isNumber()) return 0;
    return int((*v.arr())[i].num());
}

}  // namespace

void XbpWindow::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    switch (nEvent) {
        case EVENT_KEYBOARD:
            if (mp1.isNumber()) {
                const bool keep =
                    std::exchange(keyDoneByWindowSystem_, mp2.isLogical() && mp2.log());  // see the bridge
                onKeyboard(int(mp1.num()));
                keyDoneByWindowSystem_ = keep;
            }
            break;
        case EVENT_SET_INPUT_FOCUS:
            onSetInputFocus();
            break;
        case EVENT_KILL_INPUT_FOCUS:
            onKillInputFocus();
            break;
        case EVENT_SET_DISPLAY_FOCUS:
            onSetDisplayFocus();
            break;
        case EVENT_KILL_DISPLAY_FOCUS:
            onKillDisplayFocus();
            break;
        case EVENT_RESIZE:
            onResize({itemOf(mp1, 0), itemOf(mp1, 1)}, {itemOf(mp2, 0), itemOf(mp2, 1)});
            break;
        case EVENT_MOVE:
            onMove({itemOf(mp1, 0), itemOf(mp1, 1)}, {itemOf(mp2, 0), itemOf(mp2, 1)});
            break;
        case EVENT_PAINT:
            onPaint();
            break;
        case EVENT_LB_DOWN:
        case EVENT_LB_UP:
        case EVENT_LB_DBLCLICK:
        case EVENT_RB_DOWN:
        case EVENT_RB_UP:
        case EVENT_MOUSE_MOTION:
            onMouse(nEvent, {itemOf(mp1, 0), itemOf(mp1, 1)});
            break;
        case EVENT_UNHELD_TEXT:
            if (mp1.isString()) tellUnheldText(self<XbpWindow>(), mp1.str(), mp2.isLogical() && mp2.log());
            break;
        default:
            XbpPartHandler::handleEvent(nEvent, mp1, mp2);
    }
}

namespace guiimpl {

namespace {
int gProgramFocusMoves = 0;  // GUI thread only: ProgramFocusMove objects alive
}  // namespace

ProgramFocusMove::ProgramFocusMove() {
    ++gProgramFocusMoves;
}
ProgramFocusMove::~ProgramFocusMove() {
    --gProgramFocusMoves;
}
bool ProgramFocusMove::active() {
    return gProgramFocusMoves > 0;
}

}  // namespace guiimpl

void XbpWindow::focusNeighbour(QWidget* from, bool forward) {
    const guiimpl::ProgramFocusMove byProgram;
    QWidget* top = from->window();
    QWidget* w = from;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return;
        if (w->window() != top) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace xpp
