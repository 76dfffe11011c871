// The keyboard in a Programs menu of columns while the pointer rests on the menu, on a 640x480 screen under a
// window manager: a menu opened again from the keyboard starts at its first item, not at the item under the
// resting pointer, also when it scrolls back from the column the last pick was made in. The case runs in a
// child with a desktop of that size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QWindow>
#include <cstdio>
#include <filesystem>

#include "framed_window.h"
#include "platform/gui/menu_columns.h"
#include "support/child_process.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/project/catalogue/catalogue_read_back.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/app/project/workspace/workspace_fixture.h"

using xpp::guiimpl::MenuColumns;
using xpp::test::GuiDriver;

namespace {

constexpr int kPrograms = 300;
constexpr std::uint32_t kAlt = 0xffe9, kEnd = 0xff57, kReturn = 0xff0d, kDown = 0xff54;

class RestingPointerMenu : public zy::scantest::ScanTest {
  public:
    void Run() {
        SetUp();
        if (!HasFatalFailure()) Walk();
        TearDown();
    }

  private:
    void TestBody() override {}

    static QRect OnScreen(MenuColumns* columns, int index) {
        return xpp::guiCall([&] {
            const QRect r = columns->itemRect(index);
            return QRect(columns->mapToGlobal(r.topLeft()), r.size());
        });
    }
    static int Current(MenuColumns* columns) {
        return xpp::guiCall([&] { return columns->current(); });
    }
    // Gives the main window the keyboard, then opens Programs with Alt+P; its columns.
    MenuColumns* OpenPrograms() {
        const QWindow* mainWindow = xpp::guiCall([&] { return Main().widget()->windowHandle(); });
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            GuiDriver::focus(Main());
            return xpp::guiCall([&] { return QGuiApplication::focusWindow() == mainWindow; });
        })) << "the main window has the keyboard";
        zytest::DesktopSession::start().typeAsUser({kAlt, 'p'});
        QMenu* menu = nullptr;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (menu = xpp::test::shownPopupMenu()) != nullptr; }))
            << "Alt+P opens it";
        return menu ? xpp::guiCall([&] { return MenuColumns::of(menu); }) : nullptr;
    }
    // The program the editor stand-in was started on last, once it has run; then forgets it.
    std::string Edited() {
        const auto lines = zy::wstest::Recorded(record);
        std::filesystem::remove(record);
        return lines.size() == 2 ? std::filesystem::path(lines[1]).filename().string() : "<not run>";
    }

    void Walk() {
        for (int i = 1; i <= kPrograms; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Prog%04d.prg", i);
            WriteFile(name, "x");
        }
        zy::wstest::WriteStandIn(editor, record);
        PutSettings({{"EDITOR", xpp::Value(editor)}});
        AddProject();
        ASSERT_TRUE(zy::ScanProjDir(Main(), zy::scantest::kID));
        zytest::framedWindow(Main());
        const zytest::DesktopSession& desk = zytest::DesktopSession::start();

        // "New Program", a separator, then the programs: item 53 is PROG0052.PRG. The pointer comes to rest
        // on it and lights it.
        MenuColumns* columns = OpenPrograms();
        ASSERT_TRUE(columns) << "the Programs menu stands in columns";
        constexpr int kUnderPointer = 53;
        ASSERT_EQ(xpp::guiCall([&] { return columns->item(kUnderPointer).text; }), "PROG0052.PRG");
        const QPoint rest = OnScreen(columns, kUnderPointer).center();
        desk.moveAsUser(zytest::topLevelXWindow(columns), rest.x(), rest.y());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Current(columns) == kUnderPointer; }))
            << "the pointer lights the item it rests on";

        // End and Return pick the last program; the pointer stays where it is.
        desk.typeAsUser({kEnd});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Current(columns) == kPrograms + 1; }));
        desk.typeAsUser({kReturn});
        EXPECT_EQ(Edited(), "Prog0300.prg");
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; }));

        // Opened again from the keyboard, scrolled back to its first column under the resting pointer: the
        // keyboard starts at the first item, and two steps down reach the second program.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "after the pick in the last column" : "once more");
            columns = OpenPrograms();
            ASSERT_TRUE(columns);
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Current(columns) == 0; }))
                << "the menu starts at New Program; lit: " << Current(columns);
            GuiDriver::settle();
            EXPECT_EQ(Current(columns), 0) << "the resting pointer lights nothing";
            desk.typeAsUser({kDown});
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Current(columns) == 2; }));
            desk.typeAsUser({kDown});
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Current(columns) == 3; }));
            desk.typeAsUser({kReturn});
            EXPECT_EQ(Edited(), "Prog0002.prg");
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; }));
        }

        // A move of the mouse takes the keyboard's place again.
        columns = OpenPrograms();
        ASSERT_TRUE(columns);
        const QPoint other = OnScreen(columns, 5).center();
        desk.moveAsUser(zytest::topLevelXWindow(columns), other.x(), other.y());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Current(columns) == 5; }))
            << "the moved pointer lights";
        desk.typeAsUser({0xff1b});  // Esc
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; }));
        EXPECT_EQ(zy::cattest::CatalogueReadBack(), "") << "the picks left every catalogue table whole";
    }

    std::string editor = dir.str() + "tools/editor.sh";
    std::string record = dir.str() + "edited.txt";
};

}  // namespace

ZY_CHILD_CHECK(resting_pointer_on_a_640x480_screen) {
    zytest::DesktopSession::start();
    RestingPointerMenu().Run();
}

TEST(DesktopRestingPointer, AMenuOpenedAgainFromTheKeyboardStartsAtItsFirstItemUnderARestingPointer) {
    zytest::TempDir dir;
    EXPECT_EQ(zytest::runChild("resting_pointer_on_a_640x480_screen", dir.path().string(),
                               {std::string(zytest::DesktopSession::kScreenEnv) + "=640x480"}, 120),
              0)
        << zytest::readBytes(dir.file("child.err"));
}
