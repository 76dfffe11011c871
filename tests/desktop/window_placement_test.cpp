// Where top-level windows open under a window manager, start after start: the utility window at its place
// near the top of the screen, the snippet editor centred on the desktop however it was opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/common/dbe_sys.h"
#include "app/shell/ide_main.h"
#include "app/shell/main_procedure.h"
#include "framed_window.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/desktop.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/events.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/common/test_dirs.h"

using xpp::test::GuiDriver;

namespace {

// The window manager has framed `w`, mapped it and put it on the layer `state` names (_NET_WM_STATE), where
// a window that asks for it ends up once all its requests are done.
zytest::Framed FramedInState(const xpp::XbpWindow& w, const std::string& state) {
    // The id is copied out as a plain number, so the polling below needs no further access to the
    // widget.
    const std::uint32_t id = xpp::guiCall([&] { return std::uint32_t(w.widget()->winId()); });
    // The property is read afresh on each pass, since the window manager sets it in its own time.
    // A timeout is recorded as a failure, yet the frame is still measured and returned.
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        const auto states = zytest::DesktopSession::start().atomNames(id, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), state) != states.end();
    })) << state;
    return zytest::framedWindow(w);
}

// The program runs in its data folder: the start opens (or makes) the code vault there. Points the process
// at `folder` for the life of the object.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Declare the object after the TempDir it points into: locals are destroyed in reverse, so the
    // process leaves the folder before the folder goes.
    ~InFolder() { std::filesystem::current_path(old_); }
    // A copy would put the old directory back a second time, at a moment of its own.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path old_;
};

TEST(DesktopPlacement, TheUtilityWindowOpensTenPixelsBelowTheTopOfTheScreenAtEveryStart) {
    zytest::DesktopSession::start();
    // The comma expression calls dbeSys for its effect and yields true; being static, it runs once
    // however often the test body repeats. The other test has a static of its own.
    static const bool engines = (zy::dbeSys(), true);
    (void)engines;
    const xpp::Size desk = xpp::desktopSize();
    for (int start = 1; start <= 8; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        zytest::TempDir home, work;
        zytest::HomeScope homeScope(home.path().string());
        InFolder inHome(home.path());
        const std::shared_ptr<zy::IDEmain> main = zy::MainStart(work.path().string() + "/", "DEMO.XPJ");
        ASSERT_TRUE(main);
        const zytest::Framed f = FramedInState(*main, "_NET_WM_STATE_ABOVE");
        EXPECT_EQ(f.outer().top(), 10) << "the frame's top edge";
        EXPECT_EQ(f.outer().left(), int(std::lround(desk.width * 0.15)));
        EXPECT_EQ(f.outer().size(), QSize(300, 80));
        // currentPos counts from the bottom of the desktop to the window's lower edge, hence 10
        // above plus 80 of height: on a desktop 1080 high the frame's top is 10 and y is 990.
        EXPECT_EQ(main->currentPos(), (xpp::Point{int(std::lround(desk.width * 0.15)), desk.height - 90}));
        // One picture is enough. Its margin is 20 pixels except above, where the frame's 10 pixels
        // are all there is before the screen's edge.
        if (start == 1) {
            const std::string png = GuiDriver::screenshotPath("desktop_utility_window.png");
            EXPECT_TRUE(
                zytest::grabScreen(f.outer().adjusted(-20, -10, 20, 20)).save(QString::fromStdString(png)))
                << png;
        }
        // All eight starts share one process, so the window, the open tables and the queued events
        // must go before the next start.
        main->destroy();
        xpp::dbCloseAll();
        xpp::clearAppEvents();
    }
}

TEST(DesktopPlacement, TheSnippetEditorOpensCentredOnTheDesktopByAddAndByView) {
    zytest::DesktopSession::start();
    static const bool engines = (zy::dbeSys(), true);
    (void)engines;
    zytest::TempDir home, work;
    zytest::HomeScope homeScope(home.path().string());
    InFolder inHome(home.path());
    const std::shared_ptr<zy::IDEmain> main = zy::MainStart(work.path().string() + "/", "DEMO.XPJ");
    ASSERT_TRUE(main);
    FramedInState(*main, "_NET_WM_STATE_ABOVE");
    ASSERT_TRUE(GuiDriver::pickMenu(*main, "~Vault/~Vault"));
    std::shared_ptr<xpp::XbpDialog> browser;
    ASSERT_TRUE(
        GuiDriver::pumpUntil([&] { return (browser = GuiDriver::dialogTitled("Valult_wnd")) != nullptr; }));
    zytest::framedWindow(*browser);
    const xpp::Size desk = xpp::desktopSize();
    for (int round = 1; round <= 3; ++round) {
        for (const std::string button : {"Add", "View"}) {
            SCOPED_TRACE(button + " " + std::to_string(round));
            auto b = xpp::test::controlNamed<xpp::XbpPushButton>(browser->drawingArea(), button);
            // The button is looked up anew for each opening, and the && keeps a failed lookup from
            // being dereferenced.
            ASSERT_TRUE(b && GuiDriver::click(*b));
            std::shared_ptr<xpp::XbpDialog> ed;
            ASSERT_TRUE(
                GuiDriver::pumpUntil([&] { return (ed = GuiDriver::dialogTitled("VaultEd")) != nullptr; }));
            const zytest::Framed f = zytest::framedWindow(*ed);
            EXPECT_EQ(f.outer().size(), QSize(433, 377));
            // The integer division drops a half pixel, and the tolerance of 1 accepts either
            // rounding: on a desktop 1920 wide, 1487 / 2 gives 743 where the exact centre is
            // 743.5.
            EXPECT_NEAR(f.outer().left(), (desk.width - 433) / 2, 1);
            EXPECT_NEAR(f.outer().top(), (desk.height - 377) / 2, 1);
            if (round == 1) {
                const std::string png = GuiDriver::screenshotPath("desktop_vault_editor_" + button + ".png");
                EXPECT_TRUE(zytest::grabScreen(f.outer()).save(QString::fromStdString(png))) << png;
            }
            ASSERT_TRUE(GuiDriver::closeWindow(*ed));
            // The next pass finds its editor by the same title, so the old one must be gone first
            // or it would be measured again.
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::dialogTitled("VaultEd") == nullptr; }));
        }
    }
    browser->destroy();
    main->destroy();
    xpp::dbCloseAll();
    xpp::clearAppEvents();
}

}  // namespace
