// IDE mode on a 640x480 screen under a window manager, with a project of seventy programs loaded: the main
// window with its close box is on the screen, every title of its menu bar in the bar or behind the bar's
// extension button, and the Programs menu stands in columns broken at the screen's bottom, every one but the
// last filled to it. The case runs in a child with a desktop of
// that size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framed_window.h"
#include "platform/gui/menu_columns.h"
#include "support/child_process.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/project/workspace/scan_fixture.h"

using xpp::guiimpl::MenuColumns;
using xpp::test::GuiDriver;

namespace {

constexpr int kPrograms = 70;

QRect ScreenPixels() {
    int w = 0, h = 0;
    std::sscanf(zytest::DesktopSession::screenSize().c_str(), "%dx%d", &w, &h);
    return QRect(0, 0, w, h);
}

std::string Describe(const QRect& r) {
    std::ostringstream s;
    s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return s.str();
}

void SaveScreen(const std::string& name) {
    const std::string png = GuiDriver::screenshotPath("desktop_small_screen_" + name + ".png");
    const bool saved = xpp::guiCall(
        [&] { return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(png)); });
    EXPECT_TRUE(saved) << png;
}

// The workspace fixture run by hand in the child: IDE mode on a catalogue and work folder of its own.
class SmallScreenIde : public zy::scantest::ScanTest {
  public:
    void Run() {
        SetUp();
        if (!HasFatalFailure()) Walk();
        TearDown();
    }

  private:
    void TestBody() override {}

    QMenuBar* Bar() { return qobject_cast<QMenuBar*>(Main().queryMenuBar()->widget()); }

    void Walk() {
        for (int i = 1; i <= kPrograms; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%02d.prg", i);
            WriteFile(name, "x");
        }
        AddProject();
        ASSERT_TRUE(zy::ScanProjDir(Main(), zy::scantest::kID));
        GuiDriver::settle();
        const QRect screen = ScreenPixels();

        // The window with its frame (title bar and close box) is on the screen, and so is every title of
        // its menu bar.
        const zytest::Framed f = zytest::framedWindow(Main());
        EXPECT_TRUE(screen.contains(f.outer()))
            << "frame " << Describe(f.outer()) << " on a screen of " << Describe(screen);
        EXPECT_GT(f.top, 0) << "a title bar";
        const auto actions = zytest::DesktopSession::start().atomNames(f.window, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_NE(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE"), actions.end())
            << "the frame has a close box";
        QMenuBar* bar = Bar();
        ASSERT_TRUE(bar);
        const auto titles = xpp::guiCall([&] {
            std::vector<std::pair<std::string, QRect>> shown;
            for (QAction* a : bar->actions()) {
                const QRect r = bar->actionGeometry(a);
                shown.emplace_back(a->text().toStdString(), QRect(bar->mapToGlobal(r.topLeft()), r.size()));
            }
            return shown;
        });
        ASSERT_EQ(titles.size(), 15u);
        // Titles past the end of the bar are behind its extension button ("»"), which opens them in a list.
        std::vector<std::string> behind;
        for (const auto& [title, at] : titles) {
            EXPECT_FALSE(at.isEmpty()) << title << " is laid out";
            const bool inBar = xpp::guiCall(
                [&, at = at] { return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).contains(at); });
            if (inBar) {
                EXPECT_TRUE(screen.contains(at)) << title << " at " << Describe(at);
                EXPECT_TRUE(f.outer().contains(at)) << title << " inside the window";
            } else {
                behind.push_back(title);
            }
        }
        SaveScreen("main_window");
        if (!behind.empty()) {
            const QRect button = xpp::guiCall([&] {
                auto* b = bar->findChild<QToolButton*>("qt_menubar_ext_button");
                return b && b->isVisible() ? QRect(b->mapToGlobal(QPoint(0, 0)), b->size()) : QRect();
            });
            ASSERT_FALSE(button.isEmpty())
                << behind.front() << " is neither in the bar nor behind its button";
            EXPECT_TRUE(screen.contains(button)) << "the extension button at " << Describe(button);
            zytest::DesktopSession::start().clickAsUser(f.window, button.center().x(), button.center().y());
            QMenu* list = nullptr;
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (list = xpp::test::shownPopupMenu()) != nullptr; }))
                << "the extension button opens its list";
            GuiDriver::settle();
            const auto listed = xpp::guiCall([&] {
                std::map<std::string, QRect> shown;
                for (QAction* a : list->actions())
                    if (a->isVisible()) {
                        const QRect r = list->actionGeometry(a);
                        shown[a->text().toStdString()] = QRect(list->mapToGlobal(r.topLeft()), r.size());
                    }
                return shown;
            });
            for (const auto& title : behind) {
                const auto at = listed.find(title);
                ASSERT_NE(at, listed.end()) << title << " is in the extension's list";
                EXPECT_TRUE(screen.contains(at->second)) << title << " at " << Describe(at->second);
            }
            SaveScreen("menu_bar_extension");
            zytest::DesktopSession::start().typeAsUser({0xff1b});  // Esc
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; }));
        }

        // The Programs menu, opened by a click on its title: columns broken at the screen's bottom (before
        // thirty items), every one but the last filled to it, none past it.
        QRect programsTitle;
        for (const auto& [title, at] : titles)
            if (title == "&Programs") programsTitle = at;
        ASSERT_FALSE(programsTitle.isEmpty());
        zytest::DesktopSession::start().clickAsUser(f.window, programsTitle.center().x(),
                                                    programsTitle.center().y());
        QMenu* menu = nullptr;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (menu = xpp::test::shownPopupMenu()) != nullptr; }))
            << "the click opens the Programs menu";
        MenuColumns* columns = xpp::guiCall([&] { return MenuColumns::of(menu); });
        ASSERT_TRUE(columns) << "the Programs menu stands in columns";
        GuiDriver::settle();
        const QRect menuRect = xpp::guiCall([&] { return menu->geometry(); });
        EXPECT_TRUE(screen.contains(menuRect)) << "the menu at " << Describe(menuRect);
        // The columns from the left: how many items each holds and where its last item ends.
        struct Column {
            int items = 0, bottom = 0;
        };
        const auto [laid, itemHeight] = xpp::guiCall([&] {
            std::map<int, Column> byLeft;
            for (int i = 0; i < columns->count(); ++i) {
                const QRect r = columns->itemRect(i);
                Column& c = byLeft[columns->mapToGlobal(r.topLeft()).x()];
                ++c.items;
                c.bottom = std::max(c.bottom, columns->mapToGlobal(r.bottomLeft()).y());
            }
            std::vector<Column> list;
            for (const auto& [left, c] : byLeft) list.push_back(c);
            return std::pair(list, columns->itemRect(2).height());
        });
        std::string seen;
        for (const Column& c : laid)
            seen += std::to_string(c.items) + " to y " + std::to_string(c.bottom) + "; ";
        ASSERT_GE(laid.size(), 3u) << "seventy-two items on a low screen: " << seen;
        for (std::size_t k = 0; k < laid.size(); ++k) {
            EXPECT_LT(laid[k].items, 30) << "the screen's bottom comes before thirty items: " << seen;
            EXPECT_LE(laid[k].bottom, screen.bottom()) << "no item past the screen's bottom: " << seen;
            if (k + 1 < laid.size()) {
                EXPECT_GT(laid[k].bottom + itemHeight, screen.bottom())
                    << "every column but the last is filled to the screen's bottom: " << seen;
            }
        }
        EXPECT_LE(laid.back().items, laid[1].items) << seen;
        SaveScreen("programs_menu");
        zytest::DesktopSession::start().typeAsUser({0xff1b});  // Esc
        EXPECT_TRUE(GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; }));
    }
};

}  // namespace

ZY_CHILD_CHECK(ide_mode_on_a_640x480_screen) {
    zytest::DesktopSession::start();
    SmallScreenIde().Run();
}

TEST(DesktopSmallScreen, IdeModeOn640x480ShowsTheWholeWindowEveryMenuAndEvenColumns) {
    const std::string shots = std::filesystem::absolute(GuiDriver::screenshotPath("")).string();
    zytest::TempDir dir;
    EXPECT_EQ(
        zytest::runChild(
            "ide_mode_on_a_640x480_screen", dir.path().string(),
            {std::string(zytest::DesktopSession::kScreenEnv) + "=640x480", "ZY_SCREENSHOTS=" + shots}, 120),
        0)
        << zytest::readBytes(dir.file("child.err"));
}
