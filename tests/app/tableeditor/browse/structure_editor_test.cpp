// The structure dialog: its rows, Insert, Delete, navigation and keys, and the validation behind "Create"
// and "Modify".
#include "platform/gui/keys.h"
#include "tests/app/tableeditor/browse/structure_fixture.h"

using xpp::test::GuiDriver;
using zytest::StruRow;

namespace {

class StructureEditorTest : public zytest::StructureTest {
  protected:
    // ID C 5, PRICE N 8 2, NAME C 10 with the order UPPER(NAME) open.
    std::string makeIndexed() {
        const std::string file = data.file("ITEMS.DBF");
        zytest::makeTable(file, {{"ID", "C", 5, 0}, {"PRICE", "N", 8, 2}, {"NAME", "C", 10, 0}},
                          {{xpp::Value("A"), xpp::Value(1.5), xpp::Value("x")}});
        xpp::dbUseArea(true, "DBFNTX", file, "MKIDX", false, false);
        xpp::ordCreate(data.file("ITEMS.NTX"), "", "UPPER(NAME)");
        xpp::dbCloseArea();
        return file;
    }
};

TEST_F(StructureEditorTest, ModifyShowsTheTablesRowsInsertAndDeleteKeepTheCursorsRowNumber) {
    start(makeIndexed());
    auto d = openStructure(false);
    ASSERT_TRUE(d && struBrowse);
    EXPECT_EQ(d->currentSize(), (xpp::Size{369, 456}));
    EXPECT_EQ(rows(), (std::vector<StruRow>{
                          {"ID        ", "C", 5, 0}, {"PRICE     ", "N", 8, 2}, {"NAME      ", "C", 10, 0}}));
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(struBrowse->rowTexts(1), (std::vector<std::string>{"ID        ", "C", "   5", "   0"}));
    ASSERT_TRUE(GuiDriver::screenshot(*d, GuiDriver::screenshotPath("structure_dialog.png")));

    // Insert on row 2: the new row takes its place, the cursor's row number names it.
    ASSERT_TRUE(GuiDriver::focus(*struBrowse));
    ASSERT_TRUE(GuiDriver::pressKey(*struBrowse, xpp::KEY_DOWN));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(click(*d, "Insert"));
    EXPECT_EQ(rows(), (std::vector<StruRow>{{"ID        ", "C", 5, 0},
                                            {"<NEW>", " ", 0, 0},
                                            {"PRICE     ", "N", 8, 2},
                                            {"NAME      ", "C", 10, 0}}));
    EXPECT_EQ(current(), 2);

    // NAME is in the key UPPER(NAME): refused with the message, the row stays.
    ASSERT_TRUE(GuiDriver::pressKey(*struBrowse, xpp::KEY_CTRL_PGDN));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(current(), 4);
    boxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Delete"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cannot delete field, used in index key"});
    EXPECT_EQ(rows().size(), 4u);

    // Deleting the last row puts the cursor on the new last row, which the browse shows.
    ASSERT_TRUE(GuiDriver::pressKey(*struBrowse, xpp::KEY_UP));
    ASSERT_TRUE(click(*d, "Delete"));  // PRICE
    ASSERT_TRUE(GuiDriver::pressKey(*struBrowse, xpp::KEY_CTRL_PGDN));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(inEditor([] { xpp::ordListClear(); }));  // no key names NAME any more
    ASSERT_TRUE(click(*d, "Delete"));
    EXPECT_EQ(rows(), (std::vector<StruRow>{{"ID        ", "C", 5, 0}, {"<NEW>", " ", 0, 0}}));
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(struBrowse->rowTexts(struBrowse->rowPos())[0], "<NEW>");
    EXPECT_TRUE(boxes().empty());

    // Esc in the browse leaves the dialog up; "Close" ends it.
    ASSERT_TRUE(GuiDriver::pressKey(*struBrowse, xpp::KEY_ESC));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_TRUE(GuiDriver::dialogTitled("Modify Table Structure"));
    ASSERT_TRUE(click(*d, "Close"));
    EXPECT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Modify Table Structure"); }));
}

TEST_F(StructureEditorTest, ANewTableStartsWithThePlaceholderAndALoneInsertedRowTakesNoOther) {
    start(makeNames("T.DBF", {"A"}));
    auto d = openStructure(true);
    ASSERT_TRUE(d && struBrowse);
    EXPECT_EQ(rows(), (std::vector<StruRow>{{"<NEW>     ", " ", 0, 0}}));
    ASSERT_TRUE(xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Create"));
    EXPECT_FALSE(xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Modify"));
    ASSERT_TRUE(click(*d, "Insert"));
    EXPECT_EQ(rows(), (std::vector<StruRow>{{"<NEW>", " ", 0, 0}, {"<NEW>     ", " ", 0, 0}}));
    ASSERT_TRUE(GuiDriver::focus(*struBrowse));
    ASSERT_TRUE(GuiDriver::pressKey(*struBrowse, xpp::KEY_DOWN));
    ASSERT_TRUE(click(*d, "Delete"));
    EXPECT_EQ(rows(), (std::vector<StruRow>{{"<NEW>", " ", 0, 0}}));
    EXPECT_EQ(current(), 1);
    ASSERT_TRUE(click(*d, "Insert"));  // the lone unnamed row
    ASSERT_TRUE(click(*d, "Delete"));  // the only row
    EXPECT_EQ(rows(), (std::vector<StruRow>{{"<NEW>", " ", 0, 0}}));

    // A name typed into the cell is upper-cased and stored in the row.
    ASSERT_TRUE(GuiDriver::typeText(*struBrowse, "i"));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(GuiDriver::typeText("d"));
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(rows()[0].name, "ID   ");  // the width of the value it replaced
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(StructureEditorTest, SkippingStopsAtEitherEnd) {
    int current = 3;
    EXPECT_EQ(zy::SkipRows(-10, current, 5), -2);
    EXPECT_EQ(current, 1);
    current = 3;
    EXPECT_EQ(zy::SkipRows(10, current, 5), 2);
    EXPECT_EQ(current, 5);
    EXPECT_EQ(zy::SkipRows(-1, current, 5), -1);
}

TEST_F(StructureEditorTest, ValidationNamesTheFirstFaultyRow) {
    start(makeNames("T.DBF", {"A"}));
    const std::string before = zytest::Bytes(data.file("T.DBF"));
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    const StruRow ok{"OK", "C", 5, 0};
    const struct {
        std::vector<StruRow> rows;
        std::string message;
    } cases[] = {
        {{{"NAME      ", "C", 10, 0}}, "Structure not changed"},
        {{ok, {"<NEW>     ", " ", 0, 0}}, "Empty type for field <NEW>     "},
        {{{"A", "C", -1, 0}}, "Negative length number for field A"},
        {{{"A", "N", 5, -1}}, "Negative decimal number for field A"},
        {{{"A", "C", 300, 0}, {"B", "X", 0, 0}}, "Illegal length for field A"},
        {{{"A", "C", 10, 2}}, "Positive decimal number for field A"},
        {{{"A", "N", 18, 2}}, "Illegal length and decimal settings for field A"},
        {{{"A", "D", 9, 0}}, "Illegal length for field A"},
        {{{"A", "D", 8, 1}}, "Positive decimal number for field A"},
        {{{"A", "L", 2, 0}}, "Illegal length for field A"},
        {{{"A", "L", 1, 1}}, "Positive decimal number for field A"},
        {{{" A B ", "C", 1, 0}}, "Illegal characters in fieldname A B"},
        {{{"A-B", "C", 1, 0}}, "Illegal characters in fieldname A-B"},
        {{{"Ab", "C", 1, 0}}, "Illegal characters in fieldname Ab"},
        {{{"    ", "C", 1, 0}}, "Illegal characters in fieldname "},
        {{{"<NEW>", "C", 1, 0}}, "Illegal characters in fieldname <NEW>"},
        // Lengths and decimals the table engine refuses, with its message.
        {{ok, {"A", "C", 0, 0}}, "Length of database field was exceeded for field A"},
        {{{"A", "N", 0, 0}}, "Length of database field was exceeded for field A"},
        {{{"A", "N", 5, 4}}, "Length of database field was exceeded for field A"},
        {{{"1A", "C", 0, 0}}, "Length of database field was exceeded for field 1A"},
        {{{"A", "I", 3, 0}}, "Length of database field was exceeded for field A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        setRows(c.rows);
        boxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Modify"));
        const auto seen = boxes();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.message);
        EXPECT_EQ(GuiDriver::messageBoxes().size(), 0u);
    }
    // What passes: N 17,2, D 8, L 1, a leading digit, two rows of one name, M and unknown letters unchecked.
    // The question comes, No ends it; the names are trimmed.
    setRows(
        {{"  1A  ", "N", 17, 2}, {"1A", "D", 8, 0}, {"B_", "L", 1, 0}, {"M", "M", 0, 3}, {"Q", "Q", 99, 99}});
    boxes();
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(click(*d, "Modify"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Modify structure?"});
    EXPECT_EQ(rows()[0].name, "1A");
    ASSERT_TRUE(click(*d, "Close"));
    EXPECT_EQ(zytest::Bytes(data.file("T.DBF")), before);
    EXPECT_EQ(zytest::Entries(data.path()), std::vector<std::string>{"T.DBF"});
}

}  // namespace
