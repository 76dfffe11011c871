#include "app/filetools/copy_wnd.h"
#include "app/filetools/safe_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "file_tool_support.h"
#include "platform/value/text.h"
#include "support/temp_dir.h"

namespace zy {
namespace {

using namespace filetest;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// A source folder with mixed-case names, a sub-folder and a dot-file, and an empty destination folder.
struct Folders {
    zytest::TempDir tmp;
    std::string src = tmp.path().string() + "/SRC";
    std::string dst = tmp.path().string() + "/DST";
    Folders() {
        zytest::MakeTree(tmp.path(), {"SRC/SUB", "DST"});
        for (const char* name : {"b.txt", "A.TXT", "c.dbf", "D.txt", ".hidden"})
            xpp::memoWrit(src + "/" + name, std::string("new ") + name);
    }
};

// The source typed and left, the destination typed and left.
void Fill(Copy_WND& w, const std::string& src, const std::string& dst) {
    enterInto(*w.DestinationDir, dst);
    enterInto(*w.SourceDir, src);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.ListedDir() == src + "/"; }));
}

TEST(CopyWnd, ListsSortedMovesInOrderAndCopiesAskingBeforeItReplaces) {
    Folders f;
    xpp::memoWrit(f.dst + "/A.TXT", "old A");
    Opened<Copy_WND> w;
    EXPECT_EQ(xpp::rtrim(w->DestinationDir->editBuffer()), xpp::currentDirectory());
    Fill(*w.w, f.src, f.dst);
    EXPECT_EQ(xpp::rtrim(w->SourceDir->editBuffer()), f.src + "/");
    EXPECT_EQ(xpp::rtrim(w->DestinationDir->editBuffer()), f.dst + "/");
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"A.TXT", "b.txt", "c.dbf", "D.txt"}));

    // Second and fourth right, the second of those back: it ends the left list.
    MoveItems(*w->ListBox1, {2, 4}, *w->CopyButton);
    EXPECT_EQ(listItems(*w->ListBox2), (Names{"b.txt", "D.txt"}));
    MoveItems(*w->ListBox2, {2}, *w->UnCopyButton);
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"A.TXT", "c.dbf", "D.txt"}));
    MoveItems(*w->ListBox1, {1}, *w->CopyButton);
    EXPECT_EQ(listItems(*w->ListBox2), (Names{"b.txt", "A.TXT"}));

    // A.TXT exists: No keeps its bytes; b.txt is new and copied.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("No");
    EXPECT_EQ(RunAndReadCount(*w->StarCopy, 1), "         1 Files Copied");
    auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Overwrite File");
    EXPECT_EQ(boxes[0].text, "Overwrite " + f.dst + "/A.TXT?");
    EXPECT_EQ(boxes[0].buttons, (Names{"Yes", "No"}));
    EXPECT_EQ(xpp::memoRead(f.dst + "/A.TXT"), "old A");
    EXPECT_EQ(xpp::memoRead(f.dst + "/b.txt"), "new b.txt");
    EXPECT_EQ(w->ListBox2->numItems(), 0);
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"c.dbf", "D.txt"}));

    // Listed again, A.TXT once more: Yes replaces it.
    enterInto(*w->SourceDir, f.src);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 4; }));
    MoveItems(*w->ListBox1, {1}, *w->CopyButton);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    EXPECT_EQ(RunAndReadCount(*w->StarCopy, 1), "         1 Files Copied");
    EXPECT_EQ(xpp::memoRead(f.dst + "/A.TXT"), "new A.TXT");
    EXPECT_EQ(xpp::memoRead(f.src + "/A.TXT"), "new A.TXT");
    EXPECT_FALSE(fs::exists(f.dst + "/.hidden"));
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dst), fs::directory_iterator()), 2)
        << "no temporary file is left";
    EXPECT_TRUE(GuiDriver::screenshot(*w.w, GuiDriver::screenshotPath("copy_files.png")));
}

TEST(CopyWnd, AnEmptyFilterListsAllAndAnEmptyRightListCopiesNothing) {
    Folders f;
    Opened<Copy_WND> w;
    Fill(*w.w, f.src, f.dst);
    enterInto(*w->Filefilter, "*.TXT");
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 3; }));
    enterInto(*w->Filefilter, "");
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 4; }));
    EXPECT_EQ(xpp::rtrim(w->Filefilter->editBuffer()), "*.*");
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarCopy), "         0 Files Copied");
    EXPECT_TRUE(fs::is_empty(f.dst));
}

// Destination = source, by the same name or through a link: the file is skipped, not asked about, not
// counted, and keeps its bytes.
// Names are case-sensitive: a copy keeps its name and never lands in a file whose name differs only in
// letter case, nor asks to replace it.
TEST(CopyWnd, ACopyBesideAFileNamedAlikeButForLetterCaseLeavesThatFileAsItWas) {
    Folders f;
    xpp::memoWrit(f.dst + "/a.txt", "old a");
    xpp::memoWrit(f.dst + "/B.TXT", "old B");
    Opened<Copy_WND> w;
    Fill(*w.w, f.src, f.dst);
    MoveItems(*w->ListBox1, {1, 2}, *w->CopyButton);
    EXPECT_EQ(listItems(*w->ListBox2), (Names{"A.TXT", "b.txt"}));
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarCopy), "         2 Files Copied");
    EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u) << "no question to overwrite";
    EXPECT_EQ(xpp::memoRead(f.dst + "/a.txt"), "old a");
    EXPECT_EQ(xpp::memoRead(f.dst + "/B.TXT"), "old B");
    EXPECT_EQ(xpp::memoRead(f.dst + "/A.TXT"), "new A.TXT");
    EXPECT_EQ(xpp::memoRead(f.dst + "/b.txt"), "new b.txt");
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dst), fs::directory_iterator()), 4);
}

TEST(CopyWnd, AFileIsNeverCopiedOntoItself) {
    Folders f;
    fs::create_directory_symlink(f.src, f.tmp.path() / "LNK");
    for (const std::string& dst : {f.src, f.tmp.path().string() + "/LNK"}) {
        Opened<Copy_WND> w;
        Fill(*w.w, f.src, dst);
        MoveItems(*w->ListBox1, {1}, *w->CopyButton);
        GuiDriver::clearMessageBoxes();
        EXPECT_EQ(RunAndReadCount(*w->StarCopy), "         0 Files Copied") << dst;
        EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u) << dst;
        EXPECT_EQ(xpp::memoRead(f.src + "/A.TXT"), "new A.TXT") << dst;
        EXPECT_EQ(std::distance(fs::directory_iterator(f.src), fs::directory_iterator()), 6) << dst;
    }
}

TEST(CopyWnd, AFailedCopyIsToldAndNotCounted) {
    Folders f;
    Opened<Copy_WND> w;
    Fill(*w.w, f.src, f.tmp.path().string() + "/NONE");
    MoveItems(*w->ListBox1, {1, 2}, *w->CopyButton);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_EQ(RunAndReadCount(*w->StarCopy, 2), "         0 Files Copied");
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].text.find(f.src + "/A.TXT"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[1].text.find(f.src + "/b.txt"), std::string::npos) << boxes[1].text;
    EXPECT_FALSE(fs::exists(f.tmp.path() / "NONE"));
    EXPECT_EQ(xpp::memoRead(f.src + "/A.TXT"), "new A.TXT");
    EXPECT_EQ(xpp::memoRead(f.src + "/b.txt"), "new b.txt");
}

// Runs as the user nobody, whom a folder of mode 0555 stops.
ZY_CHILD_CHECK(copy_failed_replace) {
    Folders f;
    xpp::memoWrit(f.dst + "/A.TXT", "old A");
    fs::permissions(f.dst, fs::perms(0555));
    Opened<Copy_WND> w;
    Fill(*w.w, f.src, f.dst);
    MoveItems(*w->ListBox1, {1}, *w->CopyButton);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_EQ(RunAndReadCount(*w->StarCopy, 2), "         0 Files Copied");
    fs::permissions(f.dst, fs::perms::owner_all);
    EXPECT_EQ(xpp::memoRead(f.dst + "/A.TXT"), "old A");
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dst), fs::directory_iterator()), 1);
}

TEST(CopyWnd, AFailedReplaceLeavesTheOldTargetWhole) {
    zytest::TempDir run;
    EXPECT_EQ(zytest::runChildAsNobody("copy_failed_replace", run.str()), 0) << run.read("child.err");
}

// The source field emptied after the listing: the copy reads the folder that was listed.
TEST(CopyWnd, AnEmptiedSourceFieldCopiesFromTheListedFolder) {
    Folders f;
    Opened<Copy_WND> w;
    Fill(*w.w, f.src, f.dst);
    MoveItems(*w->ListBox1, {1}, *w->CopyButton);
    enterInto(*w->SourceDir, "");
    EXPECT_EQ(w->ListBox2->numItems(), 1);
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarCopy), "         1 Files Copied");
    EXPECT_EQ(xpp::memoRead(f.dst + "/A.TXT"), "new A.TXT");
}

// Paths longer than an entry field's default 32 characters are kept whole: cut, they would name another
// folder.
TEST(CopyWnd, FoldersWithLongPathsAreListedAndCopiedToWhole) {
    Folders f;
    const std::string longSrc = f.src + "/a folder whose name alone is longer than thirty-two characters";
    const std::string longDst = f.dst + "/another folder whose name is also longer than thirty-two";
    fs::create_directories(longSrc);
    fs::create_directories(longDst);
    xpp::memoWrit(longSrc + "/deep.txt", "deep");
    Opened<Copy_WND> w;
    Fill(*w.w, longSrc, longDst);
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"deep.txt"}));
    MoveItems(*w->ListBox1, {1}, *w->CopyButton);
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(RunAndReadCount(*w->StarCopy), "         1 Files Copied");
    EXPECT_EQ(xpp::memoRead(longDst + "/deep.txt"), "deep");
}

TEST(CopyWnd, PickersWriteOneClosingSlashAndListTheSourceAgain) {
    Folders f;
    Opened<Copy_WND> w;
    Fill(*w.w, f.src, f.dst);
    MoveItems(*w->ListBox1, {1}, *w->CopyButton);
    {
        // "..." beside the destination opens a picker, as every press does.
        ASSERT_TRUE(GuiDriver::click(*w->DestinationFind));
        std::shared_ptr<xpp::XbpDialog> opened;
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return (opened = GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
        Picker p(opened);
        EXPECT_TRUE(GuiDriver::screenshot(*p.dlg, GuiDriver::screenshotPath("copy_files_picker.png")));
        p.choose(f.src + "/SUB");
    }
    EXPECT_EQ(xpp::rtrim(w->DestinationDir->editBuffer()), f.src + "/SUB/");
    EXPECT_EQ(w->ListBox2->numItems(), 0) << "the source was listed again";
    EXPECT_EQ(w->ListBox1->numItems(), 4);
    EXPECT_TRUE(w->DestinationDir->hasInputFocus());
    {
        Picker p(w->dirsel(w->SourceDir));
        p.choose("/");
    }
    EXPECT_EQ(xpp::rtrim(w->SourceDir->editBuffer()), "/");
    EXPECT_EQ(w->ListedDir(), "/");

    // A picker outliving its window only closes on "Select".
    Picker left(w->dirsel(w->DestinationDir));
    const auto field = w->DestinationDir;
    w->destroy();
    GuiDriver::settle();
    left.choose(f.src);
    EXPECT_FALSE(left.open());
    EXPECT_EQ(xpp::rtrim(field->editBuffer()), "");
}

}  // namespace
}  // namespace zy

namespace zy {
namespace {

TEST(SafeCopyFile, AFailedCopyLeavesTheTargetWholeAndNoTemporaryFile) {
    zytest::TempDir tmp;
    xpp::memoWrit(tmp.str() + "T", "old");
    std::string why;
    EXPECT_FALSE(SafeCopyFile(tmp.str() + "MISSING", tmp.str() + "T", why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(xpp::memoRead(tmp.str() + "T"), "old");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(tmp.path()), std::filesystem::directory_iterator()),
        1);
    xpp::memoWrit(tmp.str() + "S", "new");
    EXPECT_TRUE(SafeCopyFile(tmp.str() + "S", tmp.str() + "T", why));
    EXPECT_EQ(xpp::memoRead(tmp.str() + "T"), "new");
}

// Folders and files named beyond ASCII, with blanks: the picker shows the names as the user reads them and
// writes the folder into the field as the program's text (Windows-1252); the list shows the names so, and a
// name the code page cannot hold is told and left out; the copies land under the names the files have.
TEST(CopyWnd, NamesBeyondAsciiAreShownAsTheUserReadsThemAndCopiedUnderTheirOwnNames) {
    zytest::TempDir tmp;
    const std::string base = tmp.path().string();
    const std::string src = base + reinterpret_cast<const char*>(u8"/sö urce €");
    const std::string dst = base + reinterpret_cast<const char*>(u8"/dëst");
    const std::string srcText = base + "/s\xF6 urce \x80";
    const std::string dstText = base + "/d\xEBst";
    fs::create_directory(src);
    fs::create_directory(dst);
    const Names onDisk{reinterpret_cast<const char*>(u8"ünï cödé.txt"),
                       reinterpret_cast<const char*>(u8"€uro.txt")};
    const std::string unheld = reinterpret_cast<const char*>(u8"日本.txt");
    for (const std::string& name : onDisk) ASSERT_TRUE(xpp::memoWrit(src + "/" + name, "bytes of " + name));
    ASSERT_TRUE(xpp::memoWrit(src + "/" + unheld, "kept"));

    Opened<Copy_WND> w;
    enterInto(*w->DestinationDir, dstText);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");  // the name the list cannot hold
    {
        Picker p(w->dirsel(w->SourceDir));
        const xpp::XbpTreeItemRef item = zytest::WalkTo(*p.dirs->dirTree, src);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->caption(), "s\xF6 urce \x80");
        p.choose(item);
    }
    EXPECT_EQ(xpp::rtrim(w->SourceDir->editBuffer()), srcText + "/");
    // The keyboard leaves the source field for the list (the folder is listed again, nothing told twice).
    ASSERT_TRUE(GuiDriver::focus(*w->ListBox1));
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 2; }));
    EXPECT_EQ(listItems(*w->ListBox1), (Names{"\x80uro.txt",
                                              "\xFCn\xEF c\xF6"
                                              "d\xE9.txt"}));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    EXPECT_EQ(
        GuiDriver::messageBoxes()[0].text,
        "<U+65E5><U+672C>.txt cannot be kept in the list: the name holds the character U+65E5, which its "
        "code page Windows-1252 has no place for.\nRename such a file with another program to work on it "
        "here.");

    MoveItems(*w->ListBox1, {1, 2}, *w->CopyButton);
    EXPECT_EQ(RunAndReadCount(*w->StarCopy, 1), "         2 Files Copied");
    Names copied;
    for (const auto& e : fs::directory_iterator(dst)) copied.push_back(e.path().filename().string());
    std::sort(copied.begin(), copied.end());
    Names expected = onDisk;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(copied, expected);
    for (const std::string& name : onDisk) {
        EXPECT_EQ(xpp::memoRead(dst + "/" + name), "bytes of " + name);
        EXPECT_EQ(xpp::memoRead(src + "/" + name), "bytes of " + name);
    }
    EXPECT_EQ(xpp::memoRead(src + "/" + unheld), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(src), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace zy
