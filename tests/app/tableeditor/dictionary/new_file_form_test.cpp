// "Add New File" of the files window's file list: names stored in upper case, the refusals, and the ways
// out that store nothing.
#include "app/tableeditor/dictionary/new_file_form.h"
#include "app/getfields/xbp_get.h"
#include "platform/gui/keys.h"
#include "tests/app/tableeditor/dictionary/scan_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {

using Names = std::vector<std::string>;

class NewFileTest : public DictionaryScanTest {
  protected:
    void SetUp() override {
        DictionaryScanTest::SetUp();
        CreateDictionaryTables(folder);
        AddDictRows(folder, "Dictionary",
                    {{C("A"), C("Other"), C("/elsewhere/"), C("DBFCDX"), N(1)},
                     {C("S"), C("New"), xpp::Value(tables), C("DBFCDX"), N(1)}});
        AddDictRows(folder, "Files", {{C("A"), C("ZED.DBF")}, {C("S"), C("CUSTOMER.DBF")}});
        AddDictRows(folder, "Structure", {{C("S"), C("CUSTOMER.DBF"), C("NAME"), C("C"), N(20), N(0)}});
    }
    std::shared_ptr<xpp::XbpDialog> openForm() {
        press("File Insert", {});
        auto d = waitDialog("Add New File");
        if (d) {
            EXPECT_TRUE(inEditor([] {}));
        }
        return d;
    }
    // Types `name` into the form's field (emptied first, as a user does with Home and Ctrl+Y) and presses
    // Save, answering a refusal's box with OK; a refusal must say `why`.
    void typeAndSave(xpp::XbpDialog& d, const std::string& name, bool refused, const std::string& why = {}) {
        const auto field = named<zy::XbpGet>(d, "Filename");
        ASSERT_TRUE(field);
        ASSERT_TRUE(GuiDriver::pressKey(*field, xpp::KEY_HOME) && GuiDriver::pressKey(*field, kCtrlY));
        ASSERT_TRUE(GuiDriver::typeText(*field, name) && inEditor([] {}));
        GuiDriver::clearMessageBoxes();
        if (refused) GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(d, "Save"));
        if (refused) {
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
            ASSERT_TRUE(inEditor([] {}));
            EXPECT_EQ(boxTexts(), (Names{"Couldn't save file name: " + why}));
            EXPECT_EQ(GuiDriver::messageBoxes()[0].title, "Error!");
            EXPECT_TRUE(GuiDriver::dialogTitled("Add New File"));
            EXPECT_EQ(xpp::rtrim(field->getData()), xpp::upper(name));  // the name as typed
        } else {
            ASSERT_TRUE(gone(d)) << ::testing::PrintToString(boxTexts()) << " typed: " << field->getData();
        }
    }
    static constexpr int kCtrlY = 25;
};

TEST_F(NewFileTest, TheNameIsStoredInUpperCaseAndCounted) {
    openFiles(2);
    const auto d = openForm();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{476, 146}));
    xpp::test::expectScreenshotShows(*d, "dictionary_new_file.png");
    typeAndSave(*d, "orders.dbf", false);
    // The list is refilled with its first file marked, and the browse and index list follow it.
    EXPECT_EQ(listItems(*fileList), (Names{"CUSTOMER.DBF", "ORDERS.DBF  "}));
    EXPECT_EQ(fileList->getData(), (std::vector<int>{1}));
    EXPECT_EQ(xpp::rtrim(structure->rowTexts(1)[0]), "NAME");
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"CUSTOMER.DBF", "ORDERS.DBF"}));
    EXPECT_EQ(fileCount("S"), "2");
    EXPECT_EQ(fileCount("A"), "1");
    EXPECT_TRUE(fieldsOf("S", "ORDERS.DBF").empty());
    EXPECT_TRUE(indexesOf("S", "ORDERS.DBF").empty());
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(NewFileTest, RefusedNamesKeepTheFormWhichThenSavesAGoodName) {
    openFiles(2);
    const auto d = openForm();
    ASSERT_TRUE(d);
    // Empty; the stored name; a name with which the stored one begins; no extension; a folder part; a way
    // up; no text after the dot; longer than FILE_NAME holds: each refused in the same form with its reason,
    // and the form keeps taking what is typed.
    const std::string plain = " is no plain file name: it may hold no \"/\", \"\\\" or \"..\"";
    const std::string noExt = " has no extension: a file name needs one, such as CUST.DBF";
    const struct {
        const char* name;
        std::string why;
    } cases[] = {
        {"", "a file name is needed, such as CUST.DBF"},
        {"CUSTOMER.DBF", "the dictionary holds CUSTOMER.DBF already"},
        {"CUSTOMER.D", "the dictionary holds CUSTOMER.DBF already"},
        {"NOEXT", "NOEXT" + noExt},
        {"SUB/X.DBF", "SUB/X.DBF" + plain},
        {"../X.DBF", "../X.DBF" + plain},
        {"..", ".." + plain},
        {"X.", "X." + noExt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeAndSave(*d, c.name, true, c.why);
        EXPECT_EQ(listItems(*fileList), (Names{"CUSTOMER.DBF"}));
    }
    // The field takes as many characters as FILE_NAME holds, no more: what it shows is what Save gets.
    const auto field = named<zy::XbpGet>(*d, "Filename");
    ASSERT_TRUE(field && GuiDriver::pressKey(*field, xpp::KEY_HOME) && GuiDriver::pressKey(*field, kCtrlY));
    ASSERT_TRUE(GuiDriver::typeText(*field, "codebydatex.dbf") && inEditor([] {}));
    EXPECT_EQ(field->getData(), "CODEBYDATEX.");
    typeAndSave(*d, "codebydatex.", true, "CODEBYDATEX." + noExt);
    // A longer name that begins with a stored one is another file.
    typeAndSave(*d, "CUSTOMERS.DB", false);
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"CUSTOMER.DBF", "CUSTOMERS.DB"}));
    EXPECT_EQ(fileCount("S"), "2");
}

// After a refusal's box the field edits as before: End goes past the name, Backspace takes its last
// character, and what is typed goes on from there.
TEST_F(NewFileTest, AfterARefusalEndBackspaceAndTypingEditTheName) {
    openFiles(2);
    const auto d = openForm();
    ASSERT_TRUE(d);
    typeAndSave(*d, "ORDERS", true, "ORDERS has no extension: a file name needs one, such as CUST.DBF");
    // The keys go where the focus is, as a user's do.
    const auto field = named<zy::XbpGet>(*d, "Filename");
    ASSERT_TRUE(field);
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_END));
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_BS));
    ASSERT_TRUE(GuiDriver::typeText("x.dbf") && inEditor([] {}));
    EXPECT_EQ(xpp::rtrim(field->editBuffer()), "ORDERX.DBF");
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(click(*d, "Save"));
    ASSERT_TRUE(gone(*d)) << ::testing::PrintToString(boxTexts());
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"CUSTOMER.DBF", "ORDERX.DBF"}));
}

TEST_F(NewFileTest, CancelEscAndTheCloseBoxStoreNothing) {
    openFiles(2);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        const auto d = openForm();
        ASSERT_TRUE(d);
        const auto field = named<zy::XbpGet>(*d, "Filename");
        ASSERT_TRUE(field && GuiDriver::typeText(*field, "NEW.DBF") && inEditor([] {}));
        if (way == 0) {
            ASSERT_TRUE(click(*d, "Cancel"));
        } else if (way == 1) {
            ASSERT_TRUE(GuiDriver::pressKey(*d, xpp::KEY_ESC));
        } else {
            ASSERT_TRUE(GuiDriver::closeWindow(*d));
        }
        ASSERT_TRUE(gone(*d));
    }
    EXPECT_EQ(listItems(*fileList), (Names{"CUSTOMER.DBF"}));
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"CUSTOMER.DBF"}));
    EXPECT_EQ(fileCount("S"), "1");
}

TEST(NewFileNames, APlainFileNameWithAnExtension) {
    for (const char* ok : {"A.DBF", "CUSTOMER.DBF", "X.Y.Z", "A-B_C.CSV"})
        EXPECT_TRUE(zy::dict::IsNewFileName(ok)) << ok;
    for (const char* bad :
         {"", ".", "..", "A", "A.", ".DBF", "../A.DBF", "D/A.DBF", "D\\A.DBF", "A..DBF/", "CUSTOMERS.DBF"})
        EXPECT_FALSE(zy::dict::IsNewFileName(bad)) << bad;
}

}  // namespace
