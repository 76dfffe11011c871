// Top-level windows on a small screen under a window manager, at a scale of 1 and of 2: each opens with its
// whole frame (title bar to status bar) inside the screen, at the size it asked for where that fits, and
// keeps the size it was shown at. Each case runs in a child with a desktop of its own size and scale.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/getfields/xbp_mle_column.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "framed_window.h"
#include "platform/gui/desktop.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_dialog.h"
#include "support/child_process.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

constexpr std::uint32_t kReturn = 0xff0d;

// The screen in the X server's pixels, and how many of them make one of the toolkit's.
QRect ScreenPixels() {
    int w = 0, h = 0;
    std::sscanf(zytest::DesktopSession::screenSize().c_str(), "%dx%d", &w, &h);
    return QRect(0, 0, w, h);
}
double Scale() {
    return xpp::guiCall([] { return QGuiApplication::primaryScreen()->devicePixelRatio(); });
}

std::string Describe(const QRect& r) {
    std::ostringstream s;
    s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return s.str();
}

// What the user sees of the screen now, for a look at `name` (at this scale).
void SaveScreen(const std::string& name) {
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    const std::string png =
        GuiDriver::screenshotPath("desktop_fit_" + name + "_scale" + (scale ? scale : "1") + ".png");
    const bool saved = xpp::guiCall(
        [&] { return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(png)); });
    EXPECT_TRUE(saved) << png;
}

// The window manager's frame of `w` lies inside the screen; answers the frame (the X server's pixels).
QRect ExpectFrameOnScreen(const xpp::XbpWindow& w, const std::string& what) {
    const zytest::Framed f = zytest::framedWindow(w);
    EXPECT_TRUE(ScreenPixels().contains(f.outer()))
        << what << ": frame " << Describe(f.outer()) << " on a screen of " << Describe(ScreenPixels());
    EXPECT_GT(f.top, 0) << what << ": a title bar";
    return f.outer();
}

// `outer` (the X server's pixels) is `want` of the toolkit's pixels, but for the parts of a pixel the frame
// takes at a scale above 1.
void ExpectOuterSize(const QRect& outer, xpp::Size want, const std::string& what) {
    const double s = Scale();
    EXPECT_NEAR(outer.width(), want.width * s, s) << what;
    EXPECT_NEAR(outer.height(), want.height * s, s) << what;
}

ZY_CHILD_CHECK(windows_fit_a_small_screen) {
    zytest::DesktopSession::start();
    static const bool engines = (zy::dbeSys(), true);
    (void)engines;
    const xpp::Size desk = xpp::desktopSize();

    // Windows asking for a size kept from a larger screen, and for more than the screen partly outside it.
    struct Ask {
        std::string name;
        xpp::Point pos;
        xpp::Size size;
        int border;
        bool afterCreate;  // given to the hidden window after it was made, as a size put back is
    } asks[] = {{"stored", {0, 0}, {2557, 1574}, xpp::DLG_BORDER_SIZING_MAIN, false},
                {"put_back", {0, 0}, {2557, 1574}, xpp::DLG_BORDER_SIZING_MAIN, true},
                {"larger",
                 {desk.width - 300, -200},
                 {desk.width + 200, desk.height + 100},
                 xpp::DLG_BORDER_SIZING,
                 false},
                {"moved_out", {desk.width - 100, -300}, {500, 400}, xpp::DLG_BORDER_SIZING, true},
                {"dialog",
                 {-150, desk.height - 200},
                 {desk.width - 40, desk.height - 60},
                 xpp::DLG_BORDER_DIALOG,
                 false}};
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.name);
        auto d = std::make_shared<xpp::XbpDialog>(
            xpp::XbpPartRef{}, xpp::XbpPartRef{}, a.afterCreate ? xpp::Point{100, 100} : a.pos,
            a.afterCreate ? xpp::Size{300, 200} : a.size, xpp::PresParams{}, false);
        d->border = a.border;
        d->title = "Fit " + a.name;
        d->create();
        if (a.afterCreate) {
            ASSERT_TRUE(d->setPosAndSize(a.pos, a.size));
        }
        zytest::ClientSizes sizes(xpp::guiCall([&] { return std::uint32_t(d->widget()->winId()); }));
        ASSERT_TRUE(d->show());
        const QRect outer = ExpectFrameOnScreen(*d, a.name);
        const xpp::Size fit{std::min(a.size.width, desk.width), std::min(a.size.height, desk.height)};
        ExpectOuterSize(outer, fit, a.name + ": as large as the screen lets it be");
        // The window shows at its size at once: no second size after the window manager framed it.
        const auto seen = sizes.sinceMapped();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.size(), 1u) << a.name << ": mapped at " << seen.front().width << "x"
                                   << seen.front().height << ", then " << seen.back().width << "x"
                                   << seen.back().height;
        SaveScreen(a.name);
        d->destroy();
    }

    // The table editor's main window (80% of the desktop, centred) and a memo window (400 x 400).
    zytest::TempDir data;
    const std::string file = data.file("NOTES.DBF");
    zytest::makeTable(
        file, {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}},
        {{xpp::Value("Ann"), xpp::Value("first memo")}, {xpp::Value("Bob"), xpp::Value("second")}});
    zytest::EditorThread editor(xpp::Value(data.path().string() + "/"), xpp::Value(), xpp::Value("DBFNTX"));
    ASSERT_TRUE(editor.main);
    const QRect main = ExpectFrameOnScreen(*editor.main, "the editor");
    ExpectOuterSize(main, {int(desk.width * 0.8), int(desk.height * 0.8)}, "the editor: 80% of the desktop");
    std::shared_ptr<zy::XbpBrowseDialog> window;
    std::shared_ptr<xpp::XbpBrowse> browse;
    ASSERT_TRUE(zytest::RunInOwner(editor.main, [&] {
        window = zy::OpenTableWindow(editor.main, file, "DBFNTX", false, false);
        if (!window) return;
        for (const auto& c : window->drawingArea()->childList())
            if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) browse = b;
        if (browse) {
            browse->setColPos(3);
            browse->forceStable();
        }
    }));
    ASSERT_TRUE(window && browse);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    zytest::DesktopSession::start().typeAsUser({kReturn});
    std::shared_ptr<zy::MemoEditDialog> memo;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        auto c = std::dynamic_pointer_cast<zy::XbpMleColumn>(browse->getColumn(3));
        memo = c ? c->memoDialog() : nullptr;
        return memo && memo->isVisible();
    })) << "Enter on the memo cell opens the memo window";
    const QRect memoOuter = ExpectFrameOnScreen(*memo, "the memo window");
    ExpectOuterSize(memoOuter, {400, 400}, "the memo window");
    SaveScreen("editor_and_memo");
}

struct Desktop {
    std::string screen;  // the X server's pixels
    std::string scale;   // QT_SCALE_FACTOR
};

TEST(DesktopWindowFit, EveryWindowOpensWithItsWholeFrameOnASmallScreenAtEveryScale) {
    const std::string shots = std::filesystem::absolute(GuiDriver::screenshotPath("")).string();
    for (const Desktop& d : {Desktop{"1024x768", "1"}, Desktop{"2048x1536", "2"}}) {
        SCOPED_TRACE(d.screen + " at a scale of " + d.scale);
        zytest::TempDir dir;
        EXPECT_EQ(zytest::runChild("windows_fit_a_small_screen", dir.path().string(),
                                   {std::string(zytest::DesktopSession::kScreenEnv) + "=" + d.screen,
                                    "QT_SCALE_FACTOR=" + d.scale, "ZY_SCREENSHOTS=" + shots},
                                   120),
                  0)
            << zytest::readBytes(dir.file("child.err"));
    }
}

}  // namespace
