/*
 * Checks that writeWhole replaces a file completely or leaves everything as it was, with the
 * reason in fError. Failures are forced with a file-size limit, a folder in the file's place and a
 * missing folder, and the directory listing shows whether anything was left beside the file. The
 * last test covers links, permissions and names differing in letter case.
 */
#include "platform/sys/whole_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sys/file_io.h"
#include "support/dir_listing.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

using namespace xpp;
namespace fs = std::filesystem;

namespace {

// 3002 bytes, well over the limit of 1000 used below, so the write cannot be completed.
const std::string kText = std::string(3000, 'x') + "\r\n";

}  // namespace

TEST(WholeWrite, ARefusedWriteLeavesTheFileAsItWasAndNothingBeside) {
    zytest::TempDir tmp;
    const std::string earlier = tmp.write("earlier.prj", "the earlier file\r\n");
    struct Case {
        std::string name;
        std::string before;  // empty: no file before
    } cases[] = {{earlier, "the earlier file\r\n"}, {tmp / "new.prg", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto names = zytest::Entries(tmp.path());
        {
            // Held in a block of its own so that the limit covers the write alone.
            const zytest::FileSizeLimit full(1000);
            EXPECT_FALSE(writeWhole(c.name, kText));
        }
        EXPECT_EQ(fError(), 223);  // the file-size limit stands for a full disk
        // The same names as before: no partial or temporary file, and new.prg was not created.
        EXPECT_EQ(zytest::Entries(tmp.path()), names);
        if (!c.before.empty()) {
            EXPECT_EQ(zytest::Bytes(c.name), c.before);
        }
    }
}

TEST(WholeWrite, AFolderOrAMissingFolderIsRefusedWithItsError) {
    zytest::TempDir tmp;
    fs::create_directory(tmp.path() / "taken");
    EXPECT_FALSE(writeWhole(tmp / "taken", kText));
    EXPECT_NE(fError(), 0);
    EXPECT_TRUE(fs::is_directory(tmp.path() / "taken"));
    EXPECT_FALSE(writeWhole(tmp / "missing/new.txt", kText));
    EXPECT_EQ(fError(), 3);
    EXPECT_EQ(zytest::Entries(tmp.path()), std::vector<std::string>{"taken"});
}

TEST(WholeWrite, ALinkIsWrittenThroughAndAFileKeepsItsNameAndPermissions) {
    zytest::TempDir tmp;
    const std::string target = tmp.write("real.bat", "old");
    fs::permissions(target, fs::perms::owner_all);
    fs::create_symlink(target, tmp.path() / "link.bat");
    EXPECT_TRUE(writeWhole(tmp / "link.bat", kText));
    EXPECT_EQ(fError(), 0);
    // Moving a finished file over the link's name would have turned the link into a plain file.
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "link.bat"));
    EXPECT_EQ(zytest::Bytes(target), kText);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all);
    // An existing file found letter-case-blind is the one written.
    EXPECT_TRUE(writeWhole(tmp / "REAL.BAT", "new"));
    EXPECT_EQ(zytest::Bytes(target), "new");
    // No separate REAL.BAT appeared beside the existing file.
    EXPECT_EQ(zytest::Entries(tmp.path()), (std::vector<std::string>{"link.bat", "real.bat"}));
}
