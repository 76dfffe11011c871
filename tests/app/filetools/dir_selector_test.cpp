/*
 * Drives a directory tree control inside a real dialog and checks which folders it reads, when it
 * reads them, what it selects and how it orders the entries. Most cases make folders on disk, open
 * a Selector on a start path and look up tree items by their full path. The lookup goes through
 * items the tree already holds, so a folder that was not read shows as a null item or as zero
 * children. Folders added to disk after the control is created tell a fresh read from an earlier
 * one.
 */
#include "app/filetools/dir_selector.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/file_ops.h"
#include "support/dir_tree.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/temp_dir.h"

using xpp::test::DialogScope;
using xpp::test::GuiDriver;
using zytest::Captions;
using zytest::ChildAt;

namespace {

struct Selector {
    DialogScope window{{300, 360}, {100, 100}, "Selector"};
    std::shared_ptr<zy::DirSelector> dirs;
    explicit Selector(const std::string& startDir, bool showFiles = false) {
        dirs = std::make_shared<zy::DirSelector>(window.area(), xpp::XbpPartRef{}, xpp::Point{5, 64},
                                                 xpp::Size{290, 250});
        // Both settings go in before create(), because the tests expect the tree to be filled and
        // opened down to startDir once the constructor returns.
        dirs->startDir = startDir;
        dirs->ShowFiles = showFiles;
        dirs->create();
        GuiDriver::settle();
    }
    // Needs at least one item below the root; front() on an empty list is undefined.
    xpp::XbpTreeItemRef drive() const { return dirs->dirTree->rootItem()->childList().front(); }
};

// The item of `path` reached through the items the tree holds already (nothing read on the way).
xpp::XbpTreeItemRef Held(const Selector& s, const std::string& path) {
    // For "/tmp/x" the walk starts at the "/" item, then looks for "/tmp" among its children and
    // "/tmp/x" among those of "/tmp". For "/" the loop does not run and the drive item itself is
    // returned.
    xpp::XbpTreeItemRef item = s.drive();
    std::string at;
    for (const auto& part : std::filesystem::path(path).relative_path()) {
        at += "/" + part.string();
        if (!item || !(item = ChildAt(item, at))) return nullptr;
    }
    return item;
}

}  // namespace

TEST(DirSelector, OpensDownToTheStartFolderSelectsItAndListsFoldersCaseBlind) {
    zytest::TempDir tmp;
    // DATA is a leading part of the name DATA2 and has a child of its own, so matching the start
    // path by plain text instead of by whole components would read DATA too.
    zytest::MakeTree(tmp.path(),
                     {"DATA/inner", "DATA2/SUB1", "DATA2/SUB2", "beta", "Alpha", "ALPHA2", "pic.bmp"});
    const std::string root = tmp.path().string();
    Selector s(root + "/DATA2");

    EXPECT_EQ(s.dirs->dirTree->rootItem()->numItems(), 1);
    EXPECT_EQ(s.drive()->caption(), "/");
    EXPECT_EQ(s.drive()->getData().str(), "/");
    EXPECT_EQ(s.dirs->Root, "/");
    EXPECT_EQ(s.dirs->driveList->sle()->editBuffer(), "/");
    EXPECT_FALSE(s.dirs->First_Time);

    const auto top = Held(s, root);
    ASSERT_TRUE(top);
    // Byte order would give ALPHA2, Alpha, DATA, DATA2, beta, so this list passes only if case is
    // ignored.
    EXPECT_EQ(Captions(top), (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "DATA", "DATA2"}))
        << "folders only, letter-case-blind";
    EXPECT_EQ(Captions(ChildAt(top, root + "/DATA2")), (std::vector<std::string>{"SUB1", "SUB2"}));
    EXPECT_TRUE(ChildAt(top, root + "/DATA2")->isExpanded());
    EXPECT_EQ(ChildAt(top, root + "/DATA")->numItems(), 0) << "DATA is not on the way to DATA2";

    EXPECT_EQ(s.dirs->dirTree->focusItem(), ChildAt(top, root + "/DATA2"));
    EXPECT_EQ(s.dirs->dirTree->selectedItem(), ChildAt(top, root + "/DATA2"));
    EXPECT_EQ(s.dirs->curDir().str(), root + "/DATA2");
    EXPECT_TRUE(
        GuiDriver::screenshot(*s.window.dlg, GuiDriver::screenshotPath("filetools_dir_selector.png")));
}

TEST(DirSelector, ReadsAFolderOnlyWhenItsItemIsChosen) {
    zytest::TempDir tmp;
    zytest::MakeTree(tmp.path(), {"Alpha", "beta"});
    const std::string root = tmp.path().string();
    Selector s(root);
    const auto alpha = Held(s, root + "/Alpha");
    const auto beta = Held(s, root + "/beta");
    ASSERT_TRUE(alpha && beta);
    // Made after the tree was filled, so a child seen from here on comes from a read that a click
    // set off.
    zytest::MakeTree(tmp.path(), {"Alpha/later", "beta/later"});

    // A click selects without reading.
    ASSERT_TRUE(GuiDriver::clickItem(*s.dirs->dirTree, *beta));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return s.dirs->curDir().isString(); }));
    EXPECT_EQ(s.dirs->curDir().str(), root + "/beta");
    // Gives a late read the time to happen; without it the zero below could just mean that events
    // were still waiting.
    GuiDriver::settle();
    EXPECT_EQ(beta->numItems(), 0);

    // A double click reads the folder once.
    ASSERT_TRUE(GuiDriver::clickItem(*s.dirs->dirTree, *alpha, true));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return alpha->numItems() == 1; }));
    EXPECT_EQ(alpha->childList().front()->getData().str(), root + "/Alpha/later");
    EXPECT_EQ(s.dirs->curDir().str(), root + "/Alpha");
    // With two folders on disk now, a second read would show two items.
    zytest::MakeTree(tmp.path(), {"Alpha/another"});
    s.dirs->fillTree(alpha);
    EXPECT_EQ(alpha->numItems(), 1) << "an item with children is not read again";

    // The drive item gives the root.
    ASSERT_TRUE(GuiDriver::clickItem(*s.dirs->dirTree, *s.drive()));
    ASSERT_TRUE(
        GuiDriver::pumpUntil([&] { return s.dirs->curDir().isString() && s.dirs->curDir().str() == "/"; }));
}

TEST(DirSelector, ShowFilesListsFilesAfterTheFoldersByteOrdered) {
    zytest::TempDir tmp;
    zytest::MakeTree(tmp.path(), {"sub", "b.txt", "B.HTM", "a.gif"});
    const std::string root = tmp.path().string();
    {
        Selector s(root, true);
        const auto top = Held(s, root);
        ASSERT_TRUE(top);
        // B is 66, a is 97 and b is 98, hence B.HTM first; sub precedes them because folders come
        // before files.
        EXPECT_EQ(Captions(top), (std::vector<std::string>{"sub", "B.HTM", "a.gif", "b.txt"}));
        EXPECT_EQ(ChildAt(top, root + "/a.gif")->caption(), "a.gif");
    }
    Selector s(root);
    EXPECT_EQ(Captions(Held(s, root)), (std::vector<std::string>{"sub"}));
}

TEST(DirSelector, ParsePathGivesTheLeadingPartsAndAStartAtTheRootOpensNothing) {
    Selector s("/");
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"/a/b", {"/", "/a/", "/a/b/"}},
        {"/a/b/", {"/", "/a/", "/a/b/"}},
        {"/", {"/"}},
        {"/work", {"/", "/work/"}},
    };
    // A closing separator on the input adds no extra part, and "/" gives one part, not two.
    for (const auto& [path, parts] : cases) EXPECT_EQ(s.dirs->ParsePath(path), parts) << path;
    for (const auto& child : s.drive()->childList()) EXPECT_EQ(child->numItems(), 0) << child->caption();
    EXPECT_EQ(zy::AvailDrives(), (std::vector<std::string>{"/"}));
}

TEST(DirSelector, StartsAtTheCurrentDirectoryByDefault) {
    auto probe = std::make_shared<zy::DirSelector>();
    std::string cwd = xpp::currentDirectory();
    // startDir is compared without a closing separator; the size test keeps a bare "/" from
    // becoming empty.
    if (cwd.size() > 1) cwd.pop_back();
    EXPECT_EQ(probe->startDir, cwd);
}
