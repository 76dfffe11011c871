// "Export Data" in a running editor, opened by Alt+C in the browse, the target checked on disk.
#include <algorithm>
#include <filesystem>

#include "app/tableeditor/core/editor_state.h"
#include "platform/value/convert.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/tools/tool_dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds to the tool dialog fixture the two sequences these tests repeat: opening the dialog from
// the browse and running one export to its closing message. Answers to boxes and file dialogs are
// queued before the action that raises them, in the order in which they will appear.
class ExportDataTest : public zytest::ToolDialogTest {
  protected:
    std::shared_ptr<xpp::XbpDialog> openExport() {
        GuiDriver::answerNextMessageBox("Yes");  // "Copy records to a new file?"
        return openDialog(xpp::keyAlt('C'), "Export Data");
    }
    // Presses "Export", answers the question, names `target` and takes the closing message.
    void exportTo(const xpp::XbpDialog& d, const std::string& target) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({target});
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(d, "Export"));
    }
};

// One dialog is used for three exports to the same name: a filtered one, one that is given up and
// one that overwrites. The row counts tell them apart, 4 with the FOR and 5 without.
TEST_F(ExportDataTest, ChosenFieldsInTheirOrderOverAForScopeAndTheTableBackWhereItWas) {
    start(makeQuantities("Q.DBF"));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openExport();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{523, 508}));
    const std::vector<std::string> all{"NAME [C,10,0]", "QTY [N,5,0]", "NOTES [M,10,0]"};
    EXPECT_EQ(items(*d, "FieldList"), all);
    // The first field is marked from the start, so ">" works without a choice in the list.
    EXPECT_EQ(marked(*d, "FieldList"), (std::vector<int>{1}));
    EXPECT_FALSE(get<xpp::XbpCheckBox>(*d, "Export ALL")->getData());
    EXPECT_EQ(get<xpp::XbpComboBox>(*d, "DBE")->sle()->getData(), "DBFNTX");

    // ">" moves the fields one after the other; ">>" and "<<" put all back in table order.
    ASSERT_TRUE(click(*d, ">"));
    ASSERT_TRUE(click(*d, ">"));
    EXPECT_EQ(items(*d, "FieldsSelected"), (std::vector<std::string>{all[0], all[1]}));
    // The mark stays at place 1 while the list moves up: NAME goes, QTY takes its place and goes
    // next, and NOTES is marked now.
    EXPECT_EQ(marked(*d, "FieldList"), (std::vector<int>{1}));
    ASSERT_TRUE(click(*d, ">>"));
    EXPECT_EQ(items(*d, "FieldsSelected"), all);
    EXPECT_TRUE(items(*d, "FieldList").empty());
    ASSERT_TRUE(click(*d, "<<"));
    EXPECT_EQ(items(*d, "FieldList"), all);
    EXPECT_TRUE(items(*d, "FieldsSelected").empty());

    // QTY first, then NAME: the target's fields come in that order.
    const auto list = get<xpp::XbpListBox>(*d, "FieldList");
    // List places count from 1, so this marks QTY and leaves NAME above it.
    ASSERT_TRUE(GuiDriver::markListItems(*list, {2}));
    ASSERT_TRUE(click(*d, ">"));
    EXPECT_EQ(marked(*d, "FieldList"), (std::vector<int>{2}));  // NOTES took QTY's place
    ASSERT_TRUE(GuiDriver::markListItems(*list, {1}));
    ASSERT_TRUE(click(*d, ">"));
    EXPECT_EQ(items(*d, "FieldsSelected"), (std::vector<std::string>{all[1], all[0]}));

    // Drops record A, whose QTY is 1, and keeps the other four.
    ASSERT_TRUE(GuiDriver::typeText(*get<xpp::XbpSle>(*d, "For"), "QTY > 1"));
    const std::string out = data.file("OUT.DBF");
    exportTo(*d, out);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Export data for selected fields?", "Finished exporting"}));
    const auto t = readTable(out, "DBFNTX");
    EXPECT_EQ(t.fields, (std::vector<std::string>{"QTY", "NAME"}));
    EXPECT_EQ(t.rows,
              (Rows{{"2", "B         "}, {"3", "C         "}, {"4", "D         "}, {"5", "E         "}}));
    // The export walks through the table the browse shows, so it has to put the record pointer
    // back.
    EXPECT_EQ(recNo(), 1u);
    const auto bar = get<zy::ProgressBar>(*d, "Progress");
    // The FOR lets 4 of the 5 records through, so counting written records would end one lower.
    EXPECT_EQ(bar->counter(), 1 + 5);  // once per record the FOR looked at
    EXPECT_FALSE(bar->isVisible());
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("export_data.png"));

    // The same name again: No to overwriting asks for another name; cancelling then writes nothing.
    GuiDriver::clearMessageBoxes();
    // Without the condition a completed export would write 5 rows, so the 4 found below show that
    // the old file was left alone.
    setText(*d, "For", "");
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({out});
    GuiDriver::answerNextMessageBox("No");
    // An empty list stands for a cancelled file dialog.
    GuiDriver::answerNextFileDialog({});
    ASSERT_TRUE(click(*d, "Export"));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Export data for selected fields?",
                                                    "File already exists, overwrite?"}));
    EXPECT_EQ(readTable(out, "DBFNTX").rows.size(), 4u);

    // Yes replaces it.
    GuiDriver::clearMessageBoxes();
    // Four answers in order: the export question, the name, the overwrite question and the closing
    // message.
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({out});
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Export"));
    EXPECT_EQ(boxTexts().back(), "Finished exporting");
    EXPECT_EQ(readTable(out, "DBFNTX").rows.size(), 5u);
    ASSERT_TRUE(closeDialog(*d));
}

// Runs a full export per case and compares the message, the field list and the values. The cases
// share one data folder, so their targets need different names; a repeated one would raise the
// overwrite question that exportTo does not answer.
TEST_F(ExportDataTest, TheClosingMessageNamesTheFieldsTheTargetCannotStore) {
    const struct {
        std::string table;  // a fixture, or "" for the quantities
        std::string engine, target;
        // The fields expected in the target, in table order with the unsuitable ones gone.
        std::vector<std::string> written;
        // One field left out reads "the field ... its type", several read "the fields ... their
        // types".
        std::string message;
    } cases[] = {
        {"",
         "DELDBE",
         "OUT.CSV",
         {"NAME", "QTY"},
         "Finished exporting, but left out the field NOTES [M,10,0]: a DELDBE file cannot store its type"},
        // A dBase or Clipper table has no binary numbers: another program could not read such a field.
        {"vfp9memo",
         "DBFNTX",
         "OUT.DBF",
         {"NAME", "NICK", "NOTE"},
         "Finished exporting, but left out the fields ID [I,4,0], CODE [Q,6,0]: a DBFNTX file cannot store "
         "their types"},
        {"vfptypes",
         "DBFNTX",
         "VFPOUT.DBF",
         {"NICK", "RATE", "NOTE"},
         "Finished exporting, but left out the fields AMT [B,8,0], DBL [B,8,0], QTY [I,4,0], PRICE [Y,8,0], "
         "STAMP [T,8,0]: a DBFNTX file cannot store their types"},
        // Into an engine that writes Visual FoxPro tables, the new table is one: every field goes over.
        {"vfptypes",
         "FOXCDX",
         "FOXOUT.DBF",
         {"AMT", "NICK", "DBL", "QTY", "PRICE", "STAMP", "RATE", "NOTE"},
         "Finished exporting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        std::string file;
        if (c.table.empty()) {
            file = makeQuantities("Q.DBF");
        } else {
            // The memo file has to lie beside its table under the same base name before the table
            // is opened.
            zytest::copyFixture(data, c.table + ".fpt");
            file = zytest::copyFixture(data, c.table + ".dbf");
        }
        start(file, {}, c.table.empty() ? "DBFNTX" : "FOXCDX");
        ASSERT_TRUE(GuiDriver::focus(*browse));
        auto d = openExport();
        ASSERT_TRUE(d);
        // All fields are chosen, so whatever is absent from the target was left out by the export
        // itself.
        ASSERT_TRUE(click(*d, ">>"));
        const auto dbe = get<xpp::XbpComboBox>(*d, "DBE");
        // The engine is typed into the combo box's entry field, in the editor's thread because
        // that thread owns the dialog.
        ASSERT_TRUE(inEditor([&] { dbe->sle()->setData(c.engine); }));
        exportTo(*d, data.file(c.target));
        EXPECT_EQ(boxTexts().back(), c.message);
        const Table written = readTable(data.file(c.target), c.engine);
        EXPECT_EQ(written.fields, c.written);
        // Each value goes over as the source holds it (a NULL as the empty value).
        const Table source = readTable(file, c.table.empty() ? "DBFNTX" : "FOXCDX");
        // Must hold before the loops, which use the target's row numbers to index the source.
        ASSERT_EQ(written.rows.size(), source.rows.size());
        for (std::size_t r = 0; r < written.rows.size(); ++r)
            for (std::size_t f = 0; f < written.fields.size(); ++f) {
                // Columns are matched by name, since dropped fields shift the places: RATE of
                // vfptypes is column 1 in the DBFNTX target but column 6 in the source.
                const auto at = std::find(source.fields.begin(), source.fields.end(), written.fields[f]);
                ASSERT_NE(at, source.fields.end());
                EXPECT_EQ(written.rows[r][f], source.rows[r][std::size_t(at - source.fields.begin())])
                    << written.fields[f] << " of record " << r + 1;
            }
        if (c.engine == "FOXCDX") {
            // A DBF tells its format in the first byte of its header. at(0) throws on an empty
            // file instead of reading past its end.
            EXPECT_EQ(zytest::readBytes(data.file(c.target)).at(0), '\x30');  // Visual FoxPro
        }
        ASSERT_TRUE(closeDialog(*d));
        closeLeftWindows();
        // Ends this editor so that the next case starts its own on another table.
        editor.reset();
    }
}

// tests/fixtures/codepage/win1251.dbf (Windows-1251) holds NAME "Иван": a text file holds the
// program's text (Windows-1252), which has none of those letters. The export stops at the record and says
// which field held which letters; the text file holds no record, the table is as it was.
TEST_F(ExportDataTest, TheClosingMessageNamesTheFieldAndTheLettersOfARecordTheTargetCannotHold) {
    const std::string file = data.file("win1251.dbf");
    std::filesystem::copy_file(zytest::fixturePath("codepage/win1251.dbf"), file);
    // Taken before the editor opens the table, so the comparison at the end covers opening it as
    // well as exporting from it.
    const std::string before = zytest::readBytes(file);
    start(file, {}, "DBFNTX");
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openExport();
    ASSERT_TRUE(d);
    ASSERT_TRUE(click(*d, ">>"));
    const auto dbe = get<xpp::XbpComboBox>(*d, "DBE");
    ASSERT_TRUE(inEditor([&] { dbe->sle()->setData(std::string("SDFDBE")); }));
    exportTo(*d, data.file("OUT.SDF"));
    EXPECT_EQ(boxTexts().back(),
              "Finished exporting, but 1 record could not be copied (the first is record 1, field NAME: The "
              "code page Windows-1252 cannot hold <U+0418><U+0432><U+0430><U+043D>)");
    // The record is dropped whole: no row with blanks or question marks in place of the letters.
    EXPECT_EQ(readTable(data.file("OUT.SDF"), "SDFDBE").rows.size(), 0u);
    EXPECT_EQ(zytest::readBytes(file), before);
    ASSERT_TRUE(closeDialog(*d));
}

// Agreeing to overwrite is not enough when the chosen file is the table being exported: the export
// refuses in a third box, and the source keeps its records and memos.
TEST_F(ExportDataTest, AnOpenTableIsNeverTheTarget) {
    const std::string file = makeQuantities("Q.DBF");
    start(file);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openExport();
    ASSERT_TRUE(d);
    ASSERT_TRUE(click(*d, ">>"));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({file});
    GuiDriver::answerNextMessageBox("Yes");  // overwrite
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Export"));
    // Stops the test before the third text is read if fewer boxes came up.
    ASSERT_EQ(boxTexts().size(), 3u);
    EXPECT_EQ(boxTexts()[2], "The file " + file + " is open and cannot be written");
    ASSERT_TRUE(closeDialog(*d));
    // The editor lets go of the table first, so what is read next is the file as it was left on
    // disk.
    editor.reset();
    const auto t = readTable(file, "DBFNTX");
    EXPECT_EQ(t.rows.size(), 5u);
    // Indexes count from 0, so this is NOTES of the fifth record; its text shows that the memo
    // file survived too.
    EXPECT_EQ(t.rows[4][2], "note E");
}

TEST_F(ExportDataTest, ExportAllFromTheSettingsStartsAtTheTopCountAndRestFromTheCurrentRecord) {
    {
        // Written before start(), so the editor finds the setting when it comes up, and in a block
        // of its own so that the stream is closed by then. The blank after "true" must not spoil
        // the value.
        std::ofstream ini(home.path() / "Kestrix.ini", std::ios::binary);
        ini << "[DEFAULTS]\r\nEXPORT_ALL=true \r\n";
    }
    start(makeQuantities("Q.DBF"));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    // Two steps down from record 1 lead to record 3, a place that neither export may start from by
    // accident or leave changed.
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));
    ASSERT_EQ(recNo(), 3u);
    auto d = openExport();
    ASSERT_TRUE(d);
    EXPECT_TRUE(get<xpp::XbpCheckBox>(*d, "Export ALL")->getData());
    // On record 3 of 5 the upper limit is 2, so the count set below is the highest one allowed.
    EXPECT_EQ(get<xpp::XbpSpinbutton>(*d, "Count")->numLimits(),
              (std::pair<std::int64_t, std::int64_t>{0, 2}));
    ASSERT_TRUE(click(*d, ">>"));
    const auto dbe = get<xpp::XbpComboBox>(*d, "DBE");
    ASSERT_TRUE(inEditor([&] { dbe->sle()->setData(std::string("SDFDBE")); }));
    setCount(*d, 2);
    const std::string top = data.file("TOP.TXT");
    exportTo(*d, top);
    auto t = readTable(top, "SDFDBE");
    EXPECT_EQ(t.fields, (std::vector<std::string>{"NAME", "QTY"}));  // the memo is left out
    // Export ALL overrides the current record but not the count: from the top, 2 records are A and
    // B, although the browse stands on C.
    EXPECT_EQ(t.rows, (Rows{{"A         ", "1"}, {"B         ", "2"}}));
    EXPECT_EQ(recNo(), 3u);

    // A click toggles the box: Export ALL goes off and Rest comes on. The count of 2 still stands,
    // so the export from record 3 takes C and D and stops before E.
    ASSERT_TRUE(GuiDriver::click(*get<xpp::XbpCheckBox>(*d, "Export ALL")));
    ASSERT_TRUE(GuiDriver::click(*get<xpp::XbpCheckBox>(*d, "Rest")));
    const std::string rest = data.file("REST.TXT");
    exportTo(*d, rest);
    t = readTable(rest, "SDFDBE");
    EXPECT_EQ(t.rows, (Rows{{"C         ", "3"}, {"D         ", "4"}}));
    EXPECT_EQ(recNo(), 3u);
    ASSERT_TRUE(closeDialog(*d));
}

TEST_F(ExportDataTest, NoToTheFirstQuestionOpensNothing) {
    start(makeQuantities("Q.DBF"));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("No");
    // Pressed directly, because openExport() would answer Yes and wait for a dialog that must not
    // come.
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('C')));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    // An empty task in the editor's thread, queued behind the handling of the key, so that the
    // dialog's absence is not checked too early.
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Copy records to a new file?"}));
    EXPECT_EQ(GuiDriver::messageBoxes()[0].title, "Copy");
    EXPECT_FALSE(xpp::test::GuiDriver::dialogTitled("Export Data"));
}

}  // namespace

namespace {

// Changes the engine in one open dialog and cancels the file dialog each time, so the folder and
// filters must be worked out afresh at every press of "Export".
TEST_F(ExportDataTest, SaveAsStartsInTheDataFolderShowingTheTargetEnginesFiles) {
    start(makeQuantities("Q.DBF"));
    // The data folder as the settings may give it: without its closing separator.
    ASSERT_TRUE(inEditor([&] { zy::editorState()->cDirectory = data.path().string(); }));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openExport();
    ASSERT_TRUE(d);
    ASSERT_TRUE(click(*d, ">>"));
    struct Case {
        const char* engine;
        // The bare patterns of the engine's own extension come first, followed by the named
        // filters; the text engines offer TXT as a second kind.
        std::vector<std::string> filters;
    };
    for (const Case& c :
         {Case{"DBFNTX", {"*.DBF *.dbf", "DBF Files (*.DBF *.dbf)"}},
          Case{"SDFDBE", {"*.SDF *.sdf", "SDF Files (*.SDF *.sdf)", "TXT Files (*.TXT *.txt)"}},
          Case{"DELDBE", {"*.CSV *.csv", "CSV Files (*.CSV *.csv)", "TXT Files (*.TXT *.txt)"}}}) {
        SCOPED_TRACE(c.engine);
        const auto dbe = get<xpp::XbpComboBox>(*d, "DBE");
        ASSERT_TRUE(inEditor([&] { dbe->sle()->setData(c.engine); }));
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({});  // cancelled: nothing is written
        ASSERT_TRUE(click(*d, "Export"));
        const auto dialogs = GuiDriver::fileDialogs();
        // Guards back() below, which is undefined on an empty list. The last entry belongs to the
        // press just made, as earlier rounds may still be in the log.
        ASSERT_FALSE(dialogs.empty());
        EXPECT_TRUE(dialogs.back().save);
        // Compared as paths rather than strings, so on Windows the kind of slash makes no
        // difference.
        EXPECT_EQ(std::filesystem::path(dialogs.back().folder), data.path());
        EXPECT_EQ(dialogs.back().filters, c.filters);
    }
    ASSERT_TRUE(closeDialog(*d));
}

}  // namespace
