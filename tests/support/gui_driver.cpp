/*
 * Plays the user for GUI tests: it finds widgets, menus and lists in the GUI thread and sends them
 * synthetic Qt key, mouse, drop and input-method events. Two event filters on the application
 * watch for windows being shown; one records message boxes and clicks the queued answers, the
 * other posts queued actions to a dialog's owner thread. Their queues are shared by the test
 * thread and the GUI thread under each watcher's mutex, so an answer or action must be queued
 * before its window opens. A listener empties the queues when a test ends. The pump functions
 * dispatch application events in the calling thread, which is where the effects of the input are
 * handled.
 */
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <QtTest/qtestkeyboard.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/gui/gui_internal.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/key_translate.h"
#include "platform/gui/menu_columns.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/events.h"

namespace xpp::test {

namespace {

using guiimpl::fromQt;
using guiimpl::plainCaption;

bool sameCaption(const QString& qtText, const std::string& wanted) {
    return guiimpl::plainQtText(qtText) == plainCaption(wanted);
}

// sendEvent delivers at once, so the press may already destroy the widget (a key that closes its
// window). The guard turns null then and the release is not sent to a dead pointer.
void sendKey(QWidget* w, int code) {
    auto press = guiimpl::keyEventFor(code, QEvent::KeyPress);
    auto release = guiimpl::keyEventFor(code, QEvent::KeyRelease);
    QPointer<QWidget> guard(w);
    QCoreApplication::sendEvent(w, press.get());
    if (guard) QCoreApplication::sendEvent(w, release.get());
}

// A double click is sent as press, release, double-click, release, the order Qt itself delivers.
// The button state holds the button on a press and nothing on a release. The guard is asked after
// each delivery, since a handler may delete the widget.
void sendClick(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool dbl = false) {
    QPointer<QWidget> guard(w);
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, mods);
    QCoreApplication::sendEvent(w, &press);
    if (!guard) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, mods);
    QCoreApplication::sendEvent(w, &release);
    if (dbl && guard) {
        QMouseEvent dblEv(QEvent::MouseButtonDblClick, local, global, button, button, mods);
        QCoreApplication::sendEvent(w, &dblEv);
        if (guard) QCoreApplication::sendEvent(w, &release);
    }
}

// Watches for message boxes opening (GUI thread); records them and clicks the armed answers.
class BoxWatcher : public QObject {
  public:
    // Returns false on each path, so the box still gets its Show event. A box that is shown again
    // is skipped, or it would be recorded twice and use up a second answer.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(obj);
        if (!box || seen_.contains(box)) return false;
        seen_.append(box);
        GuiDriver::BoxRecord rec;
        rec.title = fromQt(box->windowTitle());
        rec.text = fromQt(box->text());
        rec.icon = int(box->icon());
        if (QWidget* parent = box->parentWidget()) rec.owner = fromQt(parent->window()->windowTitle());
        rec.modal = box->windowModality() != Qt::NonModal || box->property(kModalBoxProperty).toBool();
        for (QAbstractButton* b : box->buttons()) rec.buttons.push_back(guiimpl::plainQtText(b->text()));
        std::string answer;
        std::function<bool(QWidget&)> ready;
        std::size_t index = 0;
        {
            // The answer, its condition and the record's index are taken under one lock, which
            // keeps the two queues paired. A box takes at most one answer, in the order boxes
            // open. With nothing queued it is only recorded; an empty caption is used up without a
            // click, so it lets one box pass unanswered.
            std::lock_guard lock(mu);
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
                ready = readies.front();
                readies.pop_front();
            }
            rec.answer = answer;
            index = records.size();
            records.push_back(rec);
        }
        if (!answer.empty()) {
            QPointer<QMessageBox> guard(box);
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(GuiDriver::kBoundMs);
            // Asked again every few milliseconds until it holds; the pending timer holds the next look.
            auto wait = std::make_shared<std::function<void()>>();
            *wait = [this, guard, answer, ready, deadline, index, weak = std::weak_ptr(wait)] {
                if (!guard) return;
                // At the deadline the button is clicked even though the condition does not hold,
                // so that the box does not block the test for good; readyHeld keeps which of the
                // two it was. The condition runs in the GUI thread with the mutex free.
                const bool held = !ready || ready(*guard);
                if (held || std::chrono::steady_clock::now() >= deadline) {
                    {
                        std::lock_guard lock(mu);
                        // The test may have cleared the records while the box was waiting, so the
                        // index can lie past the end.
                        if (index < records.size()) records[index].readyHeld = held;
                    }
                    // When no button bears the caption, the box stays open and the answer is
                    // spent.
                    for (QAbstractButton* b : guard->buttons())
                        if (sameCaption(b->text(), answer)) {
                            b->click();
                            return;
                        }
                    return;
                }
                // The function holds itself only weakly; a strong reference would be a cycle that
                // is never freed. The timer's lambda keeps it alive until the next look, and with
                // the box as context the timer lapses when the box is destroyed.
                if (auto again = weak.lock()) QTimer::singleShot(10, guard.data(), [again] { (*again)(); });
            };
            // The first look waits for the event loop: at this point the box has not yet handled
            // its Show event, and a click here would close it halfway through opening.
            QTimer::singleShot(0, box, [wait] { (*wait)(); });
        }
        return false;
    }

    std::mutex mu;  // guards answers, readies and records: the test thread reads them
    std::deque<std::string> answers;
    std::deque<std::function<bool(QWidget&)>> readies;  // one per answer; empty: answer at once
    std::vector<GuiDriver::BoxRecord> records;

  private:
    // Used in the GUI thread only, hence outside the mutex. A QPointer goes null with its box, so
    // a new box that gets the same address is not taken for one already seen.
    QList<QPointer<QMessageBox>> seen_;
};

// The watchers once they exist (made on first use; they live as long as the application object).
std::atomic<BoxWatcher*> g_boxWatcher{nullptr};

// Made in the GUI thread, because Qt wants an event filter to live in the thread of the object it
// watches. Boxes shown before the first call go unrecorded. The atomic copy lets the test-end
// listener find the watcher without creating one.
BoxWatcher& watcher() {
    static BoxWatcher* w = guiCall([] {
        auto* created = new BoxWatcher;
        qApp->installEventFilter(created);
        return created;
    });
    g_boxWatcher.store(w);
    return *w;
}

// Watches for dialogs showing (GUI thread) and hands each queued action to the first one that matches, to run
// in the dialog's owner thread.
class DialogWatcher : public QObject {
  public:
    struct Pending {
        std::string title;
        std::function<void(XbpDialog&)> action;
    };
    // Runs an action in the owner thread of its dialog, taken from that thread's queue.
    struct Runner : EventTarget {
        std::weak_ptr<XbpDialog> dialog;  // the dialog's own thread holds it; a closed one takes no action
        int owner = 0;
        std::function<void(XbpDialog&)> action;
        DialogWatcher* watcher = nullptr;
        std::string className() const override { return "DialogAction"; }
        int ownerThread() const override { return owner; }
        // The dialog may have closed between posting and dispatch, so its status is looked at
        // again here. The action runs without the lock, which leaves it free to queue further
        // actions, and it is counted after it returns: a count of 1 means one action has finished,
        // not merely begun.
        void handleEvent(int, const Value&, const Value&) override {
            auto d = dialog.lock();
            if (!d || d->status() != XBP_STAT_CREATE) return;
            action(*d);
            std::lock_guard lock(watcher->mu);
            ++watcher->run;
        }
    };

    // Only the front of the queue is compared. With actions queued for "A" and then "B", a "B"
    // that shows first gets nothing; its action waits until an "A" has shown and a "B" shows after
    // that.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::Show || !obj->isWidgetType() || !static_cast<QWidget*>(obj)->isWindow())
            return false;
        auto d = std::dynamic_pointer_cast<XbpDialog>(guiimpl::xbpOf(obj));
        if (!d) return false;
        auto runner = std::make_shared<Runner>();
        {
            std::lock_guard lock(mu);
            if (pending.empty() || pending.front().title != d->title) return false;
            runner->action = std::move(pending.front().action);
            pending.pop_front();
        }
        runner->dialog = d;
        runner->owner = d->ownerThread();
        runner->watcher = this;
        // Posted rather than called: this is the GUI thread, and the action belongs in the thread
        // that owns the dialog. That thread has to pump its events for the action to run.
        postAppEvent(EVENT_USER, {}, {}, runner);
        return false;
    }

    std::mutex mu;  // guards pending and run: the test thread queues and reads them
    std::deque<Pending> pending;
    int run = 0;
};

std::atomic<DialogWatcher*> g_dialogWatcher{nullptr};

DialogWatcher& dialogWatcher() {
    static DialogWatcher* w = guiCall([] {
        auto* created = new DialogWatcher;
        qApp->installEventFilter(created);
        return created;
    });
    g_dialogWatcher.store(w);
    return *w;
}

// A message-box answer or a dialog action a test queued but no box or dialog took is dropped when the test
// ends, with the boxes it saw, so that it cannot answer a box of the next test (which then would not see its
// own box open, or would see a button it asked for missing) nor act on its dialog. Tests run in any order.
// A box a failed test left open is answered with its escape button (named on the error stream), so that the
// next test does not take it for its own.
class DropUnusedAnswers : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        // (The application object is made once, by the GUI thread, before a test can have used it.)
        if (QCoreApplication::instance()) {
            // The widgets may be touched in the GUI thread only, so the titles are gathered there
            // and printed back here.
            const std::string left = guiCall([] {
                std::string titles;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    if (!box || !box->isVisible()) continue;
                    titles += " \"" + fromQt(box->windowTitle()) + ": " + fromQt(box->text()) + "\"";
                    // A box without an escape button is rejected instead, so it closes either way.
                    if (QAbstractButton* escape = box->escapeButton())
                        escape->click();
                    else
                        box->reject();
                }
                return titles;
            });
            if (!left.empty())
                std::fprintf(stderr, "%s.%s left a message box open, closed now:%s\n", test.test_suite_name(),
                             test.name(), left.c_str());
        }
        // Reads the published pointer and does not call watcher(), which would create a watcher
        // after tests that never needed one. The boxes are closed before this, so the records are
        // cleared last.
        if (BoxWatcher* w = g_boxWatcher.load()) {
            std::lock_guard lock(w->mu);
            w->answers.clear();
            w->readies.clear();
            w->records.clear();
        }
        if (DialogWatcher* w = g_dialogWatcher.load()) {
            std::lock_guard lock(w->mu);
            w->pending.clear();
            w->run = 0;
        }
    }
};

// The initialiser runs before main, so a test program that links this code has the listener
// without calling anything. The variable's value is not used.
[[maybe_unused]] const bool kDropUnusedAnswers = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropUnusedAnswers);  // owned by the list
    return true;
}();

QWidget* focusedWidget() {
    return QApplication::focusWidget();
}

// Returns disabled and hidden actions too; the callers decide whether such an item may be picked.
// With equal captions the first one wins.
QAction* findAction(const QList<QAction*>& actions, const std::string& caption) {
    for (QAction* a : actions)
        if (!a->isSeparator() && sameCaption(a->text(), caption)) return a;
    return nullptr;
}

// Picks the item `caption` of a menu that shows its items in columns; false when it has none such or the item
// is disabled.
bool pickFromColumns(QMenu* menu, const std::string& caption) {
    auto* columns = menu ? guiimpl::MenuColumns::of(menu) : nullptr;
    if (!columns) return false;
    // The first item with the caption decides: what choose() returns for it is the result, and
    // later items of the same name are not tried.
    for (int i = 0; i < columns->count(); ++i)
        if (!columns->item(i).separator && sameCaption(columns->item(i).text, caption))
            return columns->choose(i);
    return false;
}

// Splits at each "/" and keeps empty parts: "File/Open" gives "File" and "Open", "File/" gives
// "File" and an empty part. The result has at least one part, even for an empty path. A caption
// that itself contains "/" cannot be named this way.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    parts.push_back(cur);
    return parts;
}

}  // namespace

// True means that the focus was asked for, not that it has arrived: the window manager activates
// windows in its own time. A test that depends on it waits for hasKeys(). A hidden or disabled
// target gives false and is left alone.
bool GuiDriver::focus(XbpWindow& target) {
    const bool ok = guiCall([&] {
        QWidget* w = target.widget();
        if (!w || !w->isVisible() || !w->isEnabled()) return false;
        QWidget* top = w->window();
        guiimpl::raiseAndActivate(top);
        w->setFocus(Qt::MouseFocusReason);
        return true;
    });
    return ok;
}

// The focus may sit on a child of the target's widget, such as the inner part of a compound
// control, and that counts as well.
bool GuiDriver::hasKeys(const XbpWindow& target) {
    return guiCall([&] {
        QWidget* w = target.widget();
        QWidget* f = focusedWidget();
        return w && f && (f == w || w->isAncestorOf(f));
    });
}

// Gives text for a failure message, such as: QLineEdit at 10,20 of "Orders", the active window
// "Orders". The position counts from the window's upper left corner. Without a focus widget the
// text starts with "nothing".
std::string GuiDriver::whereKeysAre() {
    return guiCall([] {
        QWidget* active = QApplication::activeWindow();
        const std::string window = ", the active window \"" +
                                   (active ? active->windowTitle().toStdString() : std::string("none")) +
                                   "\"";
        QWidget* f = focusedWidget();
        if (!f) return "nothing" + window;
        const QPoint at = f->mapTo(f->window(), QPoint(0, 0));
        return std::string(f->metaObject()->className()) + " at " + std::to_string(at.x()) + "," +
               std::to_string(at.y()) + " of \"" + f->window()->windowTitle().toStdString() + "\"" + window;
    });
}

// Each byte is one key code. The cast keeps bytes above 127 positive where char is signed: 0xE4 is
// sent as 228, not as -28.
bool GuiDriver::typeText(const std::string& text) {
    return guiCall([&] {
        QWidget* w = focusedWidget();
        if (!w) return false;
        for (char c : text) sendKey(w, static_cast<unsigned char>(c));
        return true;
    });
}

// The keys go straight to the target's widget, so they arrive even while the window is not yet the
// active one. The widget is fetched anew because focus() was a separate trip to the GUI thread and
// it may be gone since.
bool GuiDriver::typeText(XbpWindow& target, const std::string& text) {
    if (!focus(target)) return false;
    return guiCall([&] {
        QWidget* w = target.widget();
        if (!w) return false;
        for (char c : text) sendKey(w, static_cast<unsigned char>(c));
        return true;
    });
}

bool GuiDriver::typeUnicode(const std::string& utf8) {
    return guiCall([&] {
        QWidget* w = focusedWidget();
        if (!w) return false;
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // Goes by code points, so a character that takes two UTF-16 units is still one key press.
        // The key itself is unknown and the event's text carries the letter. If a press destroys
        // the widget the result is false, even at the last letter.
        for (const char32_t u : text.toUcs4()) {
            const QString letter = QString::fromUcs4(&u, 1);
            QPointer<QWidget> guard(w);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
            QCoreApplication::sendEvent(w, &press);
            if (!guard) return false;
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
            QCoreApplication::sendEvent(w, &release);
        }
        return true;
    });
}

bool GuiDriver::commitText(const std::string& utf8) {
    return guiCall([&] {
        QWidget* w = focusedWidget();
        if (!w) return false;
        // The text arrives in one piece as an input method commits it, with no key press or
        // release, so handlers of key events do not see it.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        QCoreApplication::sendEvent(w, &commit);
        return true;
    });
}

bool GuiDriver::dropText(XbpWindow& target, const std::string& utf8) {
    return guiCall([&] {
        QWidget* top = target.widget();
        if (!top) return false;
        // The drop reaches the widget under the pointer (a text area's viewport).
        QWidget* w = top->childAt(top->rect().center());
        if (!w) w = top;
        QMimeData data;
        data.setText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        // A drop is preceded by enter and move, as in a real drag, because widgets decide on the
        // enter event whether they take the data. The answers to the events are not looked at:
        // true says that they were sent, not that the text was accepted.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &drop);
        return true;
    });
}

bool GuiDriver::pressKey(int code) {
    return guiCall([&] {
        QWidget* w = focusedWidget();
        if (!w) return false;
        sendKey(w, code);
        return true;
    });
}

bool GuiDriver::pressKey(XbpWindow& target, int code) {
    if (!focus(target)) return false;
    return guiCall([&] {
        QWidget* w = target.widget();
        if (!w) return false;
        sendKey(w, code);
        return true;
    });
}

bool GuiDriver::typeKey(int code) {
    return guiCall([&] {
        QWidget* w = focusedWidget();
        if (!w) return false;
        // The code is translated to a Qt key first and then sent through Qt Test, which offers a
        // press to the shortcuts before the widget gets it. sendKey() delivers to the widget
        // directly and so passes shortcuts by.
        const auto press = guiimpl::keyEventFor(code, QEvent::KeyPress);
        const auto key = Qt::Key(press->key());
        QPointer<QWidget> guard(w);
        QTest::sendKeyEvent(QTest::Press, w, key, press->text(), press->modifiers());
        if (guard) QTest::sendKeyEvent(QTest::Release, w, key, press->text(), press->modifiers());
        return true;
    });
}

// The events are sent to a disabled widget as well, and the result is still true; Qt lets such a
// widget ignore them.
bool GuiDriver::click(XbpWindow& target) {
    return guiCall([&] {
        QWidget* w = target.widget();
        if (!w || !w->isVisible()) return false;
        // Check boxes and radio buttons take clicks on their mark and caption only: click the mark.
        const bool marked = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        sendClick(w, marked ? QPoint(6, w->height() / 2) : w->rect().center(), Qt::LeftButton,
                  Qt::NoModifier);
        return true;
    });
}

bool GuiDriver::clickAt(XbpWindow& target, Point p, bool right) {
    return guiCall([&] {
        QWidget* w = target.widget();
        if (!w || !w->isVisible()) return false;
        // The point counts from the lower left corner, Qt's from the upper left. In a widget 100
        // pixels high, y 0 becomes 99 and y 99 becomes 0.
        sendClick(w, QPoint(p.x, w->height() - 1 - p.y), right ? Qt::RightButton : Qt::LeftButton,
                  Qt::NoModifier);
        return true;
    });
}

bool GuiDriver::doubleClickAt(XbpWindow& target, Point p) {
    return guiCall([&] {
        QWidget* w = target.widget();
        if (!w || !w->isVisible()) return false;
        sendClick(w, QPoint(p.x, w->height() - 1 - p.y), Qt::LeftButton, Qt::NoModifier, true);
        return true;
    });
}

// Walks the actions part by part: the first part is sought in the menu bar, each later one in the
// submenu found before it. The menus are not opened on the way, so items that are added only when
// a menu is about to show are not found. The action runs before this returns.
bool GuiDriver::pickMenu(XbpDialog& dlg, const std::string& path) {
    const auto parts = splitPath(path);
    return guiCall([&] {
        QWidget* frame = dlg.widget();
        if (!frame) return false;
        // Direct children only, or the menu bar of a window nested inside the frame could be
        // taken.
        auto* bar = frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (!bar) return false;
        QList<QAction*> actions = bar->actions();
        QMenu* menu = nullptr;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            QAction* a = findAction(actions, parts[i]);
            // A menu that shows its items in columns may not have them as actions, so its columns
            // are tried for the last part. The bar itself has no columns, hence i > 0.
            if (!a && i + 1 == parts.size() && i > 0) return pickFromColumns(menu, parts[i]);
            if (!a || !a->isEnabled() || !a->isVisible()) return false;
            if (i + 1 == parts.size()) {
                // The path must end at an item that can be chosen; one that ends at a submenu
                // fails.
                if (a->menu()) return false;
                a->trigger();
                return true;
            }
            if (!a->menu()) return false;
            menu = a->menu();
            actions = menu->actions();
        }
        return false;
    });
}

bool GuiDriver::pickPopupItem(const std::string& caption) {
    return guiCall([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        QAction* a = findAction(menu->actions(), caption);
        if (!a) return pickFromColumns(menu, caption);
        if (!a->isEnabled()) return false;
        // Hidden before the action runs, so that whatever the action opens does not meet a popup
        // that is still active.
        menu->hide();
        a->trigger();
        return true;
    });
}

// Items count from 1, so item 3 is row 2. The first click is plain and replaces the selection
// unless `extend` is set; the others hold Ctrl and add to it. Under Ctrl, Qt's extended selection
// toggles, so naming a marked item again unmarks it. An invalid number ends the call with false,
// and the clicks made before it stand.
bool GuiDriver::markListItems(XbpWindow& list, const std::vector<int>& items, bool extend) {
    return guiCall([&] {
        QWidget* w = list.widget();
        if (!w) return false;
        QAbstractItemView* view = qobject_cast<QAbstractItemView*>(w);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Open the list as a click on the arrow would, then click the item in it.
            combo->showPopup();
            view = combo->view();
        }
        if (!view) view = w->findChild<QAbstractItemView*>();
        if (!view || !view->model()) return false;
        bool first = true;
        for (int item : items) {
            const QModelIndex idx = view->model()->index(item - 1, 0);
            if (!idx.isValid()) return false;
            // An item outside the visible part has a rectangle outside the viewport, where the
            // click would miss, so the view scrolls before the rectangle is read.
            view->scrollTo(idx);
            const QRect r = view->visualRect(idx);
            const Qt::KeyboardModifiers mods = (extend || !first) ? Qt::ControlModifier : Qt::NoModifier;
            sendClick(view->viewport(), r.center(), Qt::LeftButton, mods);
            first = false;
        }
        return true;
    });
}

// Tells two cases apart: no value when the widget is no combo box or its list is closed, an empty
// string when the list is open without a current item.
std::optional<std::string> GuiDriver::openListItem(XbpWindow& combo) {
    return guiCall([&]() -> std::optional<std::string> {
        auto* box = qobject_cast<QComboBox*>(combo.widget());
        if (!box || !box->view()->isVisible()) return std::nullopt;
        const QModelIndex at = box->view()->currentIndex();
        return at.isValid() ? fromQt(at.data().toString()) : std::string();
    });
}

// With several dialogs of that title, which one is last depends on the order of Qt's window list;
// dialogsTitled() gives them all.
std::shared_ptr<XbpDialog> GuiDriver::dialogTitled(const std::string& title) {
    const auto all = dialogsTitled(title);
    return all.empty() ? nullptr : all.back();
}

std::vector<std::shared_ptr<XbpDialog>> GuiDriver::dialogsTitled(const std::string& title) {
    std::vector<std::shared_ptr<XbpDialog>> found;
    runInGui([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto d = std::dynamic_pointer_cast<XbpDialog>(guiimpl::xbpOf(w)))
                if (d->status() == XBP_STAT_CREATE && w->isVisible() && d->title == title) found.push_back(d);
    });
    return found;
}

// Sends the close event to the top-level window, also when given a control inside it. Unlike
// QWidget::close() this does not hide the window by itself; its handler of the event decides. True
// therefore does not mean that the window has closed.
bool GuiDriver::closeWindow(XbpWindow& window) {
    return guiCall([&] {
        QWidget* w = window.widget();
        if (!w) return false;
        QWidget* top = w->window();
        QCloseEvent ev;
        QCoreApplication::sendEvent(top, &ev);
        return true;
    });
}

void GuiDriver::answerNextMessageBox(const std::string& buttonCaption) {
    answerNextMessageBox(buttonCaption, {});
}

void GuiDriver::answerNextMessageBox(const std::string& buttonCaption,
                                     std::function<bool(QWidget& box)> ready) {
    BoxWatcher& w = watcher();
    std::lock_guard lock(w.mu);
    // Both queues grow under one lock, because the watcher pops them as a pair. An empty condition
    // means that the button is clicked at the first look.
    w.answers.push_back(buttonCaption);
    w.readies.push_back(std::move(ready));
}

void GuiDriver::actOnNextDialog(const std::string& title, std::function<void(XbpDialog& dialog)> action) {
    DialogWatcher& w = dialogWatcher();
    std::lock_guard lock(w.mu);
    w.pending.push_back({title, std::move(action)});
}

// Counts the actions that have returned since the last clearDialogActions() or the end of the
// previous test.
int GuiDriver::dialogActionsRun() {
    DialogWatcher& w = dialogWatcher();
    std::lock_guard lock(w.mu);
    return w.run;
}

void GuiDriver::clearDialogActions() {
    DialogWatcher& w = dialogWatcher();
    std::lock_guard lock(w.mu);
    w.pending.clear();
    w.run = 0;
}

// For a box that is already open, which the queued answers no longer reach. A visible box without
// such a button is passed over and the next one is tried.
bool GuiDriver::answerOpenMessageBox(const std::string& buttonCaption) {
    return guiCall([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            for (QAbstractButton* b : box->buttons())
                if (sameCaption(b->text(), buttonCaption)) {
                    b->click();
                    return true;
                }
        }
        return false;
    });
}

bool GuiDriver::messageBoxOpen() {
    return guiCall([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return true;
        return false;
    });
}

// Returns a copy, since the GUI thread may add a record at any time. The first use also installs
// the watcher.
std::vector<GuiDriver::BoxRecord> GuiDriver::messageBoxes() {
    BoxWatcher& w = watcher();
    std::lock_guard lock(w.mu);
    return w.records;
}

// Drops the queued answers along with the records, so call it before queuing answers for the next
// box, not after.
void GuiDriver::clearMessageBoxes() {
    BoxWatcher& w = watcher();
    std::lock_guard lock(w.mu);
    w.records.clear();
    w.answers.clear();
    w.readies.clear();
}

// Goes on until the queue is empty, including events that the handlers post meanwhile. The inner
// check ends the loop if the event seen by nextAppEvent() can no longer be fetched.
int GuiDriver::pumpPending() {
    int n = 0;
    while (nextAppEvent() != EVENT_NONE) {
        Value mp1, mp2;
        EventTargetRef target;
        const int ev = appEvent(mp1, mp2, target, 1);
        if (ev == EVENT_NONE) break;
        dispatchEvent(target, ev, mp1, mp2);
        ++n;
    }
    return n;
}

// Handled events may give the GUI thread work, and that work may post events back, hence the
// second pump. It is a single round, so a longer exchange needs pumpUntil().
void GuiDriver::settle() {
    pumpPending();
    runInGui([] { QCoreApplication::processEvents(); });
    pumpPending();
}

// The condition is asked before the clock, so it gets one look even with a bound of 0, and one
// that comes true during the last event still counts. It runs in the calling thread, between
// events.
bool GuiDriver::pumpUntil(const std::function<bool()>& cond, int boundMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Value mp1, mp2;
        EventTargetRef target;
        const int ev = appEvent(mp1, mp2, target, 1);
        if (ev != EVENT_NONE) dispatchEvent(target, ev, mp1, mp2);
    }
}

// Waits like pumpUntil() but leaves this thread's events in the queue. The condition must come
// true through other threads; one that needs an event handled here runs into the bound.
bool GuiDriver::holdUntil(const std::function<bool()>& cond, int boundMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace xpp::test
