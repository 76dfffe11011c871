// The file names applying a dictionary works with.
#include "app/tableeditor/dictionary/apply_paths.h"

#include <gtest/gtest.h>

namespace {

// The "~" goes before the last dot of the file name alone: /data/A.B.DBF gives A.B~.DBF, while
// /data.d/CUST, whose only dot is in the folder, gets it at the end.
TEST(ApplyPathsTest, TemporaryTableLiesBesideTheTableWhateverDotsTheFolderHolds) {
    struct Case {
        const char* table;
        const char* temp;
    } cases[] = {
        {"/data/CUST.DBF", "/data/CUST~.DBF"},
        {"/home/u/.local/app.v2/CUST.DBF", "/home/u/.local/app.v2/CUST~.DBF"},
        {"./data/orders.dbf", "./data/orders~.dbf"},
        {"C:\\DATA.OLD\\CUST.DBF", "C:\\DATA.OLD\\CUST~.DBF"},
        {"/data/A.B.DBF", "/data/A.B~.DBF"},
        {"/data.d/CUST", "/data.d/CUST~"},
    };
    for (const Case& c : cases) EXPECT_EQ(zy::TempTableName(c.table), c.temp) << c.table;
}

TEST(ApplyPathsTest, MemoAndIndexFilesShareTheTablesStem) {
    // No engine is passed, so both candidates come back, FPT first; the comparison fixes that
    // order too.
    EXPECT_EQ(zy::MemoPaths("/d.x/CUST.DBF"), (std::vector<std::string>{"/d.x/CUST.FPT", "/d.x/CUST.DBT"}));
    EXPECT_EQ(zy::OwnIndexPath("/d.x/CUST.DBF", "FOXCDX"), "/d.x/CUST.CDX");
    EXPECT_EQ(zy::OwnIndexPath("/d.x/CUST.DBF", "DBFNTX"), "/d.x/CUST.NTX");
    // An engine without an index file of its own here yields an empty path, not a made-up name.
    EXPECT_EQ(zy::OwnIndexPath("/d.x/CUST.DBF", "SDFDBE"), "");
}

TEST(ApplyPathsTest, DirectoryWithOrWithoutClosingSeparatorGivesTheSamePath) {
    EXPECT_EQ(zy::ApplyJoin("/data", "CUST.DBF"), "/data/CUST.DBF");
    EXPECT_EQ(zy::ApplyJoin("/data/", "CUST.DBF"), "/data/CUST.DBF");
    // Outer blanks go from both parts, and a closing backslash already counts as the separator, so
    // no slash is added.
    EXPECT_EQ(zy::ApplyJoin(" /data\\ ", " CUST.DBF "), "/data\\CUST.DBF");
}

TEST(ApplyPathsTest, OnlyPlainFileNamesAreFilesOfTheFolder) {
    for (const char* name : {"CUST.DBF", "cust", "A.B.DBF", "~CUST.DBF"})
        EXPECT_TRUE(zy::IsPlainFileName(name)) << name;
    // Two dots in a row are refused even inside a name, as in A..DBF.
    for (const char* name :
         {"", "..", ".", "../CUST.DBF", "..\\CUST.DBF", "SUB/CUST.DBF", "C:\\CUST.DBF", "A..DBF"})
        EXPECT_FALSE(zy::IsPlainFileName(name)) << name;
}

}  // namespace
