// Import in a running editor, opened by Alt+A in the browse: DBF, SDF and delimited sources.
#include "platform/dbe/import_export.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "tests/app/tableeditor/tools/tool_dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ImportDataTest : public zytest::ToolDialogTest {
  protected:
    // The focused table: NAME C 10 and QTY N 5 with one record X, 9; deleted records hidden.
    void startTarget() {
        const std::string file = data.file("T.DBF");
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}},
                          {{xpp::Value("X"), xpp::Value(9)}});
        start(file, [] { xpp::set(xpp::SET_DELETED, xpp::Value("ON")); });
        ASSERT_TRUE(GuiDriver::focus(*browse));
    }
    // The source S.DBF: NAME C 10, QTY N 5, CODE C 3 with A 1, B 2 (deleted), C 3, D 4; exported to `engine`
    // as `name` when that is given.
    std::string makeSource(const std::string& engine = {}, const std::string& name = {}) {
        const std::string dbf = data.file("S.DBF");
        zytest::makeTable(dbf, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}, {"CODE", "C", 3, 0}},
                          {{xpp::Value("A"), xpp::Value(1), xpp::Value("a")},
                           {xpp::Value("B"), xpp::Value(2), xpp::Value("b")},
                           {xpp::Value("C"), xpp::Value(3), xpp::Value("c")},
                           {xpp::Value("D"), xpp::Value(4), xpp::Value("d")}});
        EXPECT_TRUE(xpp::dbUseArea(true, "DBFNTX", dbf, "S", false, false));
        xpp::dbGoto(2);
        xpp::dbDelete();
        std::string file = dbf;
        if (!engine.empty()) {
            file = data.file(name);
            xpp::dbExport(file, {}, {}, {}, {}, {}, {}, engine);
        }
        xpp::dbCloseArea();
        return file;
    }
    // Alt+A: Yes, the file, the engine (`downs` presses of Down from the editor's engine), "Open".
    std::shared_ptr<xpp::XbpDialog> openImport(const std::string& source, int downs) {
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({source});
        auto engines = openDialog(xpp::keyAlt('A'), source);
        if (!engines) return nullptr;
        const auto combo = get<xpp::XbpComboBox>(*engines, "Engine");
        for (int i = 0; i < downs; ++i) EXPECT_TRUE(GuiDriver::pressKey(*combo->sle(), xpp::KEY_DOWN));
        EXPECT_TRUE(click(*engines, "Open"));
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            return (d = xpp::test::GuiDriver::dialogTitled("Import Data From " + source)) != nullptr;
        }));
        return d;
    }
    void runImport(const xpp::XbpDialog& d) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(d, "Import"));
        EXPECT_EQ(boxTexts(),
                  (std::vector<std::string>{"Import data for selected fields?", "Finished importing"}));
    }
    // The focused table's records as the editor sees them.
    Rows targetRows() {
        Rows rows;
        EXPECT_TRUE(inEditor([&] {
            const std::uint32_t r = xpp::recNo();
            xpp::set(xpp::SET_DELETED, xpp::Value("OFF"));
            for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
                rows.push_back({xpp::var2char(xpp::fieldGet(1)), xpp::var2char(xpp::fieldGet(2))});
            xpp::set(xpp::SET_DELETED, xpp::Value("ON"));
            xpp::dbGoto(r);
        }));
        return rows;
    }
};

TEST_F(ImportDataTest, ChosenFieldsOverAForScopeTwiceWithoutTheDeletedRecords) {
    startTarget();
    const std::string source = makeSource();
    auto d = openImport(source, 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(items(*d, "FieldList"),
              (std::vector<std::string>{"NAME [C,10,0]", "QTY [N,5,0]", "CODE [C,3,0]"}));
    // The count limits the source's four records.
    EXPECT_EQ(get<xpp::XbpSpinbutton>(*d, "Count")->numLimits(),
              (std::pair<std::int64_t, std::int64_t>{0, 4}));

    // Nothing chosen: nothing asked.
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(click(*d, "Import"));
    EXPECT_TRUE(boxTexts().empty());

    ASSERT_TRUE(click(*d, ">"));
    ASSERT_TRUE(click(*d, ">"));
    ASSERT_TRUE(click(*d, ">"));
    // CODE back (the table lacks it anyway): "<" moves the marked chosen field.
    ASSERT_TRUE(GuiDriver::markListItems(*get<xpp::XbpListBox>(*d, "FieldsSelected"), {3}));
    ASSERT_TRUE(click(*d, "<"));
    EXPECT_EQ(items(*d, "FieldsSelected"), (std::vector<std::string>{"NAME [C,10,0]", "QTY [N,5,0]"}));
    setText(*d, "For", "QTY > 1");
    runImport(*d);
    runImport(*d);
    EXPECT_EQ(targetRows(), (Rows{{"X         ", "9"},
                                  {"C         ", "3"},
                                  {"D         ", "4"},
                                  {"C         ", "3"},
                                  {"D         ", "4"}}));
    EXPECT_EQ(recNo(), 1u);
    const auto bar = get<zy::ProgressBar>(*d, "Progress");
    EXPECT_EQ(bar->counter(), 1 + 3);  // the FOR looked at the three records not deleted
    EXPECT_FALSE(bar->isVisible());
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("import_data.png"));

    // A FOR that names a field only the source has cannot be tested on the table: refused, nothing appended.
    setText(*d, "For", "CODE = 'c'");
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Import"));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Can't evaluate expression (For)"}));
    EXPECT_EQ(targetRows().size(), 5u);
    ASSERT_TRUE(closeDialog(*d));
}

TEST_F(ImportDataTest, TextSourcesThroughTheirEnginesWithCountAndRest) {
    startTarget();
    struct Case {
        std::string engine, file;
        int downs;  // from DBFNTX in the sorted list of visible engines
    };
    for (const Case& c : {Case{"SDFDBE", "S.TXT", 7}, Case{"DELDBE", "S.CSV", 2}}) {
        SCOPED_TRACE(c.engine);
        const std::string source = makeSource(c.engine, c.file);
        auto d = openImport(source, c.downs);
        ASSERT_TRUE(d);
        ASSERT_TRUE(click(*d, ">>"));
        setCount(*d, 2);
        const auto before = targetRows().size();
        runImport(*d);
        // Text files keep no deleted marks: A and B, the first two.
        const Rows rows = targetRows();
        ASSERT_EQ(rows.size(), before + 2);
        EXPECT_EQ(rows[before], (std::vector<std::string>{"A         ", "1"}));
        EXPECT_EQ(rows[before + 1], (std::vector<std::string>{"B         ", "2"}));
        ASSERT_TRUE(closeDialog(*d));
    }
}

// A delimited file writes a text as it is between its quote marks, as other programs read the format: a text
// holding a quote mark and a comma reads back as more fields than the structure has. The import stops before
// that line and names it; the lines before it are in.
TEST_F(ImportDataTest, ADelimitedLineThatDoesNotHoldTheStructuresFieldsStopsTheImportBeforeIt) {
    startTarget();
    const std::string dbf = data.file("Q.DBF");
    zytest::makeTable(dbf, {{"NAME", "C", 20, 0}, {"QTY", "N", 5, 0}},
                      {{xpp::Value("A"), xpp::Value(1)},
                       {xpp::Value("He said \"hi\", ok"), xpp::Value(2)},
                       {xpp::Value("C"), xpp::Value(3)}});
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", dbf, "Q", false, false));
    const std::string source = data.file("Q.CSV");
    xpp::dbExport(source, {}, {}, {}, {}, {}, {}, "DELDBE");
    xpp::dbCloseArea();
    auto d = openImport(source, 2);
    ASSERT_TRUE(d);
    ASSERT_TRUE(click(*d, ">>"));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Import"));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Import data for selected fields?",
                                                    "Can't import line 2 of " + source +
                                                        ": it holds 3 fields where the structure has 2. The "
                                                        "run stopped there."}));
    EXPECT_EQ(targetRows(), (Rows{{"X         ", "9"}, {"A         ", "1"}}));
    ASSERT_TRUE(closeDialog(*d));
}

TEST_F(ImportDataTest, CancelInTheEngineDialogEndsTheImport) {
    startTarget();
    const std::string source = makeSource();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({source});
    auto engines = openDialog(xpp::keyAlt('A'), source);
    ASSERT_TRUE(engines);
    ASSERT_TRUE(click(*engines, "Cancel"));
    ASSERT_TRUE(xpp::test::waitEnded(*engines));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(xpp::test::GuiDriver::dialogTitled("Import Data From " + source));
    EXPECT_EQ(targetRows().size(), 1u);
}

}  // namespace
