// The dictionary tables as the test helper makes them: fields, widths and the first order of each.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/common/dbe_sys.h"
#include "app/common/retry_wait.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"

namespace {

// Checks the dictionary tables directly in the test's own thread, with no editor or window. Tables
// are made in a temporary folder and filled through the fixture helpers, then opened again to
// compare their layout, seek in their first order, or walk them under the scopes of a current
// dictionary. The later tests open all four together through OpenDictTables, which the scopes
// depend on. Path joining is tested apart from this fixture, as it needs no table.
class DictionaryTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The comma expression calls dbeSys and then yields true for the variable. Being a static
        // local, it runs at the first SetUp and not again for later tests in the same process.
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
    }
    // The order of these members matters: homeScope is built from the path of home, and C++
    // destroys members in reverse, so the folder is the last to go.
    zytest::TempDir home;
    zytest::HomeScope homeScope{home.path().string()};
    zytest::AreasClosed closed;
};

TEST_F(DictionaryTablesTest, HelperMakesEachTableWithItsFieldsAndOrder) {
    zytest::CreateDictionaryTables(zy::dict::DictFolder());
    for (const auto& t : zy::dict::kDictTables) {
        SCOPED_TRACE(std::string(t.name));
        ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", zy::dict::DictPath(t.name), std::string(t.name), false));
        xpp::ordListAdd(zy::dict::DictPath(t.name));
        const xpp::Value s = xpp::dbStruct();
        // This check must stop the test, because the loop below indexes the structure by the
        // expected count and would run past the end of a shorter one.
        ASSERT_EQ(int(s.arr()->size()), t.fieldCount);
        for (int i = 0; i < t.fieldCount; ++i) {
            // Each row of dbStruct holds name, type and length in its first three places. Decimals
            // are not compared.
            const auto& row = (*s.arr())[i].arr();
            EXPECT_EQ((*row)[0].str(), t.fields[i].name);
            // The expected type is a single character, made into a string of length one for the
            // comparison.
            EXPECT_EQ((*row)[1].str(), std::string(1, t.fields[i].type));
            EXPECT_EQ(int((*row)[2].num()), t.fields[i].len);
        }
        EXPECT_EQ(xpp::ordCount(), 1);
        EXPECT_EQ(xpp::ordKey(1), t.key);
        xpp::dbCloseArea();
    }
}

TEST_F(DictionaryTablesTest, FilesOrderKeepsTheStoredLetterCase) {
    const std::string folder = zy::dict::DictFolder();
    zytest::CreateDictionaryTables(folder, {"Files"});
    zytest::AddDictRows(
        folder, "Files",
        {{xpp::Value("B"), xpp::Value("Customer.dbf")}, {xpp::Value("A"), xpp::Value("ORDERS.DBF")}});
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", folder + "Files", "Files", false));
    xpp::ordListAdd(folder + "Files");
    // Seeking and going to the top below follow this order, not the record order.
    xpp::ordSetFocus(1);
    // The key is the ID filled to ten characters, then the file name, so "B" is followed by nine
    // blanks.
    EXPECT_TRUE(xpp::dbSeek(xpp::Value("B         Customer.dbf")));
    EXPECT_FALSE(xpp::dbSeek(xpp::Value("B         CUSTOMER.DBF")));
    xpp::dbGoTop();
    // A's row was appended second but comes first in the order. The ten characters of its name are
    // filled to the field width of twelve.
    EXPECT_EQ(xpp::fieldGet(2).str(), "ORDERS.DBF  ");
}

// The names of field `field` of the rows of `alias` in scope, walked from the top.
std::vector<std::string> Walk(const std::string& alias, const std::string& field) {
    std::vector<std::string> out;
    xpp::dbSelectArea(alias);
    // The walk follows the area's order and scope and ends past the last row. The area stays
    // selected afterwards, so callers must select again the one they need.
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
        out.push_back(xpp::rtrim(xpp::fieldGet(xpp::fieldPos(field)).str()));
    return out;
}

TEST_F(DictionaryTablesTest, ScopesShowTheCurrentDictionarysFilesAndItsCurrentFilesRows) {
    const std::string folder = zy::dict::DictFolder();
    zytest::CreateDictionaryTables(folder);
    using xpp::Value;
    // Two records share the ID A, numbers 2 and 3, to show that the scopes go by the ID and not by
    // the record.
    zytest::AddDictRows(folder, "Dictionary", {{Value("B")}, {Value("A")}, {Value("A")}});
    zytest::AddDictRows(
        folder, "Files",
        {{Value("B"), Value("ONE.DBF")}, {Value("A"), Value("TWO.DBF")}, {Value("A"), Value("ONE.DBF")}});
    zytest::AddDictRows(folder, "Structure",
                        {{Value("A"), Value("TWO.DBF"), Value("X")},
                         {Value("A"), Value("ONE.DBF"), Value("F2")},
                         {Value("B"), Value("ONE.DBF"), Value("B1")},
                         {Value("A"), Value("ONE.DBF"), Value("F1")}});
    // An empty wait takes the place of the one used between retries. The previous one is kept and
    // put back at the end, since the setting would otherwise outlast this test.
    const auto previousWait = zy::SetRetryWait([] {});
    ASSERT_TRUE(zy::dict::OpenDictTables());
    EXPECT_EQ(xpp::alias(), "DICTIONARY");
    // With this on, rows marked as deleted drop out of the walks, which the checks after
    // DeleteFileRows rely on.
    EXPECT_TRUE(xpp::set(xpp::SET_DELETED).log());
    for (std::uint32_t rec : {2u, 3u}) {
        SCOPED_TRACE(rec);  // either of the two dictionaries with the ID A
        // The scopes are taken from the current Dictionary row, so the area is selected and placed
        // first. The second round needs this because the walks leave Structure selected.
        xpp::dbSelectArea("Dictionary");
        xpp::dbGoto(rec);
        zy::dict::SetDictScopes();
        EXPECT_EQ(xpp::alias(), "INDEXES");
        // Files come in key order, ONE before TWO, though TWO was appended first. B's ONE.DBF is
        // out of scope.
        EXPECT_EQ(Walk("Files", "FILE_NAME"), (std::vector<std::string>{"ONE.DBF", "TWO.DBF"}));
        // ONE.DBF is the first file of A and so the current one. Its fields keep the order in
        // which they were appended, F2 before F1, while X belongs to TWO.DBF and B1 to the other
        // dictionary.
        EXPECT_EQ(Walk("Structure", "FIELD_NAME"), (std::vector<std::string>{"F2", "F1"})) << "record order";
    }
    // Deleting the rows of one file of A keeps the scopes as they were.
    zy::dict::DeleteFileRows(zy::dict::CurrentDictId(), "ONE.DBF     ");
    EXPECT_EQ(Walk("Files", "FILE_NAME"), (std::vector<std::string>{"TWO.DBF"}));
    // The Structure scope still stands on ONE.DBF, whose rows are now deleted. It has not moved on
    // to TWO.DBF, or X would appear.
    EXPECT_TRUE(Walk("Structure", "FIELD_NAME").empty());
    xpp::dbSelectArea("Structure");
    xpp::dbClearScope();
    // Without the scope, the surviving rows of both dictionaries show. B1 is still there although
    // its file is also called ONE.DBF, so the deletion matched the ID as well as the name.
    EXPECT_EQ(Walk("Structure", "FIELD_NAME"), (std::vector<std::string>{"X", "B1"}));
    zy::dict::CloseDictTables();
    // The first work area has no alias any more, so nothing is left open in it.
    EXPECT_EQ(xpp::alias(1), "");
    zy::SetRetryWait(previousWait);
}

TEST(DictJoinTest, AddsOneSeparatorToTheTrimmedDirectory) {
    EXPECT_EQ(zy::dict::DictJoin("/data   ", "CUSTOMER.DBF"), "/data/CUSTOMER.DBF");
    EXPECT_EQ(zy::dict::DictJoin("/data/  ", "CUSTOMER.DBF"), "/data/CUSTOMER.DBF");
    EXPECT_EQ(zy::dict::DictJoin("/", "*.DBF"), "/*.DBF");
}

}  // namespace

namespace {

// The set-up lays the tables the data folder lacks, empty, and leaves those it has (in any letter case) as
// they are; the dictionary then opens on them.
TEST_F(DictionaryTablesTest, TheSetUpMakesOnlyTheMissingTablesAndTheDictionaryOpensOnThem) {
    const std::string folder = zy::dict::DictFolder();
    // The returned names tell which tables were made. In an empty folder that is all four.
    EXPECT_EQ(zy::dict::CreateMissingDictTables(folder),
              (std::vector<std::string>{"Dictionary", "Files", "Structure", "Indexes"}));
    // A row in Dictionary makes a table that was kept distinguishable from one made anew, which
    // would be empty.
    zytest::AddDictRows(folder, "Dictionary", {{xpp::Value("KEPT")}});
    // The table and its index file are renamed together, so Files is present in capitals only.
    std::filesystem::rename(folder + "Files.dbf", folder + "FILES.DBF");
    std::filesystem::rename(folder + "Files.CDX", folder + "FILES.CDX");
    std::filesystem::remove(folder + "Indexes.dbf");
    std::filesystem::remove(folder + "Indexes.CDX");
    // The bytes are taken before the second call, so any rewriting of the two tables shows as a
    // difference.
    const std::string dictionary = zytest::readBytes(folder + "Dictionary.dbf");
    const std::string files = zytest::readBytes(folder + "FILES.DBF");

    EXPECT_EQ(zy::dict::CreateMissingDictTables(folder), std::vector<std::string>{"Indexes"});
    EXPECT_EQ(zytest::readBytes(folder + "Dictionary.dbf"), dictionary);
    EXPECT_EQ(zytest::readBytes(folder + "FILES.DBF"), files);
    // No second Files table may appear beside the one in capitals.
    EXPECT_FALSE(std::filesystem::exists(folder + "Files.dbf"));
    // A further call finds the remade Indexes and has nothing to do.
    EXPECT_TRUE(zy::dict::CreateMissingDictTables(folder).empty());

    const auto previousWait = zy::SetRetryWait([] {});
    ASSERT_TRUE(zy::dict::OpenDictTables());
    xpp::dbSelectArea("Dictionary");
    xpp::dbGoTop();
    EXPECT_EQ(xpp::rtrim(xpp::fieldGet(1).str()), "KEPT");
    xpp::dbSelectArea("Indexes");
    // lastRec counts deleted records too, so zero means the new table holds no record at all.
    EXPECT_EQ(xpp::lastRec(), 0u);
    zy::SetRetryWait(previousWait);
}

}  // namespace
