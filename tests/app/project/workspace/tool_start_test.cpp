// WriteOrSay, through which the workspace writes every file it makes (new sources, the arc file, the build's
// project and batch files, FD.BAT): a write the disk refuses leaves the file as it was, none when there was
// none, and no temporary file beside it.
#include "app/project/workspace/tool_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/dir_listing.h"
#include "support/file_size_limit.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace zy {
namespace {

namespace fs = std::filesystem;
using xpp::test::GuiDriver;

class WriteOrSayTest : public ::testing::Test {
  protected:
    void SetUp() override { GuiDriver::clearMessageBoxes(); }
    static std::string Boxes() {
        std::string texts;
        for (const auto& b : GuiDriver::messageBoxes()) texts += "[" + b.text + "]";
        return texts;
    }
    static fs::perms Perms(const fs::path& p) { return fs::status(p).permissions(); }

    zytest::TempDir dir;
    const std::string text = std::string(4000, 'x') + "\r\n";
};

TEST_F(WriteOrSayTest, AWriteTheDiskRefusesLeavesTheEarlierFileWholeAndNothingBeside) {
    struct Case {
        const char* name;
        const char* earlier;  // nullptr: no file before
    } cases[] = {{"VekProj.prj", "the project file of the last build\r\n"},
                 {"IDEBUILD.BAT", nullptr},
                 {"Added.prg", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / c.name;
        if (c.earlier) zytest::writeBytes(file.string(), c.earlier);
        const auto before = zytest::Entries(dir.path());
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        {
            const zytest::FileSizeLimit full(1000);
            EXPECT_FALSE(WriteOrSay(file.string(), text));
        }
        EXPECT_TRUE(Boxes().starts_with("[Could not write " + file.string() + ": ")) << Boxes();
        EXPECT_EQ(zytest::Entries(dir.path()), before);
        if (c.earlier) {
            EXPECT_EQ(zytest::Bytes(file), c.earlier);
        }
    }
}

TEST_F(WriteOrSayTest, AWholeWriteReplacesTheFileKeepingItsPermissions) {
    const fs::path batch = dir.path() / "FD.BAT";
    zytest::writeBytes(batch.string(), "old");
    fs::permissions(batch, fs::perms::owner_all | fs::perms::group_read);
    EXPECT_TRUE(WriteOrSay(batch.string(), text));
    EXPECT_EQ(zytest::Bytes(batch), text);
    EXPECT_EQ(Perms(batch), fs::perms::owner_all | fs::perms::group_read);
    EXPECT_EQ(zytest::Entries(dir.path()), std::vector<std::string>{"FD.BAT"});

    // A new file gets what a plain create gives under the umask.
    const fs::path made = dir.path() / "made.txt";
    EXPECT_TRUE(WriteOrSay(made.string(), text));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(int(Perms(made)), int(0666 & ~mask));
    EXPECT_EQ(Boxes(), "");
}

}  // namespace
}  // namespace zy
