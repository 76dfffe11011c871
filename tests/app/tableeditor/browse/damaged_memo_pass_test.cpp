// A table whose memo file another program left damaged, in a running editor with the program's own error
// handler, through every command that reads the memos of many records: Export, Locate, a filter, Bulk Replace
// and Pack. Each stops on the damaged memo with a message naming the table, record, field and fault; the
// table, its memo file and its index stay byte for byte as they were, the export's target holds the records
// before the damaged one, whole, and both editors run on.
#include <functional>

#include "platform/dbe/filter_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace {

using xpp::test::GuiDriver;

constexpr int kF6 = xpp::KEY_F1 + 5;
constexpr std::uint32_t kDamaged = 3;  // the record whose memo is damaged in both fixtures

struct DamagedTable {
    const char* table;  // fixture stem (tests/fixtures/make_damaged_memos.py)
    const char* memoExt;
    const char* engine;
    const char* indexExt;
    const char* reason;
};

enum class Command { Export, Locate, Filter, BulkReplace, Pack };

struct Case {
    DamagedTable file;
    Command command;
    const char* name;
};

class DamagedMemoPass : public zytest::EditorWithProgramHandlerTest,
                        public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        EditorWithProgramHandlerTest::SetUp();
        const DamagedTable& f = GetParam().file;
        table = zytest::copyFixture(data, std::string(f.table) + ".dbf");
        memo = zytest::copyFixture(data, std::string(f.table) + "." + f.memoExt);
        index = data.file(std::string(f.table) + "." + f.indexExt);
    }
    std::string files() {
        return zytest::readBytes(table) + "|" + zytest::readBytes(memo) + "|" + zytest::readBytes(index);
    }
    template <class T>
    std::shared_ptr<T> control(const xpp::XbpDialog& d, const std::string& name) {
        return xpp::test::controlNamed<T>(d.drawingArea(), name);
    }
    // Clicks the dialog's "Close" and waits until it has ended.
    void close(const xpp::XbpDialog& d) {
        ASSERT_TRUE(click(d, "Close"));
        ASSERT_TRUE(xpp::test::waitEnded(d));
    }
    // Runs the command as a user would, with the answers armed for the boxes it shows, and waits for its
    // message.
    void run(Command command) {
        switch (command) {
            case Command::Export: {
                GuiDriver::answerNextMessageBox("Yes");  // "Copy records to a new file?"
                auto d = openDialog(xpp::keyAlt('C'), "Export Data");
                ASSERT_TRUE(d);
                ASSERT_TRUE(click(*d, ">>"));
                GuiDriver::clearMessageBoxes();
                GuiDriver::answerNextMessageBox("Yes");
                GuiDriver::answerNextFileDialog({target()});
                GuiDriver::answerNextMessageBox("OK");
                ASSERT_TRUE(click(*d, "Export"));
                close(*d);
                break;
            }
            case Command::Locate: {
                auto d = openDialog(xpp::keyAlt('L'), "Locate Records");
                ASSERT_TRUE(d);
                auto forText = control<xpp::XbpSle>(*d, "For");
                auto count = control<xpp::XbpSpinbutton>(*d, "Count");
                auto rest = control<xpp::XbpCheckBox>(*d, "Rest");
                ASSERT_TRUE(forText && count && rest);
                ASSERT_TRUE(GuiDriver::typeText(*forText, "'none' $ NOTES"));
                ASSERT_TRUE(GuiDriver::focus(*count));
                for (int i = 0; i < 3; ++i) ASSERT_TRUE(GuiDriver::pressKey(*count, xpp::KEY_UP));
                ASSERT_TRUE(GuiDriver::click(*rest));
                ASSERT_TRUE(inEditor([] {}));
                GuiDriver::clearMessageBoxes();
                GuiDriver::answerNextMessageBox("OK");
                ASSERT_TRUE(click(*d, "Locate"));
                ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
                close(*d);
                break;
            }
            case Command::Filter: {
                auto d = openDialog(kF6, "Set Scope/Filter");
                ASSERT_TRUE(d);
                auto use = control<xpp::XbpCheckBox>(*d, "UseFilter");
                auto filter = control<zy::XbpGet>(*d, "Filter");
                ASSERT_TRUE(use && filter);
                ASSERT_TRUE(GuiDriver::click(*use) && inEditor([] {}));
                ASSERT_TRUE(GuiDriver::pumpUntil([&] { return filter->hasInputFocus(); }));
                ASSERT_TRUE(GuiDriver::typeText(*filter, "'5' $ NOTES") && inEditor([] {}));
                GuiDriver::clearMessageBoxes();
                GuiDriver::answerNextMessageBox("OK");
                ASSERT_TRUE(click(*d, "Set"));
                ASSERT_TRUE(xpp::test::waitEnded(*d));
                break;
            }
            case Command::BulkReplace: {
                cursorTo(1, 2);  // the ID column
                auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
                ASSERT_TRUE(d);
                auto with = control<xpp::XbpSle>(*d, "With");
                auto forText = control<xpp::XbpSle>(*d, "For");
                ASSERT_TRUE(with && forText);
                xpp::test::typeInto(*with, "'ZZZZ'");
                xpp::test::typeInto(*forText, "'Memo' $ NOTES");
                GuiDriver::clearMessageBoxes();
                for (const char* a : {"Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
                ASSERT_TRUE(click(*d, "Replace"));
                ASSERT_TRUE(xpp::test::waitEnded(*d));
                break;
            }
            case Command::Pack: {
                GuiDriver::clearMessageBoxes();
                for (const char* a : {"Yes", "Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
                ASSERT_TRUE(GuiDriver::focus(*browse));
                ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('K')));
                ASSERT_TRUE(inEditor([] {}));
                break;
            }
        }
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        ASSERT_TRUE(inEditor([] {}));
    }
    std::string target() { return data.file("OUT.DBF"); }

    std::string table, memo, index;
};

TEST_P(DamagedMemoPass, StopsOnTheDamagedMemoWithAMessageAndEveryFileIsWhole) {
    const Case c = GetParam();
    startSecond();
    GuiDriver::answerNextMessageBox("OK");  // the browse tells the memo it shows
    start(
        table,
        [&] {
            xpp::ordCreate(index, "ID", "ID");
            // A record for the pack to remove.
            ASSERT_TRUE(xpp::dbRLock(4));
            xpp::dbGoto(4);
            xpp::dbDelete();
            xpp::dbCommit();
            xpp::dbUnlockAll();
            xpp::dbGoTop();
        },
        c.file.engine);
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    ASSERT_TRUE(inEditor([] {}));
    const std::string before = files();

    run(c.command);

    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_FALSE(boxes.empty());
    const std::string told = boxes.back().text;
    EXPECT_EQ(told.rfind("The memo in field NOTES of record " + std::to_string(kDamaged) + " of " + table +
                             " is damaged: ",
                         0),
              0u)
        << told;
    EXPECT_NE(told.find(c.file.reason), std::string::npos) << told;
    EXPECT_NE(told.find(" in " + memo), std::string::npos) << told;
    if (c.command == Command::Filter) {
        EXPECT_NE(told.find("The filter is removed."), std::string::npos) << told;
        std::string filter = "-";
        ASSERT_TRUE(inEditor([&] { filter = xpp::dbFilter(); }));
        EXPECT_EQ(filter, "");
    } else {
        EXPECT_NE(told.find("Restore " + memo + " from a backup"), std::string::npos) << told;
    }
    EXPECT_EQ(files(), before) << "a file changed";
    expectEverythingRuns();

    // The table window goes on: the table is open in it with every record.
    std::uint32_t records = 0;
    ASSERT_TRUE(inEditor([&] {
        xpp::dbSelectArea(window->area);
        records = xpp::used() ? xpp::lastRec() : 0;
    }));
    EXPECT_EQ(records, 5u);

    if (c.command == Command::Export) {
        // The records before the damaged one, each with its memo; nothing of the damaged one.
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", target(), "OUT", false, true));
        EXPECT_EQ(xpp::lastRec(), kDamaged - 1);
        for (std::uint32_t r = 1; r < kDamaged; ++r) {
            xpp::dbGoto(r);
            EXPECT_EQ(xpp::fieldGet(1).str(), "R00" + std::to_string(r));
            EXPECT_EQ(xpp::fieldGet(2).str(), "Memo of record " + std::to_string(r));
        }
        xpp::dbCloseArea();
    }
}

const DamagedTable kFpt{"memopast", "fpt", "FOXCDX", "cdx", "memo block past the end of the file"};
const DamagedTable kDbt{"dbtpast", "dbt", "DBFNTX", "ntx", "memo block past the end of the file"};

INSTANTIATE_TEST_SUITE_P(
    Commands, DamagedMemoPass,
    ::testing::Values(Case{kFpt, Command::Export, "ExportFpt"}, Case{kDbt, Command::Export, "ExportDbt"},
                      Case{kFpt, Command::Locate, "LocateFpt"}, Case{kDbt, Command::Locate, "LocateDbt"},
                      Case{kFpt, Command::Filter, "FilterFpt"}, Case{kDbt, Command::Filter, "FilterDbt"},
                      Case{kFpt, Command::BulkReplace, "BulkReplaceFpt"},
                      Case{kDbt, Command::BulkReplace, "BulkReplaceDbt"},
                      Case{kFpt, Command::Pack, "PackFpt"}, Case{kDbt, Command::Pack, "PackDbt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
