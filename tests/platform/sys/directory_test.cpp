/*
 * Checks DOS wildcard matching and the folder listings that use it, the latter against real files
 * in a temporary folder. A listing is an array of rows, one per entry, and a helper cuts it down
 * to the names in their order, so one comparison covers both which entries were chosen and how
 * they were sorted. The last test looks inside the rows, at sizes, dates and attribute letters.
 */
#include "platform/sys/directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/sys/file_io.h"
#include "platform/value/date.h"
#include "support/temp_dir.h"

using namespace xpp;

namespace {
std::vector<std::string> names(const Value& listing) {
    std::vector<std::string> out;
    // The F_ positions count from 1, so one is taken off to index the array.
    for (const Value& row : *listing.arr()) out.push_back((*row.arr())[F_NAME - 1].str());
    return out;
}
using Names = std::vector<std::string>;
}  // namespace

TEST(Directory, DosWildcardsMatchLetterCaseBlind) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".profile", true},
        {"*", "anything.x", true},
        {"*.NTX", "cust.ntx", true},
        {"*.ntx", "CUST.NTX", true},
        {"*.NTX", "cust.ntx.bak", false},
        {"*.prg", "main.PRG", true},
        {"*.prg", "main.prgx", false},
        {"c?st.*", "Cust.dbf", true},
        {"c?st.*", "cst.dbf", false},
        {"cust.*", "CUST", true},
        {"cust.", "cust", true},
        {"cust.", "cust.dbf", false},
        {"*.Arc", "proj.ARC", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"?", "", false},
        {"", "", true},
    };
    // ".*" also accepts a name without a dot, so "cust.*" takes "CUST", while "cust." refuses
    // "cust.dbf". "?" needs one character and so refuses the empty name.
    for (const auto& c : cases)
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(Directory, ListsMatchingFilesSortedLetterCaseBlind) {
    zytest::TempDir tmp;
    for (const char* n : {"b.NTX", "A.ntx", "c.cdx", "main.PRG", "README", ".hidden.ntx"})
        tmp.write(n, "12345");
    // The file inside makes Sub.ntx a folder: its name fits *.ntx, yet it is expected just where
    // the attributes hold "D".
    tmp.write("Sub.ntx/inner");
    struct Case {
        std::string pattern;
        const char* attributes;
        Names expected;
    } cases[] = {
        {tmp / "*.NTX", "", {"A.ntx", "b.NTX"}},
        {tmp / "*.ntx", "D", {"A.ntx", "b.NTX", "Sub.ntx"}},
        {tmp / "*.ntx", "H", {".hidden.ntx", "A.ntx", "b.NTX"}},
        {tmp / "*.*", "", {"A.ntx", "b.NTX", "c.cdx", "main.PRG", "README"}},
        {tmp.str(), "", {"A.ntx", "b.NTX", "c.cdx", "main.PRG", "README"}},
        {tmp / "*.prg", "", {"main.PRG"}},
        {tmp / "*.dbf", "", {}},
        {tmp / "SUB.NTX\\*.*", "", {"inner"}},
        {tmp / "missing/*.*", "", {}},
    };
    // The missing folder has to stay the last case, because the check below reads the error that
    // the latest listing left.
    for (const auto& c : cases) EXPECT_EQ(names(directory(c.pattern, c.attributes)), c.expected) << c.pattern;
    EXPECT_EQ(fError(), 3);  // the last listing's folder is missing
}

TEST(Directory, EntryElements) {
    zytest::TempDir tmp;
    tmp.write("data.dbf", "12345");
    tmp.write("ro.txt", "1");
    ::chmod((tmp / "ro.txt").c_str(), 0444);
    tmp.write("folder/x");
    // The rows come sorted by name, so data.dbf is row 0, folder row 1 and ro.txt row 2.
    Value listing = directory(tmp.str(), "D");
    ASSERT_EQ(listing.arr()->size(), 3u);
    const Array& file = *(*listing.arr())[0].arr();
    ASSERT_EQ(file.size(), 10u);
    EXPECT_EQ(file[F_NAME - 1].str(), "data.dbf");
    EXPECT_EQ(file[F_SIZE - 1].num(), 5);
    EXPECT_EQ(file[F_WRITE_DATE - 1].date(), today());
    EXPECT_EQ(file[F_WRITE_TIME - 1].str().size(), 8u);
    EXPECT_EQ(file[F_ATTR - 1].str(), "A");
    EXPECT_EQ(file[F_CREATION_DATE - 1].date(), today());
    EXPECT_EQ((*(*listing.arr())[1].arr())[F_ATTR - 1].str(), "D");
    // Mode 0444 has no write permission, which adds the R.
    EXPECT_EQ((*(*listing.arr())[2].arr())[F_ATTR - 1].str(), "AR");
}
