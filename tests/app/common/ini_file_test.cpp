/*
 * Loads, queries, changes and saves INI files, mostly in temporary folders that HomeScope makes
 * the home for bare file names. IniLoad gives an array of sections with their entries, IniPut and
 * IniDel change that array in memory, and only IniSave touches the disk. Sections and items are
 * picked by name, whatever the case, or by number. Saved files are compared byte for byte, so
 * comments, blank lines and spacing count as well.
 */
#include "app/common/ini_file.h"

#include <gtest/gtest.h>

#include "platform/sys/settings.h"
#include "support/child_process.h"
#include "test_dirs.h"

using namespace zy;
using xpp::Value;
using zytest::readBytes;
using zytest::writeBytes;

namespace {

// The default-made iterator is the end of the listing. Folders count as entries too, but their
// contents do not.
std::size_t filesIn(const std::filesystem::path& dir) {
    return std::size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
}

}  // namespace

TEST(IniFile, LoadChangeSaveChangesOnlyTheChangedValue) {
    zytest::TempDir dir;
    zytest::HomeScope home(dir.str());
    const std::string before =
        "; settings\r\n\r\n[DEFAULTS]\r\nHILITE_GETS=ON\r\n  odd = spacing  \r\n;note\r\n\r\n[Paths]\r\n"
        "DATA=/data\r\n[DEFAULTS]\r\nHILITE_GETS=OFF\r\n";
    writeBytes(dir.file("Kestrix.ini"), before);

    IniArray ini = IniLoad("Kestrix.ini");
    // The lines before the first header form a section of their own, and the second [DEFAULTS] is
    // not merged into the first: 1 + 3 = 4.
    ASSERT_EQ(ini.size(), 4u);
    EXPECT_EQ(IniGet(ini, Value("defaults"), Value("hilite_gets")), "ON");  // the first of two sections wins
    // The line is split at "=" with nothing trimmed, so the blanks belong to the key "  odd " and
    // to the value " spacing  ".
    EXPECT_EQ(IniGet(ini, Value("DEFAULTS"), Value("  odd ")), " spacing  ");
    EXPECT_FALSE(IniGet(ini, Value("DEFAULTS"), Value("odd")).has_value());
    ASSERT_TRUE(IniPut(ini, Value("paths"), Value("data"), "/srv/data"));
    ASSERT_TRUE(IniSave(ini, "Kestrix.ini"));

    std::string expected = before;
    // Only these five bytes may differ: Paths and DATA keep their spelling although they were
    // looked up in lower case.
    expected.replace(expected.find("/data"), 5, "/srv/data");
    EXPECT_EQ(readBytes(dir.file("Kestrix.ini")), expected);
    EXPECT_EQ(filesIn(dir.path()), 1u);  // no temporary file left behind
    EXPECT_EQ(xpp::set(xpp::SET_DEFAULT).str(), dir.str());
    // SET_DEFAULT still names this test's folder, so the settings are reset for the tests that
    // follow.
    xpp::resetSettings();
}

TEST(IniFile, NamesWithoutExtensionGetIniAndNilSavesApplic) {
    zytest::TempDir dir;
    zytest::HomeScope home(dir.str());
    IniArray ini = IniIni();
    EXPECT_TRUE(IniPut(ini, Value("A"), Value("K"), "v"));
    ASSERT_TRUE(IniSave(ini));
    EXPECT_EQ(readBytes(dir.file("APPLIC.INI")), "[A]\r\nK=v\r\n");
    ASSERT_TRUE(IniSave(ini, "custom"));
    // The section is taken from the end because a loaded file starts with the section for lines
    // before any header.
    EXPECT_EQ(IniLoad("custom").back(), (IniSection{"A", {{"K", "v"}}}));
    xpp::resetSettings();
}

TEST(IniFile, MissingFileLoadsEmptyAndPutThenSaveCreatesIt) {
    zytest::TempDir dir;
    zytest::HomeScope home(dir.str());
    IniArray ini = IniLoad("nothing.ini");
    // No file gives no sections at all, not even the one for leading lines; IniPut then creates
    // both the section and the key.
    EXPECT_TRUE(ini.empty());
    EXPECT_FALSE(IniGet(ini, Value("S"), Value("K")).has_value());
    EXPECT_TRUE(IniPut(ini, Value("S"), Value("K"), "1"));
    ASSERT_TRUE(IniSave(ini, "nothing.ini"));
    EXPECT_EQ(readBytes(dir.file("nothing.ini")), "[S]\r\nK=1\r\n");
    xpp::resetSettings();
}

TEST(IniFile, FailedSaveReturnsFalseAndKeepsTheOldFile) {
    zytest::TempDir dir;
    IniArray ini = IniIni();
    IniPut(ini, Value("S"), Value("K"), "new");

    {  // The target name is taken by a folder: the replacement fails.
        zytest::HomeScope home(dir.str());
        std::filesystem::create_directory(dir.file("Busy.ini"));
        EXPECT_FALSE(IniSave(ini, "Busy.ini"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("Busy.ini")));
        // The one entry is the folder Busy.ini itself, so the failed save has left no temporary
        // file.
        EXPECT_EQ(filesIn(dir.path()), 1u);
    }
    {  // The folder does not exist.
        zytest::HomeScope home(dir.file("missing") + "/");
        EXPECT_FALSE(IniSave(ini, "x.ini"));
    }
    {  // A folder nobody may write to, not even the superuser.
        zytest::HomeScope home("/proc/self/");
        EXPECT_FALSE(IniSave(ini, "x.ini"));
    }
    // A read-only folder, tried by the user nobody (permissions do not bind the superuser).
    zytest::TempDir run;
    // The name must match the ZY_CHILD_CHECK below, which is what the child process runs; 0 means
    // that its checks held.
    EXPECT_EQ(zytest::runChildAsNobody("ini_save_in_read_only_folder", run.str()), 0)
        << run.read("child.err");
}

ZY_CHILD_CHECK(ini_save_in_read_only_folder) {
    IniArray ini = IniIni();
    IniPut(ini, Value("S"), Value("K"), "new");
    zytest::TempDir ro;
    zytest::HomeScope home(ro.str());
    writeBytes(ro.file("Old.ini"), "[S]\r\nK=old\r\n");
    // Must follow the writing of Old.ini. Only the folder loses its write permission and the file
    // keeps its own, so the save fails because it needs to create a file beside the old one.
    std::filesystem::permissions(ro.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(IniSave(ini, "Old.ini"));
    EXPECT_EQ(readBytes(ro.file("Old.ini")), "[S]\r\nK=old\r\n");
}

TEST(IniFile, SectionsAndItemsByNumber) {
    // Section numbers equal the array index: 0 is the pseudo-section, S is 1 and T is 2. Item
    // numbers count keys only, so in S, K1 is item 1 and K2 is item 2, at entries[1] and
    // entries[3].
    IniArray ini = {
        {std::string(kIniNulSection), {{"TOP", "0"}}},
        {"S", {{";c", ""}, {"K1", "a"}, {"", ""}, {"K2", "b"}}},
        {"T", {}},
    };
    EXPECT_EQ(IniGet(ini, Value(1)), "S");
    EXPECT_FALSE(IniGet(ini, Value(0)).has_value());  // the pseudo-section is no numbered section for IniGet
    EXPECT_FALSE(IniGet(ini, Value(3)).has_value());
    EXPECT_EQ(IniGet(ini, Value(1), Value(2)), "b");
    // The last argument asks for the item's key instead of its value.
    EXPECT_EQ(IniGet(ini, Value(1), Value(2), true), "K2");
    EXPECT_EQ(IniCount(ini, Value(0)), 1);
    EXPECT_EQ(IniCount(ini, Value(1)), 2);
    EXPECT_EQ(IniCount(ini), 2);
    // Here both section and result count from 1: section 2 is S, and its second key is the fourth
    // entry. A missing item gives 0, while item 0 gives 1.
    EXPECT_EQ(NthItemPos(ini, 2, 2), 4);
    EXPECT_EQ(NthItemPos(ini, 2, 3), 0);
    EXPECT_EQ(NthItemPos(ini, 2, 0), 1);
    EXPECT_TRUE(IniExists(ini, Value(1), Value(2)));
    EXPECT_FALSE(IniExists(ini, Value(1), Value(3)));
    EXPECT_TRUE(IniExists(ini, Value(0)));
    EXPECT_FALSE(IniExists(ini, Value("U")));

    EXPECT_TRUE(IniPut(ini, Value(1), Value(2), "B"));
    EXPECT_EQ(ini[1].entries[3].value, "B");
    // A number can only pick what exists, so nothing is added for item 3 or section 3. Section 0
    // can be counted but not written.
    EXPECT_FALSE(IniPut(ini, Value(1), Value(3), "x"));
    EXPECT_FALSE(IniPut(ini, Value(3), Value("K"), "x"));
    EXPECT_FALSE(IniPut(ini, Value(0), Value("TOP"), "x"));
    EXPECT_EQ(ini.size(), 3u);

    // A new named key goes to the end of its section, after comments and blank lines.
    IniSection& s = ini[1];
    // The reference s stays valid because this adds an entry to S and no section to ini; the
    // deletions come after its last use.
    EXPECT_TRUE(IniPut(ini, Value("s"), Value("K3"), "c"));
    EXPECT_EQ(s.entries.back(), (IniEntry{"K3", "c"}));

    EXPECT_TRUE(IniDel(ini, Value(1), Value(1)));
    // With K1 gone the items are renumbered, and K2 is now item 1.
    EXPECT_EQ(IniGet(ini, Value("S"), Value(1), true), "K2");
    EXPECT_TRUE(IniDel(ini, Value("T")));
    EXPECT_EQ(ini.size(), 2u);
    // Deleting what is not there also returns true and changes nothing.
    EXPECT_TRUE(IniDel(ini, Value("missing"), Value("K")));
    EXPECT_EQ(ini.size(), 2u);
}

TEST(IniFile, IsAKeyTellsKeysFromCommentsAndBlanks) {
    EXPECT_TRUE(IsAKey("K"));
    // A single blank is a key, since names are not trimmed.
    EXPECT_TRUE(IsAKey(" "));
    EXPECT_FALSE(IsAKey(""));
    EXPECT_FALSE(IsAKey(";x"));
}
