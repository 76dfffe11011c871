// "Apply" of a dictionary whose index definition fails on a later record, driven as a user: the definition
// is typed into "Create Index" (its test runs on the current record only, where the key works), a field is
// added and a new file defined, then "Apply" over the folder. The run stops with the table, key and record
// named; every table of the run is as it was, nothing is left behind, the program goes on, and the next
// Apply meets no leftovers. Once the definition is gone, Apply rebuilds the table keeping every file's own
// name and letter case.
#include <filesystem>

#include "platform/macro/compile.h"
#include "support/file_size_limit.h"
#include "tests/app/tableeditor/dictionary/dictionary_user_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {

// Each order of the open table: its name, then one line per key in the order's sequence, the key's value
// and the record it belongs to, deleted records included.
std::vector<std::vector<std::string>> KeysOfEveryOrder() {
    const xpp::Value deleted = xpp::set(xpp::SET_DELETED);
    xpp::set(xpp::SET_DELETED, xpp::Value("OFF"));
    std::vector<std::vector<std::string>> orders;
    for (int n = 1; n <= xpp::ordCount(); ++n) {
        xpp::ordSetFocus(n);
        std::vector<std::string> keys = {xpp::ordName(n) + " " + xpp::ordKey(n) + " FOR " + xpp::ordFor(n)};
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
            keys.push_back(seenText(xpp::evalMacro(xpp::ordKey(n))) + " #" + std::to_string(xpp::recNo()));
        orders.push_back(std::move(keys));
    }
    xpp::set(xpp::SET_DELETED, deleted);
    return orders;
}

std::vector<std::vector<std::string>> OrdersOf(const std::string& file) {
    EXPECT_TRUE(xpp::dbUseArea(true, "FOXCDX", file, "ORDERS", true, true)) << file;
    auto orders = KeysOfEveryOrder();
    xpp::dbCloseArea();
    return orders;
}

std::vector<std::string> NamesOf(const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

class ApplyStopTest : public DictionaryUserTest {
  protected:
    // The reference FoxPro table as people.dbf with people.fpt and people.cdx, names in lower case.
    std::string copyPeople() {
        for (const char* ext : {"fpt", "cdx", "dbf"})
            std::filesystem::copy_file(fixturePath(std::string("cdxpeople.") + ext),
                                       tables + "people." + ext);
        return tables + "people.dbf";
    }
    // Starts Apply over the tables folder and waits for its stop: the boxes then shown are the two
    // questions and the one note, which is answered with OK. The window has gone without waiting for Close.
    std::string applyAndStop() {
        const std::size_t shown = GuiDriver::messageBoxes().size();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_TRUE(mark(*named<xpp::XbpListBox>(*main, "Dictionaries"), 2));
        EXPECT_TRUE(click(*main, "Apply"));
        PickFolder(tablesDir.path().string(), [this] { return inEditor([] {}); });
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() == shown + 3; }))
            << boxTexts().back();
        EXPECT_TRUE(inEditor([] {}));  // the program runs on and takes work again
        EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
        return GuiDriver::messageBoxes().size() == shown + 3 ? boxTexts().back() : std::string();
    }
};

TEST_F(ApplyStopTest, KeyThatChangesItsTypeOnALaterRecordStopsTheRunAndEveryTableIsAsItWas) {
    const std::string people = copyPeople();
    const auto records = readRecords(people, "FOXCDX");
    const auto orders = OrdersOf(people);
    ASSERT_EQ(records.size(), 3000u);
    ASSERT_EQ(orders.size(), 5u);
    makeScanDictionary("FOXCDX", tables);
    openFiles(2);
    ASSERT_NO_FATAL_FAILURE(scanTheFolder({"people.dbf  "}));
    ASSERT_TRUE(mark(*fileList, 1));
    ASSERT_NO_FATAL_FAILURE(addField(7, {"extra", "c", "5", "0"}));
    // Records 1 to 5 give CODE, a number; record 6 on gives NAME, a text.
    ASSERT_NO_FATAL_FAILURE(addIndexDefinition("IIF(RECNO()>5,NAME,CODE)", "BYMIX", ""));
    // A table the run makes first, before it comes to people.dbf.
    ASSERT_NO_FATAL_FAILURE(addNewFile("alpha.dbf"));
    ASSERT_EQ(listItems(*fileList), (std::vector<std::string>{"ALPHA.DBF   ", "people.dbf  "}));
    ASSERT_TRUE(mark(*fileList, 1));
    ASSERT_NO_FATAL_FAILURE(addField(1, {"code", "c", "4", "0"}));
    ASSERT_TRUE(closeWith(*files, "Close"));
    ASSERT_TRUE(closeWith(*header, "Close"));
    const auto before = zytest::filesOf(tablesDir);
    ASSERT_EQ(NamesOf(before), (std::vector<std::string>{"people.cdx", "people.dbf", "people.fpt"}));

    const std::string stop =
        "people.dbf, order BYMIX: Can't evaluate expression (Key IIF(RECNO()>5,NAME,CODE))"
        " on record 6: Key expression changes its type. The run stopped there. Every "
        "table of this run is as it was.";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);  // the second run meets nothing the first one left
        EXPECT_EQ(applyAndStop(), tables + stop);
        EXPECT_EQ(errors.load(), 0);
        EXPECT_EQ(zytest::changedFiles(before, zytest::filesOf(tablesDir)), std::vector<std::string>{});
    }
    EXPECT_EQ(OrdersOf(people), orders);

    // Without that definition the run goes through: the table keeps its records, memos, deleted marks and
    // orders key by key, and its files keep their names; the new table takes the name the dictionary gives.
    header = openFrom(*main, "Edit", "Dictionaries Info");
    ASSERT_TRUE(header);
    files = openFrom(*header, "Edit Files", "File Details");
    ASSERT_TRUE(files);
    fileList = named<xpp::XbpListBox>(*files, "Files");
    indexList = named<xpp::XbpListBox>(*files, "Indexes");
    ASSERT_TRUE(fileList && indexList && mark(*fileList, 2));
    ASSERT_EQ(indexList->numItems(), 6);
    ASSERT_TRUE(mark(*indexList, 6));
    press("Index Delete", {"Yes"});
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_EQ(indexList->numItems(), 5);
    ASSERT_TRUE(closeWith(*files, "Close"));
    ASSERT_TRUE(closeWith(*header, "Close"));
    ASSERT_NO_FATAL_FAILURE(applyTo(tablesDir.path().string()));
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(NamesOf(zytest::filesOf(tablesDir)),
              (std::vector<std::string>{"ALPHA.DBF", "people.cdx", "people.dbf", "people.fpt"}));
    const auto after = readRecords(people, "FOXCDX");
    ASSERT_EQ(after.size(), records.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        auto was = records[i];
        was.values["EXTRA"] = "";
        ASSERT_EQ(after[i], was) << "record " << i + 1;
    }
    EXPECT_EQ(OrdersOf(people), orders);
    ASSERT_TRUE(closeWith(*main, "Close"));
}

// The same run, without the failing definition, met by a disk that takes no more than half of the table:
// it stops naming the file the system refused and why, every file is as it was, and the program goes on.
TEST_F(ApplyStopTest, AWriteTheSystemRefusesStopsTheRunAndEveryTableIsAsItWas) {
    const std::string people = copyPeople();
    const auto orders = OrdersOf(people);
    makeScanDictionary("FOXCDX", tables);
    openFiles(2);
    ASSERT_NO_FATAL_FAILURE(scanTheFolder({"people.dbf  "}));
    ASSERT_TRUE(mark(*fileList, 1));
    ASSERT_NO_FATAL_FAILURE(addField(7, {"extra", "c", "5", "0"}));
    ASSERT_TRUE(closeWith(*files, "Close"));
    ASSERT_TRUE(closeWith(*header, "Close"));
    const auto before = zytest::filesOf(tablesDir);
    std::string stop;
    {
        zytest::FileSizeLimit full(std::filesystem::file_size(people) / 2);
        stop = applyAndStop();
    }
    // The rebuilt table's memo file is the first to grow past the limit.
    EXPECT_EQ(stop, tables + "people.dbf: Can't write " + tables + "people~.fpt: File too large. The run " +
                        "stopped there. Every table of this run is as it was.");
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(zytest::changedFiles(before, zytest::filesOf(tablesDir)), std::vector<std::string>{});
    EXPECT_EQ(OrdersOf(people), orders);
    ASSERT_TRUE(closeWith(*main, "Close"));
}

}  // namespace
