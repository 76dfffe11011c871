// A decimal number typed into a cell of the table browse is stored as typed, however the cell was reached:
// after "Goto Record Number" (by the menu or by its key), by keys, by a click, while another cell is edited.
#include "tests/app/tableeditor/browse/dialog_fixture.h"

#include "app/getfields/xbp_get_column.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/value/convert.h"
#include "support/desktop_locale.h"
#include "support/file_bytes.h"

using xpp::test::GuiDriver;

namespace {

class DecimalTypingTest : public zytest::EditorDialogTest {
  protected:
    // NAME C 10, QTY N 5, AMT N 8 2 (the last column): eight records of QTY 42 and AMT 42.50.
    std::string makeAmounts() {
        const std::string file = data.file("AMOUNTS.DBF");
        std::vector<std::vector<xpp::Value>> recs;
        for (int i = 1; i <= 8; ++i)
            recs.push_back({xpp::Value("Name" + std::to_string(i)), xpp::Value(42), xpp::Value(42.5)});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}, {"AMT", "N", 8, 2}}, recs);
        return file;
    }
    // Waits until the editor has handled everything the keys and clicks so far caused.
    void idle() {
        for (int i = 0; i < 3; ++i) {
            GuiDriver::settle();
            ASSERT_TRUE(inEditor([] {}));
        }
    }
    // "Goto Record Number" opened by the menu or by Alt+G: the number typed into it, "Goto", "Close".
    void gotoRecord(int recno, bool byMenu) {
        auto d = byMenu ? xpp::test::openByMenu(*editor->main, "~Utilities/Goto", "Goto Record Number")
                        : openDialog(xpp::keyAlt('G'), "Goto Record Number");
        ASSERT_TRUE(d);
        auto spin = xpp::test::controlNamed<xpp::XbpSpinbutton>(d->drawingArea(), "Number");
        ASSERT_TRUE(spin);
        ASSERT_TRUE(GuiDriver::focus(*spin));
        ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_END));
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_BS));
        ASSERT_TRUE(GuiDriver::typeText(std::to_string(recno)));
        ASSERT_TRUE(click(*d, "Goto"));
        ASSERT_TRUE(click(*d, "Close"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Goto Record Number"); }));
        idle();
        ASSERT_EQ(recNo(), std::uint32_t(recno));
    }
    // Presses the keys one at a time, each handled before the next, as a user who watches the screen.
    void keys(const std::vector<int>& codes) {
        for (int k : codes) {
            ASSERT_TRUE(GuiDriver::pressKey(k));
            idle();
        }
    }
};

TEST_F(DecimalTypingTest, OneAndElevenHundredthsTypedIsStoredSoWhereverTheCellWasReachedFrom) {
    const std::string file = makeAmounts();
    start(file);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    idle();
    std::vector<std::string> before;
    for (std::uint32_t r = 1; r <= 8; ++r) before.push_back(zytest::dbfRecordBytes(file, r));
    const struct {
        const char* way;
        int recno;
        std::function<void()> reach;  // leaves the cursor on AMT of `recno`
        std::size_t burst;            // the characters of "1.11" typed quickly, before the editor shows
    } ways[] = {
        {"Goto by the menu, then Right", 3,
         [&] {
             gotoRecord(3, true);
             keys({xpp::KEY_RIGHT, xpp::KEY_RIGHT});
         },
         2},
        {"Goto by its key, then a click on the cell", 5,
         [&] {
             gotoRecord(5, false);
             ASSERT_TRUE(GuiDriver::clickCell(*browse, browse->rowPos(), 4));
             idle();
         },
         2},
        {"Goto by the menu while a cell is edited, then Tab", 7,
         [&] {
             keys({xpp::KEY_HOME, xpp::KEY_ENTER});  // the editor open on NAME
             gotoRecord(7, true);
             // The command stored the cell and ended the edit: Enter opens the editor on NAME again, the
             // next Enter moves it on to QTY, Tab to AMT, Esc closes it there.
             keys({xpp::KEY_HOME, xpp::KEY_ENTER, xpp::KEY_ENTER, xpp::KEY_TAB, xpp::KEY_ESC});
         },
         2},
        {"Goto by its key, then End and Enter opening the editor", 2,
         [&] {
             gotoRecord(2, false);
             keys({xpp::KEY_END, xpp::KEY_ENTER});
         },
         2},
        {"Down while editing", 4,
         [&] {
             gotoRecord(3, true);
             keys({xpp::KEY_END, xpp::KEY_ENTER, xpp::KEY_DOWN});
         },
         2},
        {"Goto by the menu, then End", 8,
         [&] {
             gotoRecord(8, true);
             keys({xpp::KEY_END});
         },
         4},
        {"a click on the cell", 6,
         [&] {
             ASSERT_TRUE(GuiDriver::clickCell(*browse, browse->rowPos() - 2, 4));
             idle();
         },
         4},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.reach();
        ASSERT_FALSE(HasFatalFailure());
        // A burst typed before the cell editor has shown and taken the keys, then the rest into it.
        const std::string typed = "1.11";
        ASSERT_TRUE(GuiDriver::typeText(typed.substr(0, w.burst)));
        idle();
        ASSERT_TRUE(GuiDriver::typeText(typed.substr(w.burst)));
        idle();
        keys({xpp::KEY_ENTER});
        keys({xpp::KEY_ESC});
        std::string want = before[std::size_t(w.recno - 1)];
        want.replace(16, 8, "    1.11");
        before[std::size_t(w.recno - 1)] = want;
    }
    // The typed value stored in the record reached, and nothing else changed anywhere.
    for (std::uint32_t r = 1; r <= 8; ++r)
        EXPECT_EQ(zytest::dbfRecordBytes(file, r), before[r - 1]) << "record " << r;
}

TEST_F(DecimalTypingTest, ADecimalTypedUnderAGermanOrFrenchDesktopIsStoredWithItsPoint) {
    const std::string file = makeAmounts();
    start(file);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    idle();
    std::vector<std::string> want;
    for (std::uint32_t r = 1; r <= 8; ++r) want.push_back(zytest::dbfRecordBytes(file, r));
    const struct {
        const char* locale;
        std::uint32_t recno;
        const char* typed;
        const char* stored;  // AMT N(8,2) as the file holds it
    } cases[] = {
        {"de_DE.UTF-8", 1, "3.75", "    3.75"},
        {"de_DE.UTF-8", 2, "12,5", "   12.50"},
        {"fr_FR.UTF-8", 3, "3.75", "    3.75"},
        {"fr_FR.UTF-8", 4, "-0.5", "   -0.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // The desktop's locale once the windows are up, as it is in the program started on that desktop.
        zytest::DesktopLocale locale(c.locale);
        ASSERT_TRUE(locale.writesComma()) << c.locale << " is missing: scripts/install-deps.sh makes it";
        // AMT of the record, typed over and stored with Enter.
        ASSERT_TRUE(inEditor([&] {
            xpp::dbGoto(c.recno);
            browse->refreshAll().forceStable();
        }));
        keys({xpp::KEY_END});
        ASSERT_TRUE(GuiDriver::typeText(c.typed));
        idle();
        keys({xpp::KEY_ENTER});
        keys({xpp::KEY_ESC});
        want[c.recno - 1].replace(16, 8, c.stored);
        EXPECT_EQ(zytest::dbfRecordBytes(file, c.recno), want[c.recno - 1]);
    }
    // What the window shows and the file holds read back alike.
    for (std::uint32_t r = 1; r <= 8; ++r)
        EXPECT_EQ(zytest::dbfRecordBytes(file, r), want[r - 1]) << "record " << r;
    std::string amounts;
    ASSERT_TRUE(inEditor([&] {
        for (std::uint32_t r = 1; r <= 4; ++r) {
            xpp::dbGoto(r);
            amounts += xpp::str(xpp::fieldGet("AMT")) + ";";
        }
    }));
    EXPECT_EQ(amounts, "    3.75;   12.50;    3.75;   -0.50;");
}

}  // namespace
