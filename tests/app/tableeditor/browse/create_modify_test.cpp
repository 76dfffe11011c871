// "Create" and "Modify" in the structure dialog of a running editor: what they write, replace and leave.
#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

#include "app/tableeditor/browse/edit_browse.h"
#include "platform/dbe/vfp_values.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"
#include "support/child_locks.h"
#include "support/counted_breaks.h"
#include "support/file_size_limit.h"
#include "support/fixture_files.h"
#include "support/other_reader.h"
#include "tests/app/tableeditor/browse/structure_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;
using zytest::Bytes;
using zytest::Entries;
using zytest::StruRow;

namespace {

class CreateModifyTest : public zytest::StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        GuiDriver::clearMessageBoxes();
        // The program's handler as a user's "Cancel" answers it: the error is counted and breaks off.
        xpp::setDefaultErrorBlock(
            zytest::countingBreak(errors, [this](const xpp::ErrorRef& e) { lastError = e->genCode; }));
    }
    void TearDown() override {
        StructureTest::TearDown();
        xpp::setDefaultErrorBlock(Value());
    }
    // CUST.DBF in `dir`: ID C 5, NAME C 10, PRICE N 8 2, NOTE M; four records, the second deleted; the order
    // `key` in CUST.NTX.
    std::string makeCust(const std::string& dir, const std::string& key = "NAME") {
        const std::string file = dir + "/CUST.DBF";
        zytest::makeTable(
            file, {{"ID", "C", 5, 0}, {"NAME", "C", 10, 0}, {"PRICE", "N", 8, 2}, {"NOTE", "M", 10, 0}},
            {{Value("1"), Value("Smith"), Value(12.5), Value(std::string(3000, 'a'))},
             {Value("2"), Value("Adams"), Value(99999.99), Value("second\r\nline")},
             {Value("3"), Value("Jones"), Value(0.01), Value("")},
             {Value("4"), Value("Brown"), Value(-5.25), Value("fourth")}});
        xpp::dbUseArea(true, "DBFNTX", file, "MKCUST", false, false);
        xpp::dbGoto(2);
        xpp::dbDelete();
        xpp::ordCreate(dir + "/CUST.NTX", "", key);
        xpp::dbCloseArea();
        return file;
    }
    std::map<std::string, std::string> snapshot(const std::string& dir) {
        std::map<std::string, std::string> files;
        for (const auto& name : Entries(dir)) files[name] = Bytes(dir + "/" + name);
        return files;
    }
    // The rows of the new CUST: PRICE widened to N 10 2, QTY N 5 added.
    static std::vector<StruRow> newCustRows() {
        return {{"ID", "C", 5, 0},
                {"NAME", "C", 10, 0},
                {"PRICE", "N", 10, 2},
                {"NOTE", "M", 10, 0},
                {"QTY", "N", 5, 0}};
    }
    // Modify Table Structure opened on the table, its rows changed by `change`, the change confirmed and the
    // window closed; no error on the way.
    void ModifyWith(const std::function<void(std::vector<StruRow>&)>& change) {
        auto d = openStructure(false);
        ASSERT_TRUE(d);
        std::vector<StruRow> wanted = rows();
        change(wanted);
        setRows(wanted);
        GuiDriver::answerNextMessageBox("Yes");
        ASSERT_TRUE(click(*d, "Modify"));
        EXPECT_EQ(boxes(), std::vector<std::string>{"Modify structure?"});
        EXPECT_EQ(errors.load(), 0);
        ASSERT_TRUE(click(*d, "Close"));
        ASSERT_TRUE(xpp::test::waitEnded(*d));
    }
    std::atomic<int> errors{0};
    std::atomic<int> lastError{0};
};

TEST_F(CreateModifyTest, CreateWritesExactlyTheRowsAndNoAsksForAnotherName) {
    start(makeNames("T.DBF", {"A"}));
    auto d = openStructure(true);
    ASSERT_TRUE(d);
    setRows({{"CODE", "C", 4, 0},
             {"AMT", "N", 10, 2},
             {"WHEN", "D", 8, 0},
             {"OK", "L", 1, 0},
             {"NOTE", "M", 10, 0}});
    makeNames("OLD.DBF", {"x"});
    // Onto OLD.DBF: No brings the save dialog back, and NEW.DBF is taken at once.
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({data.file("OLD.DBF")});
    GuiDriver::answerNextMessageBox("No");
    GuiDriver::answerNextFileDialog({data.file("NEW.DBF")});
    GuiDriver::answerNextMessageBox("OK");
    const auto old = Bytes(data.file("OLD.DBF"));
    ASSERT_TRUE(click(*d, "Create"));
    const auto seen = GuiDriver::messageBoxes();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "Create new table?");
    EXPECT_EQ(seen[0].title, "Create");
    EXPECT_EQ(seen[1].text, "File already exists, overwrite?");
    EXPECT_EQ(seen[1].title, "Overwrite");
    EXPECT_EQ(seen[2].text, "File created successfully");
    EXPECT_EQ(seen[2].title, "Create");
    EXPECT_EQ(seen[2].icon, 1) << "a success shows the information icon";
    const auto dialogs = GuiDriver::fileDialogs();
    ASSERT_GE(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs.back().save);
    EXPECT_EQ(Bytes(data.file("OLD.DBF")), old);
    EXPECT_EQ(errors.load(), 0);

    zytest::AreasClosed closed;
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", data.file("NEW.DBF"), "NEWT", true, true));
    EXPECT_EQ(xpp::lastRec(), 0u);
    const Value s = xpp::dbStruct();
    std::vector<StruRow> fields;
    for (const auto& r : *s.arr())
        fields.push_back(
            {(*r.arr())[0].str(), (*r.arr())[1].str(), int((*r.arr())[2].num()), int((*r.arr())[3].num())});
    EXPECT_EQ(fields, (std::vector<StruRow>{{"CODE", "C", 4, 0},
                                            {"AMT", "N", 10, 2},
                                            {"WHEN", "D", 8, 0},
                                            {"OK", "L", 1, 0},
                                            {"NOTE", "M", 10, 0}}));
    EXPECT_TRUE(GuiDriver::dialogTitled("Create New Table"));  // the dialog stays
    ASSERT_TRUE(click(*d, "Close"));
}

// The rows reach the engine as the structure array a program would hand it: the table the dialog writes is
// the one dbCreate writes from that array, byte for byte.
TEST_F(CreateModifyTest, CreateWritesTheTableDbCreateWritesFromTheSameArray) {
    start(makeNames("T.DBF", {"A"}));
    auto d = openStructure(true);
    ASSERT_TRUE(d);
    const std::vector<StruRow> rows{{"CODE      ", "C", 4, 0}, {"AMT", "N", 10, 2},  {"WHEN", "D", 8, 0},
                                    {"OK", "L", 1, 0},         {"NOTE", "M", 10, 0}, {"N_2", "N", 5, 0}};
    setRows(rows);
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({data.file("NEW.DBF")});
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
    ASSERT_TRUE(inEditor([&] {
        xpp::Array structure;
        for (const auto& r : rows)
            structure.push_back(
                Value::array({Value(xpp::rtrim(r.name)), Value(r.type), Value(r.len), Value(r.dec)}));
        xpp::dbCreate(data.file("REF.DBF"), Value::array(std::move(structure)));
    }));
    EXPECT_EQ(Bytes(data.file("NEW.DBF")), Bytes(data.file("REF.DBF")));
    EXPECT_EQ(Bytes(data.file("NEW.DBT")), Bytes(data.file("REF.DBT")));
    EXPECT_EQ(errors.load(), 0);
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(CreateModifyTest, ReplacingCustLeavesNoStaleIndexAndACustOpenElsewhereIsNotTouched) {
    std::filesystem::create_directory(data.path() / "other");
    const std::string cust = makeCust(data.path().string() + "/other");
    start(makeNames("T.DBF", {"A"}));
    auto d = openStructure(true);
    ASSERT_TRUE(d);
    setRows({{"CODE", "C", 4, 0}, {"NOTE", "M", 10, 0}});
    {
        // Another program has CUST open: the engine refuses, the user is told, no file changes.
        zytest::ChildFlock other(cust, false);
        ASSERT_TRUE(other.held());
        const auto before = snapshot(data.path().string() + "/other");
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({cust});
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Create"));
        EXPECT_EQ(errors.load(), 0);
        EXPECT_EQ(snapshot(data.path().string() + "/other"), before);
        ASSERT_EQ(GuiDriver::messageBoxes().size(), 3u);
        EXPECT_EQ(GuiDriver::messageBoxes()[2].text.rfind("Can't create " + cust + ": ", 0), 0u)
            << GuiDriver::messageBoxes()[2].text;
    }
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({cust});
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 3u);
    EXPECT_EQ(GuiDriver::messageBoxes()[2].text, "File created successfully");
    // The old memo was replaced with the table, and the old index is gone.
    EXPECT_EQ(Entries(data.path() / "other"), (std::vector<std::string>{"CUST.DBF", "CUST.DBT"}));
    EXPECT_LT(Bytes(data.file("other/CUST.DBT")).size(), 3000u);
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(CreateModifyTest, ModifyKeepsEveryRecordMemoAndDeletionAndRebuildsTheIndex) {
    const std::string cust = makeCust(data.path().string());
    start(cust, [] { xpp::set(xpp::SET_DELETED, Value("ON")); });
    int area = 0;
    ASSERT_TRUE(inEditor([&] {
        area = window->area;
        browse->cargo = Value::array({Value(2)});  // a record deleted while hidden
    }));
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows({{"ID", "C", 5, 0},
             {"NAME", "C", 10, 0},
             {"PRICE", "N", 10, 2},
             {"NOTE", "M", 10, 0},
             {"QTY", "N", 5, 0}});
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Modify"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Modify structure?"});
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(Entries(data.path()), (std::vector<std::string>{"CUST.DBF", "CUST.DBT", "CUST.NTX"}));

    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), area);
        EXPECT_EQ(window->area, area);
        EXPECT_EQ(xpp::alias(), "CUST");
        EXPECT_EQ(xpp::dbInfo(5).log(), true);
        EXPECT_EQ(xpp::lastRec(), 4u);
        EXPECT_EQ(xpp::fCount(), 5);
        EXPECT_EQ(xpp::fieldName(5), "QTY");
        xpp::set(xpp::SET_DELETED, Value("OFF"));
        const char* names[] = {"Smith", "Adams", "Jones", "Brown"};
        const double prices[] = {12.5, 99999.99, 0.01, -5.25};
        const std::string memos[] = {std::string(3000, 'a'), "second\r\nline", "", "fourth"};
        for (std::uint32_t r = 1; r <= 4; ++r) {
            SCOPED_TRACE(r);
            xpp::dbGoto(r);
            EXPECT_EQ(xpp::fieldGet(1).str(), std::to_string(r) + "    ");
            EXPECT_EQ(xpp::fieldGet(3).num(), prices[r - 1]);
            EXPECT_EQ(xpp::fieldGet(4).str(), memos[r - 1]);
            EXPECT_EQ(xpp::fieldGet(5).num(), 0);
            EXPECT_EQ(xpp::deleted(), r == 2);
            // The order is consistent with the records.
            EXPECT_TRUE(xpp::dbSeek(Value(std::string(names[r - 1]))));
            EXPECT_EQ(xpp::recNo(), r);
        }
        EXPECT_EQ(xpp::ordCount(), 1);
        EXPECT_EQ(xpp::ordKeyCount(), 4u);
        xpp::set(xpp::SET_DELETED, Value("ON"));
        // The window follows the table again and its browse shows the new columns; its stack is empty.
        bool client = false;
        const Value clients = xpp::dbClientList();
        for (const auto& c : *clients.arr()) client = client || c.as<zy::XbpBrowseDialog>() == window;
        EXPECT_TRUE(client);
        EXPECT_EQ(browse->colCount(), 6);
        EXPECT_EQ(browse->getColumn(6)->cargo.str(), "QTY");
        EXPECT_TRUE(browse->cargo.isArray() && browse->cargo.arr()->empty());
    }));
    ASSERT_TRUE(GuiDriver::screenshot(*d, GuiDriver::screenshotPath("structure_modified.png")));
    ASSERT_TRUE(click(*d, "Close"));
}

// A memo file spelled otherwise than its table keeps its own name through Modify: another program looks for
// the name it had.
TEST_F(CreateModifyTest, ModifyKeepsTheMemoFilesOwnLetterCase) {
    const std::string cust = makeCust(data.path().string());
    std::filesystem::rename(data.file("CUST.DBT"), data.file("cust.dbt"));
    start(cust, {});
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows({{"ID", "C", 5, 0}, {"NAME", "C", 10, 0}, {"PRICE", "N", 10, 2}, {"NOTE", "M", 10, 0}});
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Modify"));
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(Entries(data.path()), (std::vector<std::string>{"CUST.DBF", "CUST.NTX", "cust.dbt"}));
    ASSERT_TRUE(inEditor([&] {
        xpp::dbGoto(2);
        EXPECT_EQ(xpp::fieldGet(4).str(), "second\r\nline");
    }));
    ASSERT_TRUE(click(*d, "Close"));
}

// Names are case-sensitive: People.dbf is a new table beside people.dbf, which is never touched.
TEST_F(CreateModifyTest, ATableNamedLikeAnotherButForLetterCaseIsCreatedBesideIt) {
    std::filesystem::create_directory(data.path() / "other");
    const std::string dir = data.path().string() + "/other";
    makeCust(dir);
    for (const char* ext : {"DBF", "DBT", "NTX"})
        std::filesystem::rename(dir + "/CUST." + ext, dir + "/people." + xpp::lower(ext));
    const auto before = snapshot(dir);
    start(makeNames("T.DBF", {"A"}));
    auto d = openStructure(true);
    ASSERT_TRUE(d);
    setRows({{"CODE", "C", 4, 0}, {"NOTE", "M", 10, 0}});
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({dir + "/People.dbf"});
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Create"));
    const auto seen = GuiDriver::messageBoxes();
    ASSERT_EQ(seen.size(), 2u) << "no question to overwrite: " << seen[1].text;
    EXPECT_EQ(seen[1].text, "File created successfully");
    EXPECT_EQ(errors.load(), 0);
    auto after = snapshot(dir);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"People.dbf", "People.dbt", "people.dbf", "people.dbt",
                                                      "people.ntx"}));
    for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
    ASSERT_TRUE(click(*d, "Close"));
    zytest::AreasClosed closed;
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", dir + "/People.dbf", "PEOPLE2", true, true));
    EXPECT_EQ(xpp::lastRec(), 0u);
    EXPECT_EQ(xpp::fCount(), 2);
    EXPECT_EQ(xpp::fieldName(1), "CODE");
    xpp::dbCloseArea();
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", dir + "/people.dbf", "PEOPLE1", true, true));
    EXPECT_EQ(xpp::lastRec(), 4u);
    xpp::dbGoto(1);
    EXPECT_EQ(xpp::fieldGet(4).str(), std::string(3000, 'a'));
}

TEST_F(CreateModifyTest, ACustOpenInAnotherProgramShowsTheDeletionMessageAndStaysByteForByte) {
    const std::string cust = makeCust(data.path().string());
    start(cust);
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows(newCustRows());
    const auto before = snapshot(data.path().string());
    {
        zytest::ChildFlock other(cust, false);
        ASSERT_TRUE(other.held());
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Modify"));
    }
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Modify structure?",
                                                 xpp::resolvePath(cust) + " deletion error 32 occured"}));
    EXPECT_EQ(snapshot(data.path().string()), before);
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::alias(window->area), "CUST");
        EXPECT_EQ(xpp::fCount(), 4);
        EXPECT_EQ(xpp::ordCount(), 1);
    }));
    ASSERT_TRUE(click(*d, "Close"));
}

// In a folder named beyond ASCII a failure names the files as the user reads them, not as raw bytes.
TEST_F(CreateModifyTest, FailuresInAFolderNamedBeyondAsciiNameTheFilesAsTheUserReadsThem) {
    const std::string folder = data.path().string() + "/d\xC3\xAFr \xE2\x82\xAC";  // "dïr €"
    std::filesystem::create_directory(folder);
    const std::string cust = makeCust(folder);
    const std::string shown = data.path().string() + "/d\xEFr \x80/";  // in Windows-1252
    start(cust);
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows(newCustRows());
    const auto before = snapshot(folder);
    enum class Hold { OtherProgram, FullDisk };  // what stands in the way
    const struct {
        Hold hold;
        std::string told;
    } cases[] = {
        {Hold::OtherProgram, shown + "CUST.DBF deletion error 32 occured"},
        {Hold::FullDisk,
         "Couldn't alter structure, original file untouched. Error: (74, Error while writing to a file): "
         "Can't write " +
             shown + "CUST~.DBT: File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        GuiDriver::clearMessageBoxes();
        {
            std::optional<zytest::ChildFlock> other;
            std::optional<zytest::FileSizeLimit> full;
            if (c.hold == Hold::OtherProgram) {
                other.emplace(cust, false);
                ASSERT_TRUE(other->held());
            } else {
                full.emplace(2048);
            }
            GuiDriver::answerNextMessageBox("Yes");
            GuiDriver::answerNextMessageBox("OK");
            ASSERT_TRUE(click(*d, "Modify"));
        }
        EXPECT_EQ(boxes(), (std::vector<std::string>{"Modify structure?", c.told}));
        EXPECT_EQ(snapshot(folder), before);
    }
    EXPECT_EQ(errors.load(), 0);
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(CreateModifyTest, UnderADottedFolderNothingIsWrittenOutsideIt) {
    std::filesystem::create_directory(data.path() / "x.y");
    const std::string cust = makeCust((data.path() / "x.y").string());
    start(cust);
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows(newCustRows());
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Modify"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Modify structure?"});
    EXPECT_EQ(Entries(data.path()), std::vector<std::string>{"x.y"});
    EXPECT_EQ(Entries(data.path() / "x.y"), (std::vector<std::string>{"CUST.DBF", "CUST.DBT", "CUST.NTX"}));
    ASSERT_TRUE(inEditor([] { EXPECT_EQ(xpp::fCount(), 5); }));
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(CreateModifyTest, AKeyThatNoLongerFitsPutsTheOriginalsBack) {
    const std::string cust = makeCust(data.path().string(), "PRICE");
    start(cust);
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    // PRICE becomes text: the numeric order on it cannot take its keys any more.
    setRows({{"ID", "C", 5, 0}, {"NAME", "C", 10, 0}, {"PRICE", "C", 10, 0}, {"NOTE", "M", 10, 0}});
    const auto before = snapshot(data.path().string());
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Modify"));
    const auto seen = boxes();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].starts_with("Couldn't alter structure, original file untouched. Error: ("))
        << seen[1];
    EXPECT_EQ(snapshot(data.path().string()), before);
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), window->area);
        EXPECT_EQ(xpp::alias(), "CUST");
        EXPECT_EQ(xpp::fieldGet(2).str(), "Smith     ");
        EXPECT_EQ(browse->colCount(), 5);
    }));
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(CreateModifyTest, AValueThatNoLongerFitsOnALaterRecordIsNamedAndPutsTheOriginalsBack) {
    // PRICE narrowed to N 5 2: 12.50 fits, record 2's 99999.99 does not.
    const std::string cust = makeCust(data.path().string(), "NAME");
    start(cust);
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows({{"ID", "C", 5, 0}, {"NAME", "C", 10, 0}, {"PRICE", "N", 5, 2}, {"NOTE", "M", 10, 0}});
    const auto before = snapshot(data.path().string());
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Modify"));
    const auto seen = boxes();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1],
              "Couldn't alter structure, original file untouched. Error: (63, Length of database field was "
              "exceeded) on record 2, field PRICE");
    EXPECT_EQ(errors.load(), 0);
    EXPECT_TRUE(snapshot(data.path().string()) == before);
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), window->area);
        EXPECT_EQ(xpp::ordCount(), 1);
        xpp::dbGoto(2);
        EXPECT_EQ(xpp::fieldGet(3).num(), 99999.99);
        EXPECT_EQ(xpp::fieldGet(4).str(), "second\r\nline");
    }));
    ASSERT_TRUE(click(*d, "Close"));
}

// The orders are rebuilt one file after the other: when a later one fails, the files rebuilt before it are
// put back as they were, with the table, and every order file is open again.
TEST_F(CreateModifyTest, AFailedModifyPutsBackEveryOrderFileAlreadyRebuilt) {
    const std::string cust = makeCust(data.path().string(), "NAME");
    {
        zytest::AreasClosed closeAll;
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", cust, "MKPRICE", false, false));
        xpp::ordCreate(data.file("PRICE.NTX"), "", "PRICE");
        xpp::dbCloseArea();
    }
    start(cust, [&] { xpp::ordListAdd(data.file("PRICE.NTX")); });
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    // NAME wider (CUST.NTX is rebuilt with the wider key), PRICE text (PRICE.NTX cannot take its keys).
    setRows({{"ID", "C", 5, 0}, {"NAME", "C", 12, 0}, {"PRICE", "C", 10, 0}, {"NOTE", "M", 10, 0}});
    const auto before = snapshot(data.path().string());
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Modify"));
    const auto seen = boxes();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].starts_with("Couldn't alter structure, original file untouched. Error: ("))
        << seen[1];
    EXPECT_EQ(snapshot(data.path().string()), before);
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), window->area);
        ASSERT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordBagName(2), "PRICE.NTX");
        EXPECT_EQ(xpp::ordNumber(), 1);
        EXPECT_TRUE(xpp::dbSeek(Value(std::string("Jones"))));
        EXPECT_EQ(xpp::recNo(), 3u);
    }));
    ASSERT_TRUE(click(*d, "Close"));
}

// A disk that takes no more than 2 KB: the new memo file cannot take the first memo. The message names the
// file and why, every file is as it was, and the table is back in its window with its order.
TEST_F(CreateModifyTest, AWriteTheSystemRefusesPutsTheOriginalsBackAndNamesTheFile) {
    const std::string cust = makeCust(data.path().string(), "NAME");
    start(cust);
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows(newCustRows());
    const auto before = snapshot(data.path().string());
    {
        zytest::FileSizeLimit full(2048);
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Modify"));
    }
    const auto seen = boxes();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1],
              "Couldn't alter structure, original file untouched. Error: (74, Error while writing to a "
              "file): Can't write " +
                  data.file("CUST~.DBT") + ": File too large");
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(snapshot(data.path().string()), before);
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), window->area);
        EXPECT_EQ(xpp::ordCount(), 1);
        EXPECT_EQ(xpp::fCount(), 4);
        xpp::dbGoto(1);
        EXPECT_EQ(xpp::fieldGet(4).str(), std::string(3000, 'a'));
    }));
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(CreateModifyTest, ACreateTheSystemRefusesToWriteIsToldAndTheEditorGoesOn) {
    start(makeNames("T.DBF", {"A"}));
    auto d = openStructure(true);
    ASSERT_TRUE(d);
    setRows({{"CODE", "C", 4, 0}, {"NOTE", "M", 10, 0}});
    {
        zytest::FileSizeLimit full(16);
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({data.file("NEW.DBF")});
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Create"));
    }
    const auto seen = boxes();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].rfind("Can't write " + data.file("NEW."), 0), 0u) << seen[1];
    EXPECT_NE(seen[1].find(": File too large"), std::string::npos) << seen[1];
    EXPECT_EQ(errors.load(), 0);
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(std::filesystem::exists(data.file("NEW.DBF"))) << "no half-made table is left";
    EXPECT_FALSE(std::filesystem::exists(data.file("NEW.DBT")));
    // With room again the same Create writes the table.
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({data.file("NEW.DBF")});
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(inEditor([&] {
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", data.file("NEW.DBF"), "NEWT", false, true));
        EXPECT_EQ(xpp::fCount(), 2);
        xpp::dbCloseArea();
    }));
    EXPECT_EQ(errors.load(), 0);
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(CreateModifyTest, AReadOnlyWindowIsRefusedWithNothingElse) {
    const std::string cust = makeCust(data.path().string());
    start(makeNames("T.DBF", {"A"}));
    ASSERT_TRUE(inEditor([&] {
        window = zy::OpenTableWindow(editor->main, cust, "DBFNTX", false, true);
        ASSERT_TRUE(window);
    }));
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows(newCustRows());
    const auto before = snapshot(data.path().string());
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Modify"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Table opened read only"});
    EXPECT_EQ(snapshot(data.path().string()), before);
    ASSERT_TRUE(click(*d, "Close"));
}

}  // namespace

namespace {

// A 32-byte Visual FoxPro field descriptor: name, type, offset in the record, length, flags.
std::string VfpDescriptor(const std::string& name, char type, std::uint32_t offset, std::uint8_t len,
                          std::uint8_t flags) {
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    for (int i = 0; i < 4; ++i) d[std::size_t(12 + i)] = char((offset >> (8 * i)) & 0xFF);
    d[16] = char(len);
    d[18] = char(flags);
    return d;
}

// A Visual FoxPro varchar or varbinary slot of `len` bytes holding `value`: the value as it is when it fills
// the slot, else left-aligned, padded with `pad`, its length in the last byte.
std::string VarSlot(const std::string& value, std::size_t len, char pad) {
    if (value.size() == len) return value;
    std::string slot = value + std::string(len - 1 - value.size(), pad);
    return slot + char(value.size());
}

}  // namespace

// Modify of a table another program wrote as Visual FoxPro 9 (version 0x32, in-record V and Q fields): the
// new table is Visual FoxPro 9 again, its V and Q fields in the record with their length bits in _NullFlags
// and NICK still NULL-able, so that the other program reads it; every record is carried over.
TEST_F(CreateModifyTest, AVisualFoxPro9TableStaysOneWithItsVarcharAndVarbinaryFieldsInTheRecord) {
    const std::string file = zytest::copyFixture(data, "vfp9memo.dbf");
    zytest::copyFixture(data, "vfp9memo.fpt");
    start(file, {}, "FOXCDX");
    std::string nullNick;  // what the NULL NICK of record 2 reads as
    ASSERT_TRUE(inEditor([&] {
        xpp::dbGoto(2);
        nullNick = xpp::fieldGet(4).str();
        xpp::dbGoTop();
    }));
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    EXPECT_EQ(rows(), (std::vector<StruRow>{{"ID        ", "I", 4, 0},
                                            {"NAME      ", "V", 10, 0},
                                            {"CODE      ", "Q", 6, 0},
                                            {"NICK      ", "V", 8, 0},
                                            {"NOTE      ", "M", 4, 0}}));
    // NAME widened, QTY added.
    setRows({{"ID", "I", 4, 0},
             {"NAME", "V", 12, 0},
             {"CODE", "Q", 6, 0},
             {"NICK", "V", 8, 0},
             {"NOTE", "M", 4, 0},
             {"QTY", "N", 5, 0}});
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Modify"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Modify structure?"});
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(Entries(data.path()), (std::vector<std::string>{"vfp9memo.dbf", "vfp9memo.fpt"}));
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));

    // The header, byte by byte: 0x32, three records, six fields and _NullFlags (bits NAME length 0, CODE
    // length 1, NICK NULL 2, NICK length 3), the memo flag, the code page kept, a free table's backlink.
    const std::string bytes = Bytes(file);
    constexpr std::size_t kHeader = 32 + 32 * 7 + 1 + 263, kRecord = 41;
    ASSERT_EQ(bytes.size(), kHeader + 3 * kRecord + 1);
    EXPECT_EQ(std::uint8_t(bytes[0]), 0x32);
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8, int(kHeader));
    EXPECT_EQ(std::uint8_t(bytes[10]) | std::uint8_t(bytes[11]) << 8, int(kRecord));
    EXPECT_EQ(std::uint8_t(bytes[28]), 0x02);
    EXPECT_EQ(std::uint8_t(bytes[29]), 0x03);
    const std::string descriptors[] = {VfpDescriptor("ID", 'I', 1, 4, 0),
                                       VfpDescriptor("NAME", 'V', 5, 12, 0),
                                       VfpDescriptor("CODE", 'Q', 17, 6, 0x04),
                                       VfpDescriptor("NICK", 'V', 23, 8, 0x02),
                                       VfpDescriptor("NOTE", 'M', 31, 4, 0),
                                       VfpDescriptor("QTY", 'N', 35, 5, 0),
                                       VfpDescriptor("_NullFlags", '0', 40, 1, 0x05)};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(bytes.substr(32 + 32 * i, 32), descriptors[i]) << "descriptor " << i + 1;
    EXPECT_EQ(bytes[32 + 32 * 7], '\x0D');
    EXPECT_EQ(bytes.substr(32 + 32 * 7 + 1, 263), std::string(263, '\0'));

    // The records, byte by byte but for the memo references, which are read through the table below.
    const struct {
        std::string id, name, code, nick;
        std::uint8_t flags;
    } records[] = {
        {std::string("\x01\0\0\0", 4), "Ann", std::string("\x01\x02", 2), "Bo", 0x0B},
        {std::string("\x02\0\0\0", 4), "Bartholomw", std::string("\0\x01\x02\x03\x04\x05", 6), nullNick, 0},
        {std::string("\x03\0\0\0", 4), "", "", "Chris", 0x0B}};
    for (std::size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r + 1);
        const std::string rec = bytes.substr(kHeader + r * kRecord, kRecord);
        const auto& want = records[r];
        EXPECT_EQ(rec[0], ' ');
        EXPECT_EQ(rec.substr(1, 4), want.id);
        EXPECT_EQ(rec.substr(5, 12), VarSlot(want.name, 12, ' '));
        EXPECT_EQ(rec.substr(17, 6), VarSlot(want.code, 6, '\0'));
        EXPECT_EQ(rec.substr(35, 5), "     ");
        if (r == 1) {
            // NAME is shorter than its slot, CODE fills its own; NICK is still NULL, its bytes what it
            // read as.
            EXPECT_EQ(std::uint8_t(rec[40]) & 0x07, 0x05);
            EXPECT_EQ(rec.substr(23, 8), VarSlot(nullNick, 8, ' '));
            EXPECT_EQ(rec.substr(31, 4), std::string(4, '\0')) << "an empty memo has no block";
        } else {
            EXPECT_EQ(rec.substr(23, 8), VarSlot(want.nick, 8, ' '));
            EXPECT_EQ(std::uint8_t(rec[40]), want.flags);
        }
    }
    EXPECT_EQ(bytes.back(), '\x1A');

    // The table as any reader of the layout sees it, memos included.
    ASSERT_TRUE(inEditor([&] {
        const char* notes[] = {"memo one", "", "memo three"};
        for (std::uint32_t r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            xpp::dbGoto(r);
            EXPECT_EQ(xpp::fieldGet(5).str(), notes[r - 1]);
            EXPECT_EQ(xpp::fieldGet(6).num(), 0);
        }
    }));
}

// A memo the table holds damaged stops the copy into the new structure: the user reads where it is, and the
// table and its memo file stay as they were, with nothing beside them.
// tests/fixtures/vfpauto.dbf: ID I autoincrement (flags 0x0C, next 13, step 5), records numbered 1, 3, 8.
TEST_F(CreateModifyTest, ModifyKeepsTheAutoincrementFieldWithItsNextValueAndStepAndAnInsertTakesTheNext) {
    const std::string file = zytest::copyFixture(data, "vfpauto.dbf");
    start(file, {}, "FOXCDX");
    ModifyWith([](std::vector<StruRow>& r) { r.push_back({"QTY", "N", 5, 0}); });
    if (HasFatalFailure()) return;
    // The counter as ID's descriptor holds it: flags, next value (LE32), step.
    const auto counter = [&] {
        const std::string b = Bytes(file);
        return std::vector<int>{std::uint8_t(b[0]), std::uint8_t(b[32 + 18]),
                                std::uint8_t(b[32 + 19]) | std::uint8_t(b[32 + 20]) << 8,
                                std::uint8_t(b[32 + 23])};
    };
    EXPECT_EQ(counter(), (std::vector<int>{0x31, 0x0C, 13, 5}));
    std::vector<double> ids;
    ASSERT_TRUE(inEditor([&] {
        for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
            xpp::dbGoto(r);
            ids.push_back(xpp::fieldGet(1).num());
        }
        xpp::dbGoTop();
    }));
    EXPECT_EQ(ids, (std::vector<double>{1, 3, 8}));

    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('I')));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::lastRec(), 4u);
        xpp::dbGoto(4);
        EXPECT_EQ(xpp::fieldGet(1).num(), 13);
    }));
    EXPECT_EQ(counter(), (std::vector<int>{0x31, 0x0C, 18, 5}));
}

namespace {

// A record of tests/fixtures/vfptypes.dbf as the table reads it: AMT NULL, AMT's value, NICK NULL, NICK's
// value.
struct Seen {
    bool amtNull;
    double amt;
    bool nickNull;
    std::string nick;
    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Seen& s) {
        return os << "{" << s.amtNull << ", " << s.amt << ", " << s.nickNull << ", '" << s.nick << "'}";
    }
};

}  // namespace

// tests/fixtures/vfptypes.dbf: AMT B and NICK C 8 may hold NULL (bits 0 and 1 of _NullFlags, in field order,
// as both Visual FoxPro and python3-dbf number them); record 1's AMT and record 2's NICK are NULL. A field
// keeps its name and so its NULL flag through Modify, and each NULL stays NULL (python3-dbf reads it so);
// the value of every other field goes over.
TEST_F(CreateModifyTest, ModifyKeepsEveryNullOfTheFieldsThatStillMayHoldOne) {
    const std::string file = zytest::copyFixture(data, "vfptypes.dbf");
    zytest::copyFixture(data, "vfptypes.fpt");
    start(file, {}, "FOXCDX");
    // The records as the table reads them; then the _NullFlags byte of each in the file.
    const auto seen = [&] {
        std::vector<Seen> out;
        EXPECT_TRUE(inEditor([&] {
            for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
                xpp::dbGoto(r);
                out.push_back({xpp::fieldIsNull(1), xpp::fieldGet(1).num(), xpp::fieldIsNull(2),
                               xpp::rtrim(xpp::fieldGet(2).str())});
            }
            xpp::dbGoTop();
        }));
        return out;
    };
    const auto nullFlags = [&] {
        const std::string b = Bytes(file);
        const std::size_t header = std::uint8_t(b[8]) | std::uint8_t(b[9]) << 8;
        const std::size_t length = std::uint8_t(b[10]) | std::uint8_t(b[11]) << 8;
        std::vector<int> flags;
        for (std::size_t r = 0; r < 3; ++r) flags.push_back(std::uint8_t(b[header + (r + 1) * length - 1]));
        return flags;
    };

    // NICK widened and a field added.
    ModifyWith([](std::vector<StruRow>& r) {
        ASSERT_GE(r.size(), 8u);
        r[1].len = 10;
        r.push_back({"EXTRA", "N", 5, 0});
    });
    EXPECT_EQ(seen(),
              (std::vector<Seen>{{true, 0, false, "Ann"}, {false, 2.75, true, ""}, {false, 0, false, ""}}));
    EXPECT_EQ(nullFlags(), (std::vector<int>{0x01, 0x02, 0x00}));
    if (const auto other = zytest::OtherReaderRecords(file)) {
        ASSERT_EQ(other->size(), 3u);
        const char* starts[] = {"<null>|Ann|3.14159265358979|-42|", "2.75|<null>|-10000000000.0|",
                                "0.0||0.0|0|"};
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_EQ((*other)[r].rfind(starts[r], 0), 0u)
                << "python3-dbf read record " << r + 1 << " as " << (*other)[r];
    } else {
        std::cerr << "python3-dbf is not installed: the table was read back by this program alone\n";
    }
}

TEST_F(CreateModifyTest, ADamagedMemoIsNamedAndPutsTheOriginalsBack) {
    const std::string file = zytest::copyFixture(data, "memopast.dbf");
    const std::string memo = zytest::copyFixture(data, "memopast.fpt");
    GuiDriver::answerNextMessageBox("OK");  // the browse tells the memo it shows
    start(file, {}, "FOXCDX");
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    ASSERT_TRUE(inEditor([] {}));
    boxes();
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    setRows({{"ID", "C", 6, 0}, {"NOTES", "M", 10, 0}});
    const auto before = snapshot(data.path().string());
    // The question, the message, and the browse of the table back in its window telling the memo it shows.
    for (const char* answer : {"Yes", "OK", "OK"}) GuiDriver::answerNextMessageBox(answer);
    ASSERT_TRUE(click(*d, "Modify"));
    const auto seen = boxes();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1],
              "Couldn't alter structure, original file untouched. Error: (73, Error while reading a "
              "file): The memo in field NOTES of record 3 of " +
                  file + " is damaged: Error while reading a file (memo block past the end of the file) in " +
                  memo);
    EXPECT_EQ(errors.load(), 0);
    EXPECT_TRUE(snapshot(data.path().string()) == before);
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), window->area);
        EXPECT_EQ(xpp::lastRec(), 5u);
        xpp::dbGoto(2);
        EXPECT_EQ(xpp::fieldGet(2).str(), "Memo of record 2");
    }));
    ASSERT_TRUE(click(*d, "Close"));
}
