// A project of a thousand programs under a window manager: its Programs and Exclude menus stand in columns of
// thirty, wider together than the screen, and a user reaches and picks the last item with the mouse and with
// the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framed_window.h"
#include "platform/gui/menu_columns.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/gui_kit.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/app/project/workspace/workspace_fixture.h"

using xpp::guiimpl::MenuColumns;
using xpp::test::GuiDriver;

namespace {

constexpr int kPrograms = 1000;
constexpr std::uint32_t kAlt = 0xffe9, kEnd = 0xff57, kReturn = 0xff0d, kEscape = 0xff1b;

class DesktopMenuColumns : public zy::scantest::ScanTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        ScanTest::SetUp();
    }

    QMenuBar* Bar() { return qobject_cast<QMenuBar*>(Main().queryMenuBar()->widget()); }

    // Clicks the menu-bar title `title` through the X server and waits for its menu.
    QMenu* OpenByClick(const QString& title) {
        const QPoint at = xpp::guiCall([&] {
            for (QAction* a : Bar()->actions())
                if (a->text() == title) return Bar()->mapToGlobal(Bar()->actionGeometry(a).center());
            return QPoint(-1, -1);
        });
        EXPECT_GE(at.x(), 0) << title.toStdString() << " is on the bar";
        zytest::DesktopSession::start().clickAsUser(zytest::topLevelXWindow(Bar()), at.x(), at.y());
        QMenu* menu = nullptr;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (menu = xpp::test::shownPopupMenu()) != nullptr; }));
        return menu;
    }

    // Item `index` of the columns in screen pixels, where it is drawn now.
    static QRect OnScreen(MenuColumns* columns, int index) {
        return xpp::guiCall([&] {
            const QRect r = columns->itemRect(index);
            return QRect(columns->mapToGlobal(r.topLeft()), r.size());
        });
    }
    // The part of the screen the columns show.
    static QRect View(MenuColumns* columns) {
        return xpp::guiCall([&] { return QRect(columns->mapToGlobal(QPoint(0, 0)), columns->size()); });
    }

    // The EXCLUDEPRO byte of the CODE row of `fileName` as CODE.dbf holds it.
    std::string ExcludeByteOnDisk(const std::string& fileName) {
        const std::string file = (catalogue / "CODE.dbf").string();
        const std::string bytes = zytest::readBytes(file);
        // The fields' offsets in a record from the header's field list.
        std::size_t offset = 1, nameAt = 0, flagAt = 0;
        for (std::size_t d = 32; d + 32 <= bytes.size() && bytes[d] != '\r'; d += 32) {
            const std::string name = bytes.substr(d, bytes.find('\0', d) - d);
            if (name == "FILENAME") nameAt = offset;
            if (name == "EXCLUDEPRO") flagAt = offset;
            offset += std::uint8_t(bytes[d + 16]);
        }
        for (std::uint32_t rec = 1;; ++rec) {
            const std::string r = zytest::dbfRecordBytes(file, rec);
            if (r.empty()) return "<no row>";
            if (xpp::rtrim(r.substr(nameAt, 25)) == fileName) return r.substr(flagAt, 1);
        }
    }

    void Shot(const QRect& part, const char* name) {
        const QImage shot = zytest::grabScreen(part);
        EXPECT_TRUE(shot.save(QString::fromStdString(GuiDriver::screenshotPath(name)), "PNG"));
    }
};

}  // namespace

TEST_F(DesktopMenuColumns, TheLastOfAThousandProgramsIsReachedAndPickedWithTheMouseAndTheKeyboard) {
    for (int i = 1; i <= kPrograms; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%04d.prg", i);
        WriteFile(name, "x");
    }
    const std::string editor = dir.str() + "tools/editor.sh", record = dir.str() + "edited.txt";
    zy::wstest::WriteStandIn(editor, record);
    PutSettings({{"EDITOR", xpp::Value(editor)}});
    AddProject();
    zy::ScanProjDir(Main(), zy::scantest::kID);
    ASSERT_EQ(Menu(zy::kProgramsMenu).numItems(), kPrograms + 2);
    zytest::framedWindow(Main());
    const QRect screen = xpp::guiCall([] { return QGuiApplication::primaryScreen()->geometry(); });

    // Programs: "New Program", a separator and 28 programs, then columns of 30 from "P0029.PRG" on.
    QMenu* programs = OpenByClick("&Programs");
    ASSERT_TRUE(programs);
    MenuColumns* columns = xpp::guiCall([&] { return MenuColumns::of(programs); });
    ASSERT_TRUE(columns) << "the Programs menu stands in columns";
    ASSERT_EQ(xpp::guiCall([&] { return columns->item(30).text; }), "P0029.PRG");
    EXPECT_EQ(OnScreen(columns, 30).top(), OnScreen(columns, 0).top()) << "P0029.PRG heads a column";
    EXPECT_GT(OnScreen(columns, 30).left(), OnScreen(columns, 29).right());
    EXPECT_EQ(OnScreen(columns, 29).left(), OnScreen(columns, 0).left()) << "P0028.PRG ends the first";
    EXPECT_EQ(OnScreen(columns, 60).top(), OnScreen(columns, 0).top()) << "P0059.PRG heads the third";
    // Whatever the screen's size (here 1280x1024), the menu stays on it; its columns scroll.
    const QRect menuRect = xpp::guiCall([&] { return programs->geometry(); });
    EXPECT_TRUE(screen.contains(menuRect)) << "the menu fits the screen";
    GuiDriver::settle();
    Shot(screen, "desktop_programs_menu_opened.png");

    // The wheel over the columns brings the last program into view; a click on it opens it in the editor.
    const int last = kPrograms + 1;
    for (int notch = 0; notch < 100 && !View(columns).contains(OnScreen(columns, last)); ++notch) {
        const QRect before = OnScreen(columns, last);
        const QPoint over = View(columns).center();
        zytest::DesktopSession::start().clickAsUser(zytest::topLevelXWindow(columns), over.x(), over.y(), 5);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return OnScreen(columns, last) != before; }))
            << "a turn of the wheel scrolls the columns";
    }
    const QRect target = OnScreen(columns, last);
    ASSERT_TRUE(View(columns).contains(target) && screen.contains(target)) << "P1000.PRG is on the screen";
    Shot(menuRect, "desktop_programs_menu_last_column.png");
    zytest::DesktopSession::start().clickAsUser(zytest::topLevelXWindow(columns), target.center().x(),
                                                target.center().y());
    const auto lines = zy::wstest::Recorded(record);
    ASSERT_EQ(lines.size(), 2u) << "the editor ran";
    EXPECT_EQ(lines[1], (work / "p1000.prg").string()) << "on the program picked";
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; }))
        << "the pick closed the menu";

    // Exclude from the keyboard: Alt+X opens it, End reaches the last program, Enter ticks it.
    const QWindow* mainWindow = xpp::guiCall([&] { return Main().widget()->windowHandle(); });
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        GuiDriver::focus(Main());
        return xpp::guiCall([&] { return QGuiApplication::focusWindow() == mainWindow; });
    })) << "the main window has the keyboard";
    const zytest::DesktopSession& desk = zytest::DesktopSession::start();
    desk.typeAsUser({kAlt, 'x'});
    QMenu* exclude = nullptr;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (exclude = xpp::test::shownPopupMenu()) != nullptr; }));
    columns = xpp::guiCall([&] { return MenuColumns::of(exclude); });
    ASSERT_TRUE(columns) << "the Exclude menu stands in columns";
    desk.typeAsUser({kEnd});
    ASSERT_TRUE(
        GuiDriver::pumpUntil([&] { return xpp::guiCall([&] { return columns->current(); }) == 999; }));
    EXPECT_TRUE(View(columns).contains(OnScreen(columns, 999))) << "End scrolls to the last program";
    desk.typeAsUser({kReturn});
    // The tick is set before the row is written: both are waited for.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return Menu(zy::kExcludeMenu).isItemChecked(kPrograms) && ExcludeByteOnDisk("p1000.prg") == "T";
    }));
    EXPECT_EQ(ExcludeByteOnDisk("p1000.prg"), "T");
    EXPECT_NE(ExcludeByteOnDisk("p0999.prg"), "T") << "only the picked row";
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return xpp::test::shownPopupMenu() == nullptr &&
               xpp::guiCall([&] { return Bar()->activeAction() == nullptr; });
    })) << "no menu and no lit title stay after the pick";

    // Opened again, the last column shows the tick.
    desk.typeAsUser({kAlt, 'x'});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (exclude = xpp::test::shownPopupMenu()) != nullptr; }));
    columns = xpp::guiCall([&] { return MenuColumns::of(exclude); });
    ASSERT_TRUE(columns);
    EXPECT_TRUE(xpp::guiCall([&] { return columns->item(999).checked; }));
    desk.typeAsUser({kEnd});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return View(columns).contains(OnScreen(columns, 999)); }));
    GuiDriver::settle();
    Shot(xpp::guiCall([&] { return exclude->geometry(); }), "desktop_exclude_menu_last_ticked.png");
    desk.typeAsUser({kEscape});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; }));
}
