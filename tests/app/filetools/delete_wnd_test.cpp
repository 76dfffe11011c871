#include "app/filetools/delete_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "file_tool_support.h"
#include "platform/sys/file_io.h"
#include "platform/value/text.h"
#include "support/temp_dir.h"

namespace zy {
namespace {

using namespace filetest;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

struct Folder {
    zytest::TempDir tmp;
    std::string src = tmp.path().string() + "/SRC";
    Folder() {
        zytest::MakeTree(tmp.path(), {"SRC/SUB"});
        for (const char* name : {"b.txt", "A.TXT", "c.dbf", ".hidden"}) xpp::memoWrit(src + "/" + name, name);
    }
    bool has(const std::string& name) const { return fs::exists(src + "/" + name); }
};

void List(Delete_WND& w, const std::string& src) {
    enterInto(*w.SourceDir, src);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.ListedDir() == src + "/"; }));
}

TEST(DeleteWnd, OpensOnTheCurrentDirectoryAndErasesWithoutAskingCountingOnlyErasedFiles) {
    Folder f;
    Opened<Delete_WND> w;
    std::string cwd = xpp::currentDirectory();
    if (cwd.size() > 1) cwd.pop_back();
    EXPECT_EQ(xpp::rtrim(w->SourceDir->editBuffer()), cwd);
    EXPECT_EQ(w->ListBox1->numItems(), 0);
    List(*w.w, f.src);
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"A.TXT", "b.txt", "c.dbf"}));
    MoveItems(*w->ListBox1, {1, 2, 3}, *w->CopyButton);
    EXPECT_EQ(listItems(*w->ListBox2), (Names{"A.TXT", "b.txt", "c.dbf"}));
    EXPECT_EQ(w->GetArray(), (Names{f.src + "/A.TXT", f.src + "/b.txt", f.src + "/c.dbf"}));
    EXPECT_TRUE(GuiDriver::screenshot(*w.w, GuiDriver::screenshotPath("delete_files.png")));

    // b.txt went meanwhile; c.dbf is held open, so it cannot be erased.
    fs::remove(f.src + "/b.txt");
    const int held = xpp::fOpen(f.src + "/c.dbf");
    ASSERT_GE(held, 0);
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarDel), "         1 Files Deleted");
    xpp::fClose(held);
    EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u) << "no question is asked";
    EXPECT_FALSE(f.has("A.TXT"));
    EXPECT_TRUE(f.has("c.dbf"));
    EXPECT_TRUE(f.has(".hidden"));
    EXPECT_TRUE(f.has("SUB"));
    EXPECT_EQ(w->ListBox2->numItems(), 0);

    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarDel), "         0 Files Deleted");
}

// Runs as the user nobody, whom a folder of mode 0555 stops.
ZY_CHILD_CHECK(delete_in_read_only_folder) {
    Folder f;
    Opened<Delete_WND> w;
    List(*w.w, f.src);
    MoveItems(*w->ListBox1, {1}, *w->CopyButton);
    fs::permissions(f.src, fs::perms(0555));
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarDel), "         0 Files Deleted");
    fs::permissions(f.src, fs::perms::owner_all);
    EXPECT_TRUE(f.has("A.TXT"));
    EXPECT_EQ(w->ListBox2->numItems(), 0);
}

TEST(DeleteWnd, AFileInAReadOnlyFolderStaysAndIsNotCounted) {
    zytest::TempDir run;
    EXPECT_EQ(zytest::runChildAsNobody("delete_in_read_only_folder", run.str()), 0) << run.read("child.err");
}

// The source field emptied after the listing: the run erases in the folder that was listed, nowhere else.
TEST(DeleteWnd, AnEmptiedSourceFieldErasesInTheListedFolder) {
    Folder f;
    Opened<Delete_WND> w;
    List(*w.w, f.src);
    MoveItems(*w->ListBox1, {2}, *w->CopyButton);
    enterInto(*w->SourceDir, "");
    EXPECT_EQ(w->ListBox2->numItems(), 1);
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarDel), "         1 Files Deleted");
    EXPECT_FALSE(f.has("b.txt"));
    EXPECT_TRUE(f.has("A.TXT"));
}

TEST(DeleteWnd, ThePickerWritesOneClosingSlashListsAndAnEmptyFilterBecomesStarDotStar) {
    Folder f;
    Opened<Delete_WND> w;
    {
        Picker p(w->dirsel(w->SourceDir));
        p.choose(f.src);
    }
    EXPECT_EQ(xpp::rtrim(w->SourceDir->editBuffer()), f.src + "/");
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"A.TXT", "b.txt", "c.dbf"}));
    EXPECT_TRUE(w->SourceDir->hasInputFocus());
    enterInto(*w->FileFilter, "*.dbf");
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 1; }));
    enterInto(*w->FileFilter, "");
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 3; }));
    EXPECT_EQ(xpp::rtrim(w->FileFilter->editBuffer()), "*.*");
}

// The listing a focus loss runs adds the closing slash without moving the caret back: a caret after the
// folder's name stays after it (the window opens so, for the folder to be extended), one inside stays there.
TEST(DeleteWnd, TheClosingSlashAddedByTheListingLeavesTheCaretWhereItWas) {
    Folder f;
    Opened<Delete_WND> w;
    const std::string shown = xpp::rtrim(w->SourceDir->editBuffer());
    ASSERT_FALSE(shown.ends_with('/'));
    const int end = int(shown.size()) + 1;
    EXPECT_EQ(w->SourceDir->queryMarked(), std::pair(end, end))
        << "the window opens with the caret after the folder";
    w->getdir();
    EXPECT_EQ(xpp::rtrim(w->SourceDir->editBuffer()), shown + "/");
    EXPECT_EQ(w->SourceDir->queryMarked(), std::pair(end + 1, end + 1));

    w->SourceDir->setData(f.src);
    w->SourceDir->setMarked({3, 3});
    w->getdir();
    EXPECT_EQ(xpp::rtrim(w->SourceDir->editBuffer()), f.src + "/");
    EXPECT_EQ(w->SourceDir->queryMarked(), std::pair(3, 3));
}

// A folder and files named beyond ASCII, with blanks, typed and listed as the user reads them (Windows-1252):
// the marked file is erased under its own name, the other one stays with its bytes.
TEST(DeleteWnd, AFileNamedBeyondAsciiIsListedAsReadAndErasedUnderItsOwnName) {
    zytest::TempDir tmp;
    const std::string dir = tmp.path().string() + reinterpret_cast<const char*>(u8"/dël €");
    fs::create_directory(dir);
    const std::string gone = dir + reinterpret_cast<const char*>(u8"/ünï cödé.txt");
    const std::string kept = dir + reinterpret_cast<const char*>(u8"/këpt.txt");
    ASSERT_TRUE(xpp::memoWrit(gone, "gone"));
    ASSERT_TRUE(xpp::memoWrit(kept, "kept"));
    Opened<Delete_WND> w;
    const std::string typed = tmp.path().string() + "/d\xEBl \x80";
    List(*w.w, typed);
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"k\xEBpt.txt",
                                              "\xFCn\xEF c\xF6"
                                              "d\xE9.txt"}));
    MoveItems(*w->ListBox1, {2}, *w->CopyButton);
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarDel), "         1 Files Deleted");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(xpp::memoRead(kept), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zy
