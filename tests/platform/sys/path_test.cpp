/*
 * Checks path handling in two parts: splitting and joining are tried on plain strings, while
 * resolvePath() and missingFileCode() answer from what is on disk and so get a temporary folder.
 */
#include "platform/sys/path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

using namespace xpp;

TEST(Path, SplitsAtBothSeparators) {
    // The folder part keeps its separator, so folder plus base name gives the path back. The
    // extension starts at the last dot of the base name: "x.tar.gz" gives ".gz", and the dot in
    // "dir.d/name" does not count.
    struct Case {
        const char* path;
        const char* dir;
        const char* base;
        const char* ext;
    } cases[] = {
        {"/home/u/data/cust.dbf", "/home/u/data/", "cust.dbf", ".dbf"},
        {"C:\\DATA\\CUST.DBF", "C:\\DATA\\", "CUST.DBF", ".DBF"},
        {"data\\sub/x.tar.gz", "data\\sub/", "x.tar.gz", ".gz"},
        {"name", "", "name", ""},
        {"dir.d/name", "dir.d/", "name", ""},
        {"/", "/", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dirOf(c.path), c.dir) << c.path;
        EXPECT_EQ(baseName(c.path), c.base) << c.path;
        EXPECT_EQ(extOf(c.path), c.ext) << c.path;
    }
}

TEST(Path, AddsASeparatorOnlyWhenMissing) {
    // An empty folder stays empty, because a separator added to it would turn a relative name into
    // one at the root.
    struct Case {
        const char* dir;
        const char* expected;
    } cases[] = {{"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"C:\\DATA\\", "C:\\DATA\\"}, {"/", "/"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(addSeparator(c.dir), c.expected) << c.dir;
    EXPECT_EQ(joinPath("/a", "b.txt"), "/a/b.txt");
    EXPECT_EQ(joinPath("/a/", "b.txt"), "/a/b.txt");
    EXPECT_EQ(nativePath("a\\b\\c.txt"), "a/b/c.txt");
}

TEST(Path, ResolvesExistingNamesLetterCaseBlind) {
    zytest::TempDir tmp;
    tmp.write("Data/Cust.DBF");
    tmp.write("Data/cust.ntx");
    // The pair needs a case-sensitive file system; elsewhere both names would be one file and
    // "x.Txt" would not be ambiguous.
    tmp.write("Twice/x.txt");
    tmp.write("Twice/X.TXT");
    // Names are simply appended to this, which relies on it ending in a separator.
    const std::string& t = tmp.str();
    struct Case {
        std::string asked;
        std::string expected;
    } cases[] = {
        {t + "Data/Cust.DBF", t + "Data/Cust.DBF"},   // exact
        {t + "DATA/CUST.DBF", t + "Data/Cust.DBF"},   // every component resolved
        {t + "data\\cust.dbf", t + "Data/Cust.DBF"},  // "\" as separator
        {t + "DATA/CUST.NTX", t + "Data/cust.ntx"},
        {t + "DATA/New.Dbf", t + "Data/New.Dbf"},    // a new file keeps its spelling in the resolved folder
        {t + "Twice/x.txt", t + "Twice/x.txt"},      // exact wins
        {t + "Twice/x.Txt", t + "Twice/x.Txt"},      // two candidates: not resolved
        {t + "none/CUST.DBF", t + "none/CUST.DBF"},  // missing folder: the rest stays as written
    };
    for (const auto& c : cases) EXPECT_EQ(resolvePath(c.asked), c.expected) << c.asked;
}

TEST(Path, MissingFileCodeTellsFileFromFolder) {
    zytest::TempDir tmp;
    EXPECT_EQ(missingFileCode(tmp / "nothing.txt"), 2);
    EXPECT_EQ(missingFileCode(tmp / "nodir/nothing.txt"), 3);
    // A bare name has no folder part that could be missing, so the answer is 2.
    EXPECT_EQ(missingFileCode("nothing-here.txt"), 2);
}
