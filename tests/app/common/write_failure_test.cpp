// A write the system refused, told with what the user can do: the folder that is missing, the disk that is
// full, the file or the folder that the user may not write.
#include "app/common/refused_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(WriteFailureText, NamesWhatToDoForEachCause) {
    zytest::TempDir tmp;
    std::ofstream(tmp.file("there.prg")) << "x";
    fs::create_directory(tmp.file("taken.prg"));
    struct Case {
        const char* name;
        std::string path;
        int error;
        std::string told;
    } cases[] = {
        {"a missing folder", tmp.file("gone/a.prg"), 3,
         "the folder " + tmp.file("gone/") + " does not exist"},
        {"no space left", tmp.file("a.prg"), 112,
         "No space left on device.\nMake room on the disk of the folder " + tmp.str() + "."},
        {"past the size the process may write", tmp.file("a.prg"), 223,
         "File too large.\nMake room on the disk of the folder " + tmp.str() + "."},
        {"a file the user may not write", tmp.file("there.prg"), 5,
         "Permission denied.\nMake " + tmp.file("there.prg") + " writable for you."},
        {"a name a folder holds, in a folder that takes files", tmp.file("taken.prg"), 5,
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zy::WriteFailureText(c.path, c.error), c.told);
    }
    // The probe that asked the folder left nothing behind.
    EXPECT_FALSE(fs::exists(tmp.file("XYXYXY.TXT")));
}

// Run by a user who may not write the folder it runs in: the text for a new file there, in told.txt.
ZY_CHILD_SCENARIO(write_failure_in_a_folder_that_takes_none) {
    const std::string here = fs::current_path().string() + "/";
    ::chmod(here.c_str(), 0555);
    const std::string told = zy::WriteFailureText(here + "new.prg", 5);
    ::chmod(here.c_str(), 0755);
    std::ofstream(here + "told.txt", std::ios::binary) << told;
    return 0;
}

TEST(WriteFailureText, NamesTheFolderThatTakesNoNewFile) {
    zytest::TempDir tmp;
    ASSERT_EQ(zytest::runChildAsNobody("write_failure_in_a_folder_that_takes_none", tmp.str()), 0);
    const std::string told = tmp.read("told.txt");
    EXPECT_EQ(told, "Permission denied.\nThe folder " + tmp.str() +
                        " takes no new file: make it writable for you, or choose a folder you may write to.");
    EXPECT_FALSE(fs::exists(tmp.file("XYXYXY.TXT")));
}

}  // namespace
