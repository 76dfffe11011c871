// Names are case-sensitive: every way a file is created makes the file of the name given and leaves a file
// whose name differs only in letter case as it was. A name without lower-case letters (as programs store
// them) still means the existing file of that name in any letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/dbe/import_export.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/file_io.h"
#include "platform/value/text.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

// A snapshot of the folder from file name to content. Names are kept as the directory lists them,
// so two that differ only in letter case are separate entries.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = zytest::readBytes(e.path().string());
    return files;
}

// Each test calls makePeople() first, to have lower-case files that a differently spelled name
// could hit by mistake. The file system has to tell letter cases apart, since people.dbf and
// People.dbf must exist side by side.
class CreateLetterCaseTest : public dbetest::DbeTest {
  protected:
    // people.dbf (NAME C 10, NOTE M; two records), people.dbt, people.ntx on NAME, people.txt.
    void makePeople() {
        dbCreate(dir.file("people.dbf"),
                 dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NOTE", "M", 10)}),
                 "DBFNTX");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("people.dbf"), "PEOPLE", false, false));
        for (const char* n : {"Ann", "Bob"}) {
            ASSERT_TRUE(dbAppend());
            fieldPut("NAME", Value(n));
            fieldPut("NOTE", Value(std::string(n) + " note"));
        }
        ordCreate(dir.file("people.ntx"), "", "NAME");
        dbCloseArea();
        std::ofstream(dir.file("people.txt")) << "text";
    }
};

// The ways run in order and build on each other: the index is made on the People.dbf that the
// first way created. After each one the folder must hold all earlier files unchanged plus exactly
// those listed in made.
TEST_F(CreateLetterCaseTest, EveryCreationMakesTheFileOfTheNameGiven) {
    makePeople();
    const auto before = folderBytes(dir.path());
    const struct {
        const char* how;
        std::function<void()> create;
        std::vector<std::string> made;
    } ways[] = {
        {"a table",
         [&] {
             // The memo field is what brings a second file, People.dbt, which must not touch
             // people.dbt either.
             dbCreate(dir.file("People.dbf"),
                      dbetest::structure({dbetest::row("CODE", "C", 4), dbetest::row("MEMO", "M", 10)}));
         },
         {"People.dbf", "People.dbt"}},
        {"an index file",
         [&] {
             ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("People.dbf"), "NEWP", false, false));
             ordCreate(dir.file("People.ntx"), "", "CODE");
             dbCloseArea();
         },
         {"People.ntx"}},
        {"an export",
         [&] {
             // Exports from the original table, whose two records and memos give both Export.dbf
             // and Export.dbt.
             ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("people.dbf"), "PEOPLE", false, true));
             ExportOptions o;
             o.append = true;  // only the file of that very name would be appended to
             EXPECT_EQ(dbExport(dir.file("Export.dbf"), Value(), Value(), Value(), Value(), Value(), Value(),
                                "DBFNTX", o),
                       2u);
             dbCloseArea();
         },
         {"Export.dbf", "Export.dbt"}},
        {"a plain file",
         [&] {
             const int h = fCreate(dir.file("People.txt"));
             ASSERT_GE(h, 0);
             EXPECT_EQ(fWrite(h, "new"), 3);
             EXPECT_TRUE(fClose(h));
         },
         {"People.txt"}},
    };
    // Written after the snapshot in before but ahead of the one in expected, so the loop guards
    // this file too.
    std::ofstream(dir.file("export.dbf")) << "not a table";  // an export must not append to it
    auto expected = folderBytes(dir.path());
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        w.create();
        auto now = folderBytes(dir.path());
        // A file that has vanished reads as empty text through operator[], so the comparison fails
        // for any file that had content.
        for (const auto& [name, bytes] : expected) EXPECT_EQ(now[name], bytes) << name;
        for (const auto& name : w.made) EXPECT_TRUE(now.count(name)) << name;
        // Catches a file that no way announced. From the four people files and export.dbf the
        // count goes 5, 7, 8, 10, 11.
        EXPECT_EQ(now.size(), expected.size() + w.made.size());
        // What this way made becomes part of what the next ones must leave alone.
        expected = now;
    }
    for (const auto& [name, bytes] : before) EXPECT_EQ(expected[name], bytes) << name;
    // Both tables read back whole.
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("people.dbf"), "PEOPLE", false, true));
    // Seeking through the old index shows that it still fits its table after People.ntx was
    // created beside it.
    ordListAdd(dir.file("people.ntx"));
    ordSetFocus(1);
    EXPECT_EQ(lastRec(), 2u);
    EXPECT_TRUE(dbSeek(Value("Bob")));
    EXPECT_EQ(rtrim(fieldGet("NOTE").str()), "Bob note");
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("People.dbf"), "NEWP", false, true));
    // No record was ever appended to People.dbf, so a count of 2 here would mean that the name had
    // led to people.dbf.
    EXPECT_EQ(lastRec(), 0u);
    EXPECT_EQ(fieldName(1), "CODE");
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("Export.dbf"), "EXP", false, true));
    EXPECT_EQ(lastRec(), 2u);
    dbGoto(1);
    EXPECT_EQ(fieldGet("NOTE").str(), "Ann note");
    dbCloseArea();
    EXPECT_EQ(zytest::readBytes(dir.file("People.txt")), "new");
}

// The name given has capitals only, so it resolves to people.dbf: no PEOPLE.DBF appears, and the
// lower-case file now starts with CODE where it had NAME.
TEST_F(CreateLetterCaseTest, ANameWithoutLowerCaseLettersRewritesTheExistingFileOfThatName) {
    makePeople();
    dbCreate(dir.file("PEOPLE.DBF"), dbetest::structure({dbetest::row("CODE", "C", 4)}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("PEOPLE.DBF")));
    // Opened by its lower-case name, to show that this very file was rewritten.
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("people.dbf"), "PEOPLE", false, true));
    EXPECT_EQ(fieldName(1), "CODE");
}

}  // namespace
}  // namespace xpp
