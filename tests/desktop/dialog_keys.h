// Keys typed into an editor's dialog through the X server as a user does, at no delay, under the window
// manager: the steps every such test takes, over any fixture that runs an editor (`inEditor`).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <atomic>
#include <cstdint>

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

template <class Fixture>
class DialogKeys : public Fixture {
  protected:
    static constexpr std::uint32_t kEscKey = 0xff1b, kAltKey = 0xffe9, kDownKey = 0xff54;

    // Waits until `d` is shown with the keyboard, as the window manager and the program both see it, and the
    // editor has handled what its opening left.
    bool ready(const xpp::XbpDialog& d) {
        return xpp::test::GuiDriver::pumpUntil(
                   [&] { return DesktopSession::start().activeWindow() == xWindow(d); }) &&
               this->inEditor([] {});
    }
    // Gives `control` the keys as a user's click would and waits until the editor has handled that.
    bool keysTo(xpp::XbpWindow& control) {
        using xpp::test::GuiDriver;
        const bool ok = GuiDriver::focus(control) && xpp::test::waitKeysIn(control) && this->inEditor([] {});
        if (!ok)
            ADD_FAILURE() << "the keys are not in the control; they are in " << GuiDriver::whereKeysAre();
        return ok;
    }
    // Alt+Down opens `list` of `d`, Esc typed at once after it: the list is closed again, the dialog still
    // open and the list shows what it showed before.
    void escOnOpenList(const xpp::XbpDialog& d, xpp::XbpComboBox& list) {
        using xpp::test::GuiDriver;
        ASSERT_TRUE(keysTo(list));
        const std::string shown = xpp::guiCall([&] {
            auto* c = qobject_cast<QComboBox*>(list.widget());
            return c ? c->currentText().toStdString() : std::string();
        });
        const auto showings = [&] {
            return xpp::guiCall([&] {
                auto* c = qobject_cast<QComboBox*>(list.widget());
                return c ? ListShowings::watch(*c)->count() : -1;
            });
        };
        const int before = showings();
        DesktopSession::start().typeAsUser({kAltKey, kDownKey});
        DesktopSession::start().typeInTurnAsUser({kEscKey});
        // The list opened and closed again, and the editor has handled every key.
        ASSERT_TRUE(
            GuiDriver::pumpUntil([&] { return d.status() != xpp::XBP_STAT_CREATE || !ListOpen(list); }));
        ASSERT_TRUE(this->inEditor([] {}));
        GuiDriver::settle();
        ASSERT_TRUE(this->inEditor([] {}));
        ASSERT_EQ(d.status(), xpp::XBP_STAT_CREATE) << "the dialog is still open";
        EXPECT_EQ(showings(), before + 1) << "Alt+Down opened the list once";
        EXPECT_FALSE(ListOpen(list));
        EXPECT_EQ(xpp::guiCall([&] {
                      auto* c = qobject_cast<QComboBox*>(list.widget());
                      return c ? c->currentText().toStdString() : std::string();
                  }),
                  shown)
            << "the list shows what it showed before";
    }
};

}  // namespace zytest
