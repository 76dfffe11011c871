// One table open in the table windows of two editors, edited in turns as a user does through the X server:
// a cell in one window, then the same record in the other, and back again. Every edit lands in its record,
// none is lost or overwritten by what the other window showed before, each window shows what the file holds
// once it has the focus, and no record stays locked. The table, its memo file and its order are read back.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/desktop.h"
#include "platform/value/convert.h"
#include "support/child_process.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::test::GuiDriver;

namespace {

constexpr std::uint32_t kDown = 0xff54, kEsc = 0xff1b;

// NAME C 10 (the order's key), AMT N 12 2, CODE N 5, NOTE M in a record (after the deletion flag).
struct Field {
    int column;
    std::size_t offset, length;
};
constexpr Field kName{2, 1, 10}, kAmt{3, 11, 12}, kCode{4, 23, 5};

// One editor with the table in a table window.
struct Editor {
    std::unique_ptr<zytest::EditorThread> thread;
    std::shared_ptr<zy::XbpBrowseDialog> window;
    std::shared_ptr<xpp::XbpBrowse> browse;

    template <class F>
    auto in(F fn) -> decltype(fn()) {
        decltype(fn()) result{};
        EXPECT_TRUE(zytest::RunInOwner(thread->main, [&] { result = fn(); }));
        return result;
    }
    void run(const std::function<void()>& fn) { EXPECT_TRUE(zytest::RunInOwner(thread->main, fn)); }
};

// A second program with the table (TWO_TABLE, with its order) open shared: it writes TWO_AMT into the AMT of
// record TWO_RECORD under a lock, or, without TWO_AMT, holds that record locked until the test lets go.
ZY_CHILD_SCENARIO(TwoProgramsEdit) {
    zy::dbeSys();
    const char* table = std::getenv("TWO_TABLE");
    const char* record = std::getenv("TWO_RECORD");
    const char* amount = std::getenv("TWO_AMT");
    if (!table || !record || !xpp::dbUseArea(true, "DBFNTX", table, "OTHER", true, false)) return 2;
    xpp::dbGoto(std::uint32_t(std::stoul(record)));
    if (!xpp::dbRLock()) return 3;
    if (amount) {
        xpp::fieldPut(xpp::fieldPos("AMT"), xpp::Value(xpp::cNumber(amount)));
        xpp::dbCommit();
        xpp::dbUnlock();
        return 0;
    }
    zytest::childHolds();
    const bool letGo = zytest::childMayLetGo();
    xpp::dbUnlock();
    return letGo ? 0 : 4;
}

class DesktopTwoWindowsTest : public zytest::EditorDialogTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        EditorDialogTest::SetUp();
        file = data.file("PEOPLE.DBF");
        std::vector<std::vector<xpp::Value>> recs;
        for (int i = 1; i <= 12; ++i)
            recs.push_back({xpp::Value("Name" + std::string(i < 10 ? "0" : "") + std::to_string(i)),
                            xpp::Value(42.5), xpp::Value(i), xpp::Value("memo of " + std::to_string(i))});
        zytest::makeTable(
            file, {{"NAME", "C", 10, 0}, {"AMT", "N", 12, 2}, {"CODE", "N", 5, 0}, {"NOTE", "M", 10, 0}},
            recs);
        xpp::dbUseArea(true, "DBFNTX", file, "MAKE", false, false);
        xpp::ordCreate(data.file("PEOPLE.NTX"), "PEOPLE", "NAME", {}, false);
        xpp::dbCloseArea();
        expected = zytest::readBytes(file);
        memo = zytest::readBytes(data.file("PEOPLE.DBT"));
        header = std::size_t(std::uint8_t(expected[8])) | std::size_t(std::uint8_t(expected[9])) << 8;
        length = std::size_t(std::uint8_t(expected[10])) | std::size_t(std::uint8_t(expected[11])) << 8;
    }
    void TearDown() override {
        for (Editor* e : {&first, &second}) e->thread.reset();
        EditorDialogTest::TearDown();
    }

    // Starts an editor in the left or right half of the screen and opens the table in it.
    void startEditor(Editor& e, bool right) {
        e.thread = std::make_unique<zytest::EditorThread>(xpp::Value(data.path().string() + "/"),
                                                          xpp::Value(), xpp::Value("DBFNTX"));
        ASSERT_TRUE(e.thread->main);
        const auto main = e.thread->main;
        e.run([&] {
            const xpp::Size screen = xpp::appDesktop()->currentSize();
            main->setPosAndSize({right ? screen.width / 2 : 0, 0}, {screen.width / 2, screen.height - 40});
        });
        zytest::framedWindow(*main);
        e.run([&] {
            e.window = zy::OpenTableWindow(main, file, "DBFNTX", false, false);
            if (!e.window) return;
            for (const auto& c : e.window->drawingArea()->childList())
                if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) e.browse = b;
        });
        ASSERT_TRUE(e.window && e.browse);
        GuiDriver::settle();
    }

    // The visible row of the browse that shows record `recno` (0 when none does).
    static int rowOf(Editor& e, std::uint32_t recno) {
        return e.in([&] {
            for (int row = 1; row <= e.browse->rowCount(); ++row) {
                const auto texts = e.browse->rowTexts(row);
                if (!texts.empty() && texts.at(0) == std::to_string(recno)) return row;
            }
            return 0;
        });
    }
    // The middle of the cell in `row` and column `col` on the screen.
    static QPoint cellPoint(Editor& e, int row, int col) {
        return e.in([&] {
            auto c = e.browse->getColumn(col);
            const int rh = e.browse->rowHeight();
            return xpp::guiCall([&] {
                QWidget* cells = c->dataArea()->widget();
                return cells->mapToGlobal(QPoint(cells->width() / 2, (row - 1) * rh + rh / 2));
            });
        });
    }
    // Clicks the cell of record `recno` through the X server and waits until the cursor stands there.
    static void clickRecord(Editor& e, std::uint32_t recno, int col) {
        const int row = rowOf(e, recno);
        ASSERT_GT(row, 0) << "record " << recno << " is in view";
        const QPoint at = cellPoint(e, row, col);
        ASSERT_TRUE(zytest::clickIntoProgram(zytest::xWindow(*e.thread->main), at.x(), at.y()));
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] {
                return e.in([&] {
                    return e.browse->colPos() == col &&
                           e.browse->rowTexts(e.browse->rowPos()).at(0) == std::to_string(recno);
                });
            },
            5000))
            << "the cursor on record " << recno;
    }

    // Makes the editor the active window as a user does, with a click on its table window's status line,
    // and waits until its rows show what the file holds.
    void activate(Editor& e) {
        const QPoint at = e.in([&] {
            return xpp::guiCall([&] {
                QWidget* line = e.window->oInfoLine->widget();
                return line->mapToGlobal(QPoint(line->width() / 2, line->height() / 2));
            });
        });
        ASSERT_TRUE(zytest::clickIntoProgram(zytest::xWindow(*e.thread->main), at.x(), at.y()));
        EXPECT_TRUE(GuiDriver::pumpUntil(
            [&] {
                const auto shown = e.in([&] { return e.browse->rowTexts(1); });
                return !shown.empty() && shown.at(0) != std::to_string(firstInOrder()) ? false : true;
            },
            5000))
            << "the window shows the file's first record in the order once it is active";
    }
    // The record the order puts first, as the file holds it now.
    std::uint32_t firstInOrder() const {
        std::pair<std::string, std::uint32_t> first{"~", 0};
        for (std::uint32_t r = 1; r <= 12; ++r) first = std::min(first, {fieldOnDisk(r, kName), r});
        return first.second;
    }
    void expect(std::uint32_t recno, const Field& f, const std::string& bytes) {
        expected.replace(header + (recno - 1) * length + f.offset, f.length, bytes);
    }
    std::string fieldOnDisk(std::uint32_t recno, const Field& f) const {
        return zytest::readBytes(file).substr(header + (recno - 1) * length + f.offset, f.length);
    }
    // The records in key order as the table holds them now, and the records as the order walks them.
    std::pair<std::vector<std::pair<std::string, std::uint32_t>>,
              std::vector<std::pair<std::string, std::uint32_t>>>
    keysAndWalk() const {
        std::vector<std::pair<std::string, std::uint32_t>> keys, walked;
        for (std::uint32_t r = 1; r <= 12; ++r) keys.emplace_back(fieldOnDisk(r, kName), r);
        std::sort(keys.begin(), keys.end());
        xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true, true);
        xpp::ordListAdd(data.file("PEOPLE.NTX"));
        xpp::ordSetFocus(1);
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            walked.emplace_back(xpp::fieldGet(1).strOrEmpty(), xpp::recNo());
        xpp::dbCloseArea();
        return {keys, walked};
    }
    // Whether every record can be locked here, i.e. no window holds a lock. The locks taken go with the area.
    bool noRecordLocked() const {
        xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true, true);
        bool free = true;
        for (std::uint32_t r = 1; r <= 12 && free; ++r) free = xpp::dbRLock(r);
        xpp::dbCloseArea();
        return free;
    }
    // The table and its memo file hold what is expected, record by record; the order holds every record
    // once, under the key the table holds, in key order; no record stays locked. The editor writes the
    // record, then its order's pages in place, then lets go of its lock: all of it is waited for (bounded).
    void expectFiles() {
        GuiDriver::pumpUntil([&] {
            if (zytest::readBytes(file) != expected || zytest::readBytes(data.file("PEOPLE.DBT")) != memo)
                return false;
            const auto [keys, walked] = keysAndWalk();
            return walked == keys && noRecordLocked();
        });
        const std::string now = zytest::readBytes(file);
        ASSERT_EQ(now.size(), expected.size());
        for (std::size_t at = header; at + length <= now.size(); at += length)
            ASSERT_EQ(now.substr(at, length), expected.substr(at, length))
                << "record " << (at - header) / length + 1;
        ASSERT_EQ(now, expected);
        ASSERT_EQ(zytest::readBytes(data.file("PEOPLE.DBT")), memo);
        const auto [keys, walked] = keysAndWalk();
        EXPECT_EQ(walked, keys) << "the order holds every record under its key, in key order";
        EXPECT_TRUE(noRecordLocked()) << "no record stays locked";
    }
    // The rows of the browse whose cells of field `f` differ from what the file holds (blanks around aside),
    // each as "record N on row R shows "...", the file holds "..."".
    std::vector<std::string> rowsUnlikeTheFile(Editor& e, const Field& f) const {
        const auto rows = e.in([&] {
            std::vector<std::vector<std::string>> all;
            for (int row = 1; row <= e.browse->rowCount(); ++row) all.push_back(e.browse->rowTexts(row));
            return all;
        });
        const auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        std::vector<std::string> unlike;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].empty() || rows[row].at(0) == "<EOF>" || rows[row].at(0).empty()) break;
            const std::uint32_t recno = std::uint32_t(std::stoul(rows[row].at(0)));
            const std::string shown = trim(rows[row].at(std::size_t(f.column) - 1)),
                              held = trim(fieldOnDisk(recno, f));
            if (shown != held)
                unlike.push_back("record " + std::to_string(recno) + " on row " + std::to_string(row + 1) +
                                 " shows \"" + shown + "\", the file holds \"" + held + "\"");
        }
        return unlike;
    }
    // What the browse shows in the cells of a field, row by row, is what the file holds: the window may still
    // be refreshing its rows (it does so when it becomes active), so that is waited for (bounded).
    void expectShowsTheFile(Editor& e, const Field& f) {
        std::vector<std::string> unlike;
        GuiDriver::pumpUntil([&] { return (unlike = rowsUnlikeTheFile(e, f)).empty(); });
        EXPECT_EQ(unlike, std::vector<std::string>{}) << "column " << f.column;
    }
    // In editor `e`, made active, record `recno` gets the name "Zz<round>", which the order puts last.
    void renameLast(Editor& e, std::uint32_t recno, int round) {
        ASSERT_NO_FATAL_FAILURE(activate(e));
        ASSERT_NO_FATAL_FAILURE(clickRecord(e, recno, kName.column));
        const std::string name = "Zz" + std::to_string(round);
        std::vector<std::uint32_t> keys(name.begin(), name.end());
        keys.push_back(kDown);
        zytest::DesktopSession::start().typeInTurnAsUser(keys);
        expect(recno, kName, name + std::string(10 - name.size(), ' '));
        ASSERT_NO_FATAL_FAILURE(expectFiles());
        ASSERT_NO_FATAL_FAILURE(endEdit(e));
    }
    static void endEdit(Editor& e) {
        if (!e.in([] { return bool(zy::XbpGetColumn::activeColumn()); })) return;
        zytest::DesktopSession::start().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return !e.in([] { return bool(zy::XbpGetColumn::activeColumn()); }); }, 5000));
    }

    std::string expected, memo, file;
    std::size_t header = 0, length = 0;
    Editor first, second;
};

TEST_F(DesktopTwoWindowsTest, EditsInTurnsOnOneRecordInTwoEditorsAllLandAndEachWindowShowsTheFile) {
    ASSERT_NO_FATAL_FAILURE(startEditor(first, false));
    ASSERT_NO_FATAL_FAILURE(startEditor(second, true));
    struct Step {
        bool inFirst;
        Field field;
        std::string keys, stored;
    };
    const Step steps[] = {
        {true, kAmt, "7.25", "        7.25"}, {false, kCode, "321", "  321"},
        {true, kName, "Alpha", "Alpha     "}, {false, kAmt, "12.5", "       12.50"},
        {true, kCode, "77", "   77"},         {false, kName, "Beta", "Beta      "},
        {true, kAmt, "0.5", "        0.50"},  {false, kName, "Gamma", "Gamma     "},
    };
    for (const std::uint32_t recno : {3u, 8u, 11u}) {
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.inFirst ? "first" : "second") + " editor, \"" + s.keys +
                         "\" into record " + std::to_string(recno));
            Editor& e = s.inFirst ? first : second;
            ASSERT_NO_FATAL_FAILURE(activate(e));
            ASSERT_NO_FATAL_FAILURE(clickRecord(e, recno, s.field.column));
            for (const Field& f : {kName, kAmt, kCode}) expectShowsTheFile(e, f);
            // A name typed is made the record's own, so that the order's keys differ.
            const bool named = s.field.column == kName.column;
            const std::string typed = s.keys + (named ? std::to_string(recno % 10) : "");
            std::string stored = s.stored;
            if (named) stored.replace(s.keys.size(), 1, std::to_string(recno % 10));
            std::vector<std::uint32_t> keys(typed.begin(), typed.end());
            keys.push_back(kDown);
            zytest::DesktopSession::start().typeInTurnAsUser(keys);
            expect(recno, s.field, stored);
            ASSERT_NO_FATAL_FAILURE(expectFiles());
            ASSERT_NO_FATAL_FAILURE(endEdit(e));
        }
    }
}

// A click into the window that is not active activates it and acts on the record its row showed, also when
// the other editor has meanwhile moved a record of the rows shown elsewhere in the order.
TEST_F(DesktopTwoWindowsTest, AClickThatActivatesAWindowActsOnTheRecordItsRowShowed) {
    ASSERT_NO_FATAL_FAILURE(startEditor(first, false));
    ASSERT_NO_FATAL_FAILURE(startEditor(second, true));
    int round = 0;
    for (const std::uint32_t moved : {2u, 4u, 6u, 8u}) {
        SCOPED_TRACE("record " + std::to_string(moved) + " renamed in the second editor");
        ++round;
        ASSERT_NO_FATAL_FAILURE(renameLast(second, moved, round));

        // The first editor still shows the rows as they were: a click on the row two below the renamed
        // record, straight into a cell of the window that is not active.
        const int movedRow = rowOf(first, moved);
        ASSERT_GT(movedRow, 0);
        const int row = movedRow + 2;
        const std::string shown = first.in([&] { return first.browse->rowTexts(row).at(0); });
        const std::uint32_t target = std::uint32_t(std::stoul(shown));
        const int col =
            first.in([&] { return first.browse->colPos(); }) == kCode.column ? kAmt.column : kCode.column;
        const QPoint at = cellPoint(first, row, col);
        ASSERT_TRUE(zytest::clickIntoProgram(zytest::xWindow(*first.thread->main), at.x(), at.y()));
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return first.in([&] { return first.browse->colPos() == col; }); }, 5000));
        const std::string typed = "9" + std::to_string(round);
        std::vector<std::uint32_t> keys(typed.begin(), typed.end());
        keys.push_back(kDown);
        zytest::DesktopSession::start().typeInTurnAsUser(keys);
        if (col == kCode.column)
            expect(target, kCode, "   " + typed);
        else
            expect(target, kAmt, "       " + typed + ".00");
        ASSERT_NO_FATAL_FAILURE(expectFiles());
        ASSERT_NO_FATAL_FAILURE(endEdit(first));
        for (const Field& f : {kName, kAmt, kCode}) expectShowsTheFile(first, f);
    }
}

// A double click into a cell of the window that is not active, or the wheel over its rows and then a click:
// the window is activated and the value typed lands in the record the row showed when it was clicked, after
// the other editor has moved a record of the rows shown elsewhere in the order.
TEST_F(DesktopTwoWindowsTest,
       ADoubleClickOrTheWheelAndAClickIntoTheInactiveWindowActOnTheRecordTheRowShowed) {
    ASSERT_NO_FATAL_FAILURE(startEditor(first, false));
    ASSERT_NO_FATAL_FAILURE(startEditor(second, true));
    int round = 0;
    for (const std::uint32_t moved : {2u, 4u, 6u, 8u}) {
        ++round;
        const bool wheel = round % 2 == 0;
        SCOPED_TRACE(std::string(wheel ? "wheel" : "double click") + ", record " + std::to_string(moved));
        ASSERT_NO_FATAL_FAILURE(renameLast(second, moved, round));

        const int movedRow = rowOf(first, moved);
        ASSERT_GT(movedRow, 0);
        const int row = std::max(1, movedRow - 1);
        const QPoint at = cellPoint(first, row, kAmt.column);
        if (wheel) {
            const std::string top = first.in([&] { return first.browse->rowTexts(1).at(0); });
            zytest::DesktopSession::start().clickAsUser(zytest::xWindow(*first.thread->main), at.x(), at.y(),
                                                        5);
            GuiDriver::pumpUntil(
                [&] { return first.in([&] { return first.browse->rowTexts(1).at(0) != top; }); }, 3000);
            GuiDriver::settle();
        }
        const std::string shown = first.in([&] { return first.browse->rowTexts(row).at(0); });
        const std::uint32_t target = std::uint32_t(std::stoul(shown));
        zytest::DesktopSession::start().clickAsUser(zytest::xWindow(*first.thread->main), at.x(), at.y(), 1,
                                                    wheel ? 1 : 2);
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] {
                return first.in([&] {
                    return first.browse->colPos() == kAmt.column &&
                           (wheel || zy::XbpGetColumn::activeColumn() != nullptr);
                });
            },
            5000));
        // The window system has given the clicked window the keyboard (it asks the program to take it, and
        // keys typed before that still go to the window that had it).
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] {
                return xpp::guiCall([&] {
                    return QGuiApplication::focusWindow() == first.thread->main->widget()->windowHandle();
                });
            },
            5000));
        const std::string typed = "9" + std::to_string(round);
        std::vector<std::uint32_t> keys;
        if (!wheel) {
            keys.push_back(0xff50);
            for (int i = 0; i < 14; ++i) keys.push_back(0xffff);
        }
        keys.insert(keys.end(), typed.begin(), typed.end());
        for (char c : std::string(".00")) keys.push_back(std::uint32_t(c));
        keys.push_back(kDown);
        zytest::DesktopSession::start().typeInTurnAsUser(keys);
        expect(target, kAmt, "       " + typed + ".00");
        ASSERT_NO_FATAL_FAILURE(expectFiles());
        ASSERT_NO_FATAL_FAILURE(endEdit(first));
        for (const Field& f : {kName, kAmt, kCode}) expectShowsTheFile(first, f);
    }
}

// The table edited by the editor and by a second program in turns: the program's write and the user's edit
// of another field of the same record both land; a record the program holds locked is not written, the user
// is told so, and the same edit lands once the program has let go.
TEST_F(DesktopTwoWindowsTest, AnEditorAndASecondProgramEditOneRecordInTurnsAndALockedRecordIsLeftAlone) {
    ASSERT_NO_FATAL_FAILURE(startEditor(first, false));
    zytest::TempDir childDir;
    const std::vector<std::string> env{"TWO_TABLE=" + file};
    const auto type = [](const std::string& text) {
        std::vector<std::uint32_t> keys(text.begin(), text.end());
        keys.push_back(kDown);
        zytest::DesktopSession::start().typeInTurnAsUser(keys);
    };
    for (const std::uint32_t recno : {4u, 9u}) {
        SCOPED_TRACE("record " + std::to_string(recno));
        auto withRecord = env;
        withRecord.push_back("TWO_RECORD=" + std::to_string(recno));
        auto withAmount = withRecord;
        withAmount.push_back("TWO_AMT=99.5");
        ASSERT_EQ(zytest::runChild("TwoProgramsEdit", childDir.path().string(), withAmount), 0);
        expect(recno, kAmt, "       99.50");
        ASSERT_NO_FATAL_FAILURE(clickRecord(first, recno, kCode.column));
        type("55");
        expect(recno, kCode, "   55");
        ASSERT_NO_FATAL_FAILURE(expectFiles());
        ASSERT_NO_FATAL_FAILURE(endEdit(first));

        // Locked by the program: nothing is written, the user is told; let go, the same edit lands.
        GuiDriver::clearMessageBoxes();
        {
            zytest::ChildHolding holding("TwoProgramsEdit", childDir.path().string(), withRecord);
            ASSERT_TRUE(holding.held());
            GuiDriver::answerNextMessageBox("OK");
            ASSERT_NO_FATAL_FAILURE(clickRecord(first, recno, kName.column));
            type("Locked");
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }, 10000));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }, 5000));
            // Esc goes through the X server: the keyboard back in the editor's window first.
            ASSERT_TRUE(
                GuiDriver::pumpUntil([&] { return zytest::hasKeyboardOnScreen(*first.thread->main); }, 5000));
            EXPECT_EQ(GuiDriver::messageBoxes().at(0).text, "Record is currently locked! Not updated.");
            EXPECT_EQ(zytest::readBytes(file), expected) << "nothing was written";
            ASSERT_NO_FATAL_FAILURE(endEdit(first));
            EXPECT_EQ(holding.release(), 0);
        }
        // Another cell first: a second click on the same spot at once would be a double click, which opens
        // the editor on the value as it is.
        ASSERT_NO_FATAL_FAILURE(clickRecord(first, recno, kAmt.column));
        ASSERT_NO_FATAL_FAILURE(clickRecord(first, recno, kName.column));
        type("Free" + std::to_string(recno % 10));
        expect(recno, kName, "Free" + std::to_string(recno % 10) + "     ");
        ASSERT_NO_FATAL_FAILURE(expectFiles());
        ASSERT_NO_FATAL_FAILURE(endEdit(first));
    }
}

}  // namespace
