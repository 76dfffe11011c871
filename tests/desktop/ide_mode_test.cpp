// The main window in IDE mode under a window manager, with a project loaded: every menu of the bar shown,
// a screenshot for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <filesystem>
#include <fstream>

#include "framed_window.h"
#include "platform/gui/xbp_push_button.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"

using xpp::test::GuiDriver;

namespace {

class DesktopIdeMode : public zy::scantest::ScanTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        ScanTest::SetUp();
    }
};

}  // namespace

TEST_F(DesktopIdeMode, TheMainWindowShowsEveryMenuOfTheProjectBar) {
    WriteFile("main.prg", "#include \"Std.ch\"\r\n");
    WriteFile("Util.prg", "x");
    AddProject();
    zy::ScanProjDir(Main(), zy::scantest::kID);
    GuiDriver::settle();
    auto* bar = qobject_cast<QMenuBar*>(Main().queryMenuBar()->widget());
    ASSERT_TRUE(bar);
    const auto actions = xpp::guiCall([&] { return bar->actions(); });
    ASSERT_EQ(actions.size(), 15);
    for (QAction* a : actions) {
        const QRect r = xpp::guiCall([&] { return bar->actionGeometry(a); });
        EXPECT_TRUE(xpp::guiCall([&] { return bar->rect().contains(r); }))
            << a->text().toStdString() << " is cut off the bar";
    }
    const zytest::Framed f = zytest::framedWindow(Main());
    QImage shot;
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        shot = zytest::grabScreen(f.outer());
        return zytest::colourCount(shot, QRect(QPoint(0, 0), shot.size())) > 2;
    }));
    const std::string path = GuiDriver::screenshotPath("desktop_ide_mode_main_window.png");
    EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
}

namespace {

// The menus the program shows now: open drop-down or popup menus, and a menu bar title lit for the keyboard.
std::string MenusShown(QMenuBar* bar) {
    return xpp::guiCall([&] {
        std::string shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                shown += "menu " + m->title().toStdString() +
                         (m->activeAction() ? ">" + m->activeAction()->text().toStdString() : "") + ";";
        if (QAction* a = bar->activeAction()) shown += "bar " + a->text().toStdString() + ";";
        return shown;
    });
}

}  // namespace

TEST_F(DesktopIdeMode, DataDictionaryPickedWithTheKeyboardClosesTheDataMenu) {
    zytest::TempDir home;
    zytest::HomeScope homeScope(home.str());
    zytest::CreateDictionaryTables(home.str());
    // A project loaded, as a user works: its menus open, "DLLs" among them.
    WriteFile("main.prg", "x");
    AddProject();
    zy::ScanProjDir(Main(), zy::scantest::kID);
    GuiDriver::settle();
    auto* bar = qobject_cast<QMenuBar*>(Main().queryMenuBar()->widget());
    ASSERT_TRUE(bar);
    const zytest::Framed main = zytest::framedWindow(Main());
    // Down the Data menu to "Data Dictionary", as many steps as enabled items stand above it.
    const int steps = xpp::guiCall([&] {
        int n = 0;
        for (QAction* a : bar->actions())
            if (a->menu() && a->text() == "&Data")
                for (QAction* item : a->menu()->actions()) {
                    if (item->text() == "Data &Dictionary") return n;
                    if (!item->isSeparator() && item->isEnabled()) ++n;
                }
        return -1;
    });
    ASSERT_GE(steps, 0) << "the Data menu holds Data Dictionary";
    // The keys go where the X server sends them, as a user's typing does: to the window that has the focus.
    const zytest::DesktopSession& desk = zytest::DesktopSession::start();
    const QWindow* mainWindow = xpp::guiCall([&] { return Main().widget()->windowHandle(); });
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        GuiDriver::focus(Main());
        return xpp::guiCall([&] { return QGuiApplication::focusWindow() == mainWindow; });
    })) << "the main window has the keyboard";
    // Types keys and waits until the menus shown change.
    const auto type = [&](const std::vector<std::uint32_t>& keys) {
        const std::string before = MenusShown(bar);
        desk.typeAsUser(keys);
        return GuiDriver::pumpUntil([&] { return MenusShown(bar) != before; }, 5000);
    };
    constexpr std::uint32_t kAlt = 0xffe9, kDown = 0xff54, kReturn = 0xff0d;
    // Alt+D opens "Data" at once: no other title of the bar has that letter.
    EXPECT_TRUE(type({kAlt, 'd'})) << "Alt+D changes the menu bar";
    ASSERT_EQ(MenusShown(bar).rfind("menu &Data", 0), 0u) << MenusShown(bar) << ": Alt+D opens the Data menu";
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(type({kDown}));
    ASSERT_EQ(MenusShown(bar), "menu &Data>Data &Dictionary;bar &Data;");
    desk.typeAsUser({kReturn});

    std::shared_ptr<xpp::XbpDialog> dict;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (dict = GuiDriver::dialogTitled("Data Dictionaries")) != nullptr; }));
    zytest::framedWindow(*dict);
    GuiDriver::settle();
    // The screen over the main window and the room below it, where the menu drops.
    const QRect around = main.outer().adjusted(0, 0, 0, 300);
    EXPECT_EQ(MenusShown(bar), "") << "no menu stays open while the dictionary runs";
    zytest::grabScreen(around).save(
        QString::fromStdString(GuiDriver::screenshotPath("desktop_ide_mode_dictionary_open.png")), "PNG");

    auto close = xpp::test::controlNamed<xpp::XbpPushButton>(dict->drawingArea(), "Close");
    ASSERT_TRUE(close && GuiDriver::click(*close));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled("Data Dictionaries"); }));
    dict.reset();
    GuiDriver::settle();
    EXPECT_EQ(MenusShown(bar), "") << "no menu comes back when the dictionary has closed";
    zytest::grabScreen(around).save(
        QString::fromStdString(GuiDriver::screenshotPath("desktop_ide_mode_dictionary_closed.png")), "PNG");
}
