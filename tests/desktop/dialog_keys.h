// Keys typed into a dialog through the X server as a user does, at no delay, under the window manager: the
// steps such tests share, for a dialog of any thread.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_dialog.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"
#include "tests/desktop/stacking.h"

namespace zytest {

// Whether the combo box's list is open on the screen.
inline bool ListOpen(const xpp::XbpComboBox& combo) {
    return xpp::guiCall([&] {
        auto* c = qobject_cast<QComboBox*>(combo.widget());
        return c && c->view() && c->view()->isVisible();
    });
}

// Counts the times a combo box's list is shown on the screen from its making on.
class ListShowings : public QObject {
  public:
    // REQUIRES: the GUI thread. The watch belongs to the list's view and ends with it.
    static ListShowings* watch(QComboBox& combo) {
        for (QObject* child : combo.view()->children())
            if (auto* w = dynamic_cast<ListShowings*>(child)) return w;
        auto* w = new ListShowings(combo.view());
        combo.view()->installEventFilter(w);
        return w;
    }
    int count() const { return count_; }

  private:
    explicit ListShowings(QObject* owner) : QObject(owner) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++count_;
        return false;
    }
    std::atomic<int> count_{0};
};

constexpr std::uint32_t kEscKey = 0xff1b, kAltKey = 0xffe9, kDownKey = 0xff54, kTabKey = 0xff09,
                        kReturnKey = 0xff0d;

// Waits until the thread that owns `w` has handled everything that reached it so far.
inline bool caughtUp(const xpp::XbpWindow& w) {
    return xpp::test::GuiDriver::waitForThread(w.ownerThread());
}

// Waits until `d` is shown with the keyboard, as the window manager and the program both see it, and its
// thread has handled what its opening left.
inline bool ready(const xpp::XbpDialog& d) {
    return xpp::test::GuiDriver::pumpUntil(
               [&] { return DesktopSession::start().activeWindow() == xWindow(d); }) &&
           caughtUp(d);
}

// Gives `control` the keys as a user's click would and waits until its thread has handled that.
inline bool keysTo(xpp::XbpWindow& control) {
    using xpp::test::GuiDriver;
    const bool ok = GuiDriver::focus(control) && xpp::test::waitKeysIn(control) && caughtUp(control);
    if (!ok) ADD_FAILURE() << "the keys are not in the control; they are in " << GuiDriver::whereKeysAre();
    return ok;
}

// Types Tab one at a time, each once the keys have moved on, until `button` has the keys; answers how many
// it took (-1: it never got them in a round of at most 20 stops).
inline int tabsTo(const xpp::XbpWindow& button) {
    using xpp::test::GuiDriver;
    for (int tabs = 0; tabs <= 20; ++tabs) {
        if (GuiDriver::hasKeys(button) && caughtUp(button)) return tabs;
        const std::string from = GuiDriver::whereKeysAre();
        DesktopSession::start().typeInTurnAsUser({kTabKey});
        if (!GuiDriver::pumpUntil([&] { return GuiDriver::whereKeysAre() != from; }, 5000)) break;
    }
    ADD_FAILURE() << "Tab never led to the button; the keys are in " << GuiDriver::whereKeysAre();
    return -1;
}

// Types `tabs` Tabs and Return at no delay, as a user who knows the way to a button does.
inline void tabsAndReturn(int tabs) {
    std::vector<std::uint32_t> keys(size_t(tabs), kTabKey);
    keys.push_back(kReturnKey);
    DesktopSession::start().typeInTurnAsUser(keys);
}

// The text the combo box shows.
inline std::string shownText(const xpp::XbpComboBox& combo) {
    return xpp::guiCall([&] {
        auto* c = qobject_cast<QComboBox*>(combo.widget());
        return c ? c->currentText().toStdString() : std::string();
    });
}

// Alt+Down opens `list` of `d`, Esc typed at once after it: the list was shown once and is closed again, the
// dialog still open and the list shows what it showed before.
inline void escOnOpenList(const xpp::XbpDialog& d, xpp::XbpComboBox& list) {
    using xpp::test::GuiDriver;
    ASSERT_TRUE(keysTo(list));
    const std::string shown = shownText(list);
    const auto showings = [&] {
        return xpp::guiCall([&] {
            auto* c = qobject_cast<QComboBox*>(list.widget());
            return c ? ListShowings::watch(*c)->count() : -1;
        });
    };
    const int before = showings();
    DesktopSession::start().typeAsUser({kAltKey, kDownKey});
    DesktopSession::start().typeInTurnAsUser({kEscKey});
    // The keys reach the program in the X server's time: wait until the list was shown and is closed again
    // (or the dialog ended, which the checks below tell), then until the dialog's thread has handled every
    // key.
    GuiDriver::pumpUntil(
        [&] { return d.status() != xpp::XBP_STAT_CREATE || (showings() > before && !ListOpen(list)); });
    ASSERT_TRUE(caughtUp(d));
    GuiDriver::settle();
    ASSERT_TRUE(caughtUp(d));
    ASSERT_EQ(d.status(), xpp::XBP_STAT_CREATE) << "the dialog is still open";
    EXPECT_EQ(showings(), before + 1) << "Alt+Down opened the list once";
    EXPECT_FALSE(ListOpen(list));
    EXPECT_EQ(shownText(list), shown) << "the list shows what it showed before";
}

}  // namespace zytest
