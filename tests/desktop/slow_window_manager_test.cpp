// The program moves the keyboard between its windows while the window manager is held up, as on a busy
// machine: the manager carries out the program's activations late and in turn. The keyboard ends in the
// window the program gave it to last, where the keys typed then land.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/value/text.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"
#include "tests/desktop/framed_window.h"
#include "tests/desktop/other_window.h"

namespace {

using xpp::test::GuiDriver;
using zytest::DesktopSession;

constexpr std::uint32_t kReturn = 0xff0d;

std::shared_ptr<xpp::XbpWindow> FieldOf(const zytest::OtherWindow& w) {
    return w.field().self<xpp::XbpWindow>();
}

// Windows of the program in this thread, each with an entry field; the keyboard in the first one's.
class DesktopSlowWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto& w : windows) ids.push_back(zytest::framedWindow(w->dialog()).window);
        xpp::setAppFocus(FieldOf(*windows[0]));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardStaysIn(ids[0]); }));
    }
    // Types `text` as the user and waits until the field of window `n` holds it.
    bool typedInto(std::size_t n, const std::string& text) {
        std::vector<std::uint32_t> keys(text.begin(), text.end());
        DesktopSession::start().typeInTurnAsUser(keys);
        return GuiDriver::pumpUntil([&] { return xpp::rtrim(windows[n]->field().editBuffer()) == text; });
    }

    std::vector<std::unique_ptr<zytest::OtherWindow>> windows = [] {
        std::vector<std::unique_ptr<zytest::OtherWindow>> made;
        for (int i = 0; i < 2; ++i) made.push_back(std::make_unique<zytest::OtherWindow>(false));
        return made;
    }();
    std::vector<std::uint32_t> ids;
};

// A box of the first window is answered while the window manager is held up: its window is gone before the
// manager hands the keyboard on, and Qt gives up its active window meanwhile. Then, before the thread
// handles its events, the program gives the keyboard back to the window that asked, to another window and
// back again (a refused save that rescans what it shows). The keyboard ends in the window that asked.
TEST_F(DesktopSlowWindowManager, TheWindowThatAskedABoxGetsTheKeysBackAfterTheManagerWasSlow) {
    auto paused = std::make_shared<std::unique_ptr<zytest::ManagerPaused>>();
    GuiDriver::answerNextMessageBox("OK", [paused](QWidget& box) {
        const DesktopSession& desk = DesktopSession::start();
        const auto id = std::uint32_t(box.winId());
        if (desk.activeWindow() != id || desk.inputFocus() != id) return false;
        *paused = std::make_unique<zytest::ManagerPaused>();
        return true;
    });
    xpp::confirmBox(windows[0]->dialog().self<xpp::XbpWindow>(), "Refused", "Slow", xpp::MBOX_OK,
                    xpp::MBOX_ICON_NONE);
    ASSERT_TRUE(*paused) << "the box had the keyboard";
    const auto asker = FieldOf(*windows[0]);
    xpp::setAppFocus(asker);
    // Qt gives up the window as no window of the program got the keyboard after the box.
    EXPECT_TRUE(GuiDriver::holdUntil(
        [] { return xpp::guiCall([] { return QApplication::activeWindow() == nullptr; }); }, 5000));
    xpp::setAppFocus(FieldOf(*windows[1]));
    xpp::setAppFocus(asker);
    paused->reset();
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardStaysIn(ids[0]); }))
        << "the keyboard is in window " << DesktopSession::start().activeWindow() << ", not " << ids[0];
    EXPECT_TRUE(typedInto(0, "k"));
}

}  // namespace
