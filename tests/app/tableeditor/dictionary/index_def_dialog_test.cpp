// "Create Index" of the files window's index list: definitions added for CDX and NTX tables, the button
// rule, the definitions edited, and the refusals.
#include "app/tableeditor/dictionary/index_def_dialog.h"
#include "platform/gui/keys.h"
#include "tests/app/tableeditor/dictionary/scan_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

// Each test builds its dictionary first, then opens the files window and presses a button of the
// index list. Stored rows are read after closeAll(), so the checks see what reached the disk.
class IndexDefTest : public DictionaryScanTest {
  protected:
    void SetUp() override {
        DictionaryScanTest::SetUp();
        // One character and one numeric field, so a key picked from both needs a conversion:
        // AMOUNT with 8,2 is offered as STR(AMOUNT,8,2).
        MakeTable(tables + "ALPHA.DBF", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}});
    }
    // Dictionary "S" over the tables folder through `engine` with ALPHA.DBF and its `indexes` rows
    // (INDEX_NAME, TAG_NAME, INDEX_KEY).
    void makeDictionary(const std::string& engine, const std::string& file = "ALPHA.DBF",
                        const Rows& indexes = {}) {
        CreateDictionaryTables(folder);
        // "S" is the second row, which is why the tests open it with openFiles(2). The last number
        // agrees with the Files row added below: 0 for "A", 1 for "S".
        AddDictRows(folder, "Dictionary",
                    {{C("A"), C("Other"), C("/elsewhere/"), C("DBFCDX"), N(0)},
                     {C("S"), C("Defs"), xpp::Value(tables), xpp::Value(engine), N(1)}});
        AddDictRows(folder, "Files", {{C("S"), xpp::Value(file)}});
        std::vector<std::vector<xpp::Value>> rows;
        // Each row must hold three texts, since r[0] to r[2] are read unchecked. The definition
        // starts neither descending nor unique and has no FOR condition.
        for (const auto& r : indexes)
            rows.push_back({C("S"), xpp::Value(file), xpp::Value(r[0]), xpp::Value(r[1]), xpp::Value(r[2]),
                            false, false, C("")});
        if (!rows.empty()) AddDictRows(folder, "Indexes", rows);
    }
    // Gives null when no such dialog comes up or it is of another class, so callers assert the
    // result before using it. The empty inEditor step lets the editor finish opening the dialog
    // before a test looks at its controls.
    std::shared_ptr<zy::dict::IndexDefDialog> openDialog(const std::string& button) {
        press(button, {});
        auto d = std::dynamic_pointer_cast<zy::dict::IndexDefDialog>(waitDialog("Create Index"));
        if (d) {
            EXPECT_TRUE(inEditor([] {}));
        }
        return d;
    }
    // Adds a field to the key as a user does: mark its row, counted from 1, then press Enter in
    // the list. The chain stops at the first step that fails.
    bool pickField(zy::dict::IndexDefDialog& d, int row) {
        return GuiDriver::markListItems(*d.oFieldList, {row}) &&
               GuiDriver::pressKey(*d.oFieldList, xpp::KEY_ENTER) && inEditor([] {});
    }
    // Sends the text as keystrokes, which add to what the control holds; tests that need to
    // replace a text use setData instead.
    bool type(xpp::XbpWindow& w, const std::string& text) {
        return GuiDriver::typeText(w, text) && inEditor([] {});
    }
    // The button follows the input, so the editor gets an empty step first; without it the state
    // read could be the one before the last key.
    bool saveEnabled(const zy::dict::IndexDefDialog& d) {
        EXPECT_TRUE(inEditor([] {}));
        return d.oPBCreate->isEnabled();
    }
};

// A compound index needs both parts: the button stays off with neither and with a key alone, and
// comes on once a tag is typed.
TEST_F(IndexDefTest, CdxDefinitionNeedsKeyAndTagAndStoresTheTablesOwnIndexFile) {
    makeDictionary("DBFCDX");
    openFiles(2);
    const auto d = openDialog("Index Insert");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{584, 429}));
    EXPECT_EQ(listItems(*d->oFieldList), (Names{"NAME [C,10,0]", "STR(AMOUNT,8,2) [N,8,2]"}));
    EXPECT_TRUE(d->oTagName->isEnabled());
    EXPECT_FALSE(saveEnabled(*d));
    // Picked against the field order to show that the key follows the picks: row 2, then row 1,
    // gives STR(AMOUNT,8,2)+NAME.
    ASSERT_TRUE(pickField(*d, 2));
    ASSERT_TRUE(pickField(*d, 1));
    ASSERT_TRUE(pickField(*d, 1));  // there already: added once
    EXPECT_EQ(d->oIndexKey->getData(), "STR(AMOUNT,8,2)+NAME");
    EXPECT_FALSE(saveEnabled(*d));
    // Typed in mixed case, the tag is listed and stored as BYAMT, while the FOR text below keeps
    // its lower case.
    ASSERT_TRUE(type(*d->oTagName, "byAmt"));
    EXPECT_TRUE(saveEnabled(*d));
    ASSERT_TRUE(type(*d->oForCond, "amount > 0"));
    ASSERT_TRUE(GuiDriver::click(*d->oUnique));
    xpp::test::expectScreenshotShows(*d, "dictionary_index_definition.png");
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(gone(*d));
    EXPECT_EQ(listItems(*indexList), (Names{"BYAMT"}));
    closeAll();
    // The columns are index file, tag, key, descending, unique and FOR. ALPHA.CDX comes from the
    // table's name, as no file was asked for; the "T" is the Unique box clicked above.
    EXPECT_EQ(indexesOf("S", "ALPHA.DBF"),
              (Rows{{"ALPHA.CDX", "BYAMT", "STR(AMOUNT,8,2)+NAME", "F", "T", "amount > 0"}}));
    // The table was open only while the dialog was.
    EXPECT_EQ(errors.load(), 0);
}

// With this engine the tag is disabled and a key alone enables the button; the file name is asked
// for only when Create is pressed.
TEST_F(IndexDefTest, NtxDefinitionAsksForItsFileAndStoresItsBareName) {
    makeDictionary("DBFNTX");
    openFiles(2);
    const auto d = openDialog("Index Insert");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->oTagName->isEnabled());
    EXPECT_FALSE(saveEnabled(*d));
    ASSERT_TRUE(type(*d->oIndexKey, "UPPER(NAME)"));
    EXPECT_TRUE(saveEnabled(*d));

    // The save dialog cancelled: nothing stored, the dialog stays.
    GuiDriver::answerNextFileDialog({});
    // Counted before the click, so the wait below ends on the file dialog this click opens and not
    // on an earlier one.
    const std::size_t asked = GuiDriver::fileDialogs().size();
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::fileDialogs().size() > asked; }));
    // Lets the editor deal with the cancelled answer first; otherwise the dialog might be found
    // open merely because it had not closed yet.
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_TRUE(GuiDriver::dialogTitled("Create Index"));
    EXPECT_TRUE(GuiDriver::fileDialogs().back().save);
    EXPECT_EQ(indexList->numItems(), 0);

    // Answered with a full path: the file name alone is stored.
    GuiDriver::answerNextFileDialog({tables + "BYNAME.NTX"});
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(gone(*d));
    // Without a tag the list shows the file name, here padded to 12 characters; the row read from
    // disk below has no padding.
    EXPECT_EQ(listItems(*indexList), (Names{"BYNAME.NTX  "}));
    closeAll();
    EXPECT_EQ(indexesOf("S", "ALPHA.DBF"), (Rows{{"BYNAME.NTX", "", "UPPER(NAME)", "F", "F", ""}}));
}

TEST_F(IndexDefTest, ABadKeyOrForKeepsTheDialogAndStoresNothing) {
    makeDictionary("DBFCDX");
    openFiles(2);
    const auto d = openDialog("Index Insert");
    ASSERT_TRUE(d);
    ASSERT_TRUE(type(*d->oTagName, "T"));
    // One field is bad in each case: adding a number to the character field NAME fails as a key,
    // and the unknown field NOSUCH fails as a condition. The box must name the one at fault.
    for (const auto& [key, forText] :
         {std::pair<std::string, std::string>{"NAME + 1", ""}, {"NAME", "NOSUCH > 1"}}) {
        SCOPED_TRACE(key + " FOR " + forText);
        GuiDriver::clearMessageBoxes();
        // setData replaces both texts, so nothing of the first case is left over in the second.
        ASSERT_TRUE(inEditor([&] {
            d->oIndexKey->setData(key);
            d->oForCond->setData(forText);
        }));
        // The button asks only that key and tag are filled in; whether they evaluate is found out
        // when Create is pressed.
        ASSERT_TRUE(saveEnabled(*d));
        // The answer is queued before the click that raises the box.
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Create"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(boxTexts(), (Names{forText.empty() ? "Can't evaluate expression (Key)"
                                                     : "Can't evaluate expression (For)"}));
        EXPECT_TRUE(GuiDriver::dialogTitled("Create Index"));
    }
    ASSERT_TRUE(GuiDriver::pressKey(*d->oFieldList, xpp::KEY_ESC));
    ASSERT_TRUE(gone(*d));
    closeAll();
    EXPECT_TRUE(diskOf("Indexes", "S").empty());
}

TEST_F(IndexDefTest, ATextEngineTableCanNeverBeSaved) {
    // The dialog lists the fields of a real table, so one is written here. The temporary stream
    // closes at the end of the statement, leaving the file complete before it is opened.
    std::ofstream(tables + "ONE.CSV") << "\"a\",1\r\n";
    makeDictionary("DELDBE", "ONE.CSV");
    openFiles(2);
    const auto d = openDialog("Index Insert");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->oTagName->isEnabled());
    ASSERT_TRUE(pickField(*d, 1));
    EXPECT_FALSE(d->oIndexKey->getData().empty());
    // The same state, a key and a disabled tag, enables the button for DBFNTX; for this engine it
    // does not.
    EXPECT_FALSE(saveEnabled(*d));
    ASSERT_TRUE(closeWith(*d, "Cancel"));
    closeAll();
    EXPECT_TRUE(diskOf("Indexes", "S").empty());
}

TEST_F(IndexDefTest, EditingFindsTheDefinitionUpdatesItAndTheListFindsItAgain) {
    makeDictionary("DBFCDX", "ALPHA.DBF",
                   {{"ALPHA.CDX", "FIRST", "NAME"}, {"ALPHA.CDX", "SECOND", "AMOUNT"}});
    openFiles(2);
    // Entries read from the dictionary are padded to the tag's ten characters; the one saved below
    // appears as plain "RENAMED".
    EXPECT_EQ(listItems(*indexList), (Names{"FIRST     ", "SECOND    "}));
    ASSERT_TRUE(mark(*indexList, 2));
    auto d = openDialog("Index Edit");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->oPBCreate->caption.str(), "Save");
    EXPECT_EQ(d->oTagName->getData(), "SECOND");
    EXPECT_EQ(d->oIndexKey->getData(), "AMOUNT");
    EXPECT_TRUE(saveEnabled(*d));
    // Emptied first, because typing would otherwise join the new tag to SECOND.
    ASSERT_TRUE(inEditor([&] { d->oTagName->setData(""); }));
    ASSERT_TRUE(type(*d->oTagName, "renamed"));
    ASSERT_TRUE(GuiDriver::click(*d->oDescend));
    ASSERT_TRUE(click(*d, "Save"));
    ASSERT_TRUE(gone(*d));
    EXPECT_EQ(listItems(*indexList), (Names{"FIRST     ", "RENAMED"}));

    // The renamed entry is found again.
    ASSERT_TRUE(mark(*indexList, 2));
    // Edit looks the definition up by its list entry, so this opens only if the entry and the
    // stored row both carry the new tag.
    d = openDialog("Index Edit");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->oTagName->getData(), "RENAMED");
    EXPECT_TRUE(d->oDescend->getData());
    ASSERT_TRUE(closeWith(*d, "Cancel"));
    closeAll();
    // FIRST is untouched, and SECOND was changed in place rather than added again: new tag,
    // descending "T", same key and file.
    EXPECT_EQ(indexesOf("S", "ALPHA.DBF"), (Rows{{"ALPHA.CDX", "FIRST", "NAME", "F", "F", ""},
                                                 {"ALPHA.CDX", "RENAMED", "AMOUNT", "T", "F", ""}}));
}

TEST_F(IndexDefTest, EditingAnNtxDefinitionWithATagCannotBeSaved) {
    makeDictionary("DBFNTX", "ALPHA.DBF", {{"ALPHA.NTX", "OLDTAG", "NAME"}});
    openFiles(2);
    // Nothing is marked by the test: the list opens with its entry marked already. The last test
    // of this group has to clear that mark.
    const auto d = openDialog("Index Edit");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->oTagName->isEnabled());
    EXPECT_EQ(d->oTagName->getData(), "OLDTAG");
    // The key is filled in, so it is the leftover tag that holds Save back, and the disabled field
    // gives no way to clear it.
    EXPECT_FALSE(saveEnabled(*d));
    ASSERT_TRUE(closeWith(*d, "Cancel"));
    closeAll();
}

// The dictionary's form tabs through its options as made: For, Unique, Descending, Tag; it has no build bar.
TEST_F(IndexDefTest, TheOptionsTabFromForThroughUniqueAndDescendingToTag) {
    // A CDX dictionary, because the tag is disabled for NTX and Tab could not be expected to end
    // on it.
    makeDictionary("DBFCDX");
    openFiles(2);
    const auto d = openDialog("Index Insert");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->oCreate);
    ASSERT_TRUE(GuiDriver::focus(*d->oForCond));
    std::shared_ptr<xpp::XbpWindow> from = d->oForCond;
    // Tab is sent to the control reached last, and the next press waits until the focus has
    // arrived.
    for (const std::shared_ptr<xpp::XbpWindow>& next :
         std::vector<std::shared_ptr<xpp::XbpWindow>>{d->oUnique, d->oDescend, d->oTagName}) {
        ASSERT_TRUE(GuiDriver::pressKey(*from, xpp::KEY_TAB));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return next->hasInputFocus(); })) << next->setName().str();
        from = next;
    }
    ASSERT_TRUE(closeWith(*d, "Cancel"));
    closeAll();
}

TEST_F(IndexDefTest, TheDialogOpensOnlyOnAMarkedFileAndAFoundDefinition) {
    makeDictionary("DBFCDX", "ALPHA.DBF", {{"ALPHA.CDX", "FIRST", "NAME"}});
    openFiles(2);
    // No definition marked: Edit opens nothing.
    ASSERT_TRUE(inEditor([&] { indexList->setData({}); }));
    press("Index Edit", {});
    // An empty step gives a dialog the chance to appear, so that its absence means something.
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Create Index"));
    // No file marked: neither button opens anything.
    ASSERT_TRUE(inEditor([&] { fileList->setData({}); }));
    for (const char* button : {"Index Insert", "Index Edit"}) {
        press(button, {});
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_FALSE(GuiDriver::dialogTitled("Create Index")) << button;
    }
    closeAll();
    EXPECT_EQ(diskOf("Indexes", "S").size(), 1u);
}

}  // namespace

namespace {

// Presses the dialog's Create with a refusal expected: its one box says `why`, the dialog stays.
void ExpectRefused(zy::dict::IndexDefDialog& d, const std::string& why, const std::function<bool()>& idle) {
    // Old boxes are cleared so that the count of one below means the box of this click. The
    // asserts leave only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*d.oPBCreate));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, why);
    EXPECT_TRUE(GuiDriver::dialogTitled("Create Index"));
}

}  // namespace

// What the Indexes fields cannot hold whole is refused with its reason, never cut to another name: an NTX
// file name longer than INDEX_NAME; below, a tag longer than a compound index file keeps and a key longer
// than INDEX_KEY. The dialog stays, and a name that fits is then stored as it was given.
TEST_F(IndexDefTest, AnNtxFileNameLongerThanIndexNameHoldsIsRefusedWithItsReason) {
    // Hands the fixture's inEditor to ExpectRefused, which is a free function and cannot call it
    // itself.
    const auto idle = [this] { return inEditor([] {}); };
    {
        makeDictionary("DBFNTX");
        openFiles(2);
        const auto d = openDialog("Index Insert");
        ASSERT_TRUE(d);
        ASSERT_TRUE(type(*d->oIndexKey, "DTOS(DATE())+NAME"));
        // 11 characters and ".NTX" make 15, over the limit of 12; CODEBYDA.NTX below has 8 and 4,
        // exactly the limit, and is stored.
        GuiDriver::answerNextFileDialog({tables + "CODEBYDATEX.NTX"});
        ASSERT_NO_FATAL_FAILURE(ExpectRefused(*d,
                                              "Couldn't save the index definition: CODEBYDATEX.NTX has 15 "
                                              "characters: an index file name in a dictionary has at most 12",
                                              idle));
        GuiDriver::answerNextFileDialog({tables + "CODEBYDA.NTX"});
        ASSERT_TRUE(click(*d, "Create"));
        ASSERT_TRUE(gone(*d));
        closeAll();
        EXPECT_EQ(indexesOf("S", "ALPHA.DBF"),
                  (Rows{{"CODEBYDA.NTX", "", "DTOS(DATE())+NAME", "F", "F", ""}}));
    }
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(IndexDefTest, ATagOrKeyTheDictionaryCannotHoldWholeIsRefusedWithItsReason) {
    makeDictionary("DBFCDX");
    openFiles(2);
    const auto d = openDialog("Index Insert");
    ASSERT_TRUE(d);
    const auto idle = [this] { return inEditor([] {}); };
    ASSERT_TRUE(type(*d->oIndexKey, "NAME"));
    ASSERT_TRUE(type(*d->oTagName, "byCustomerNo"));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(
        *d, "Can't create the order: the tag BYCUSTOMERNO has 12 characters: a tag name has at most 10",
        idle));
    // 4 + 240 + 5 = 249 characters. The blanks keep it a valid expression, so it is the length
    // that is refused and not the evaluation.
    const std::string longKey = "NAME" + std::string(240, ' ') + "+NAME";
    // The tag is made to fit in the same step, leaving the key as the one reason for the next
    // refusal.
    ASSERT_TRUE(inEditor([&] {
        d->oTagName->setData("BYNAME");
        d->oIndexKey->setData(longKey);
    }));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(*d,
                                          "Couldn't save the index definition: the key has 249 characters: a "
                                          "key in a dictionary has at most 240",
                                          idle));
    // After two refusals the same dialog still saves once the key is short enough, and the single
    // stored row shows that neither refusal left anything behind.
    ASSERT_TRUE(inEditor([&] { d->oIndexKey->setData("NAME"); }));
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(gone(*d));
    closeAll();
    EXPECT_EQ(indexesOf("S", "ALPHA.DBF"), (Rows{{"ALPHA.CDX", "BYNAME", "NAME", "F", "F", ""}}));
}
