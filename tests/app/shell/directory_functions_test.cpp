/*
 * Checks folder testing, folder making, file moving and the file chooser against real temporary
 * folders. Answers to message boxes and file dialogs are queued before the call that opens them,
 * and the driver's record of what was shown is read back afterwards. That record is shared by the
 * whole process, so a test either clears it first or counts from where it stood. The case of a
 * folder without write permission runs in a child process under another user, which reports
 * through a file.
 */
#include "app/shell/directory_functions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/filetools/new_directory.h"
#include "main_window_fixture.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "support/child_process.h"
#include "support/dir_listing.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/temp_dir.h"

using xpp::test::GuiDriver;
using zy::shelltest::MainWindow;

using zytest::Bytes;
using zytest::Entries;

// The same folder is given without a trailing separator, with one, and padded with blanks. The
// file already there bears the probe's name, so a probe that overwrote or deleted it would show in
// the listing or in the bytes.
TEST(IsADir, AUsableFolderPassesSilentlyAndAUsersProbeFileKeepsItsBytes) {
    zytest::TempDir tmp;
    std::ofstream(tmp.file("XYXYXY.TXT"), std::ios::binary) << "mine\r\n";
    GuiDriver::clearMessageBoxes();
    for (const std::string& path : {tmp.path().string(), tmp.str(), "  " + tmp.str() + "  "}) {
        EXPECT_TRUE(zy::IsADir(path, true)) << path;
        EXPECT_TRUE(zy::IsADir(path, false)) << path;
    }
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"XYXYXY.TXT"});
    EXPECT_EQ(Bytes(tmp.file("XYXYXY.TXT")), "mine\r\n");
}

TEST(IsADir, AMissingFolderIsOfferedWithItsNormalisedPath) {
    zytest::TempDir tmp;
    const std::string missing = tmp.file("NEW");
    GuiDriver::clearMessageBoxes();
    EXPECT_FALSE(zy::IsADir(missing, false));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << "no question without lCreate";

    GuiDriver::answerNextMessageBox("No");
    EXPECT_FALSE(zy::IsADir(missing, true));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    const auto box = GuiDriver::messageBoxes()[0];
    EXPECT_EQ(box.title, "New Dir?");
    // The question shows the path with a closing "/" although the argument had none.
    EXPECT_EQ(box.text, "Dir " + missing + "/ does not exist. Create?");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(Entries(tmp.path()).empty()) << "No creates nothing";

    GuiDriver::answerNextMessageBox("Yes");
    // This time the argument ends in "/", and the same folder must result as for the bare name.
    EXPECT_TRUE(zy::IsADir(missing + "/", true));
    EXPECT_TRUE(std::filesystem::is_directory(missing));
    EXPECT_TRUE(Entries(missing).empty()) << "no probe file is left";
}

TEST(IsADir, AMissingParentSaysTheFolderWasNotCreatedAndWhy) {
    zytest::TempDir tmp;
    GuiDriver::clearMessageBoxes();
    // Answers are used up in order: "Yes" goes to the question whether to create, "OK" to the
    // error notice after it.
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    // Neither A nor A/B exists. Just the last component may be made, so the call fails and the
    // folder stays empty.
    EXPECT_FALSE(zy::IsADir(tmp.file("A/B"), true));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
    EXPECT_EQ(GuiDriver::messageBoxes()[1].text,
              "ERROR- Directory not created!\n" + tmp.file("A/B/") +
                  ": No such file or directory.\nIts parent "
                  "folder " +
                  tmp.file("A/") + " does not exist: make it first, or choose another folder.");
    EXPECT_TRUE(Entries(tmp.path()).empty());
}

// Run by a user who may not write the folder it runs in: IsADir, answered Yes, on a new folder there and on
// that folder itself; whether each was made and the box that followed are written to told.txt, a line each.
ZY_CHILD_SCENARIO(is_a_dir_in_a_folder_that_takes_none) {
    const std::string here = std::filesystem::current_path().string();
    ::chmod(here.c_str(), 0555);
    std::vector<std::string> lines;
    // The first path does not exist yet, the second does but takes no new file. Both are expected
    // to bring two boxes, the question and then the error.
    for (const std::string& path : {here + "/INSTALL", here}) {
        // Cleared on each round, so that the count of two below covers this path alone.
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        const bool made = zy::IsADir(path, true);
        const auto& boxes = GuiDriver::messageBoxes();
        // A bool turns into "0" or "1" here. With any other number of boxes the text stays empty,
        // which makes the parent's comparison fail instead of reading past the end.
        lines.push_back(std::to_string(made) + "|" + (boxes.size() == 2 ? boxes[1].text : ""));
    }
    ::chmod(here.c_str(), 0755);
    // Written after the mode is put back, since the folder would refuse told.txt while it is
    // read-only.
    std::ofstream out(here + "/told.txt", std::ios::binary);
    // The box texts contain line breaks themselves, so a "--" line marks where each result ends.
    for (const auto& line : lines) out << line << "\n--\n";
    // The exit code says just that the scenario ran through; the parent judges the results from
    // told.txt.
    return 0;
}

TEST(IsADir, AFolderTheUserMayNotWriteIsNamedWithWhatToDo) {
    zytest::TempDir tmp;
    // An ordinary user is needed because permission bits do not stop root from writing.
    ASSERT_EQ(zytest::runChildAsNobody("is_a_dir_in_a_folder_that_takes_none", tmp.str()), 0);
    const std::string told = tmp.read("told.txt");
    EXPECT_EQ(told, "0|ERROR- Directory not created!\n" + tmp.file("INSTALL/") +
                        ": Permission denied.\nMake the folder " + tmp.str() +
                        " writable for you, or choose a folder you may write to.\n--\n"
                        "0|ERROR- Directory not created!\n" +
                        tmp.str() +
                        " is there, but takes no new file.\nMake it writable for you, or choose a folder you "
                        "may write to.\n--\n");
    EXPECT_FALSE(std::filesystem::exists(tmp.file("INSTALL")));
}

TEST(DirectoryFunctions, TdMakeDirMakesTheLastComponentAndMoveAFileRenames) {
    zytest::TempDir tmp;
    EXPECT_TRUE(zy::tdMakeDir(tmp.file("one")));
    EXPECT_TRUE(zy::tdMakeDir(tmp.file("two") + "/"));
    EXPECT_FALSE(zy::tdMakeDir(tmp.file("one"))) << "exists";
    EXPECT_FALSE(zy::tdMakeDir(tmp.file("three/four"))) << "parent missing";
    EXPECT_EQ(Entries(tmp.path()), (std::vector<std::string>{"one", "two"}));

    std::ofstream(tmp.file("a.txt")) << "a";
    // Blanks around either name are dropped, and the target lies in another folder under another
    // name.
    EXPECT_TRUE(zy::MoveAFile(" " + tmp.file("a.txt") + " ", tmp.file("one/b.txt") + "  "));
    EXPECT_EQ(Bytes(tmp.file("one/b.txt")), "a");
    EXPECT_FALSE(zy::MoveAFile(tmp.file("a.txt"), tmp.file("c.txt"))) << "gone already";
}

TEST(MakeDirectoryMenu, TwiceOpensTwoWindowsPresetWithTheWorkDirectory) {
    zytest::TempDir dir;
    MainWindow w(dir.path().string());
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~File/~Make Directory"));
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~File/~Make Directory"));
    std::vector<zy::NewDirectory*> windows;
    // The condition runs again on each poll, so the list is emptied first; otherwise one window
    // would be counted several times.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        windows.clear();
        // Siblings are weak references: a window already gone locks to null, and the cast drops
        // windows of other types.
        for (const auto& sibling : zy::VeksDialog::Siblings())
            if (auto* n = dynamic_cast<zy::NewDirectory*>(sibling.lock().get());
                n && n->status() == xpp::XBP_STAT_CREATE)
                windows.push_back(n);
        return windows.size() == 2;
    }));
    const xpp::Size desk = xpp::desktopSize();
    for (auto* n : windows) {
        EXPECT_EQ(n->DirName->editBuffer(), dir.path().string());
        EXPECT_EQ(n->getTitle(), "NewDirectory");
        // Both windows are centred on the desktop, one over the other. On a desktop of 1280 by
        // 1024 that gives (462, 439), the half pixel being cut off.
        EXPECT_EQ(n->currentPos(), (xpp::Point{(desk.width - 356) / 2, (desk.height - 145) / 2}));
        EXPECT_EQ(n->setOwner().get(), w.main.get());
    }
    EXPECT_TRUE(GuiDriver::screenshot(*windows[0], GuiDriver::screenshotPath("filetools_new_directory.png")));
}

TEST(FindFile, TheSecondDialogStartsInTheFolderChosenFirstAndTheCurrentDirectoryStays) {
    zytest::TempDir tmp;
    std::ofstream(tmp.file("TOOL.EXE")) << "x";
    const std::string cwd = xpp::currentDirectory();
    xpp::test::DialogScope form({300, 100}, {50, 50}, "Project");
    auto field = xpp::test::make<xpp::XbpSle>(form.area(), {10, 10}, {250, 24});
    auto second = xpp::test::make<xpp::XbpSle>(form.area(), {10, 50}, {250, 24});
    // The dialog record is not cleared, so the two dialogs of this test are found by offset: with
    // 3 recorded earlier they are numbers 3 and 4.
    const std::size_t before = GuiDriver::fileDialogs().size();

    GuiDriver::answerNextFileDialog({tmp.file("TOOL.EXE")});
    zy::FindFile(field, "Find the compiler", "*.EXE");
    EXPECT_EQ(field->editBuffer(), tmp.file("TOOL.EXE"));
    // The folder of the chosen file is remembered with its trailing separator, and the next call
    // starts from it whichever field it serves.
    EXPECT_EQ(zy::LastPath(), tmp.str());
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return field->hasInputFocus(); }));

    xpp::setAppFocus(second);
    // An empty answer stands for cancelling: field and remembered folder stay as they were, and
    // the field still gets the focus.
    GuiDriver::answerNextFileDialog({});
    zy::FindFile(second, "Another caller", "*.*");
    EXPECT_EQ(second->editBuffer(), "") << "a cancelled dialog changes nothing";
    EXPECT_EQ(zy::LastPath(), tmp.str());
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return second->hasInputFocus(); }));

    const auto dialogs = GuiDriver::fileDialogs();
    ASSERT_EQ(dialogs.size(), before + 2);
    EXPECT_EQ(dialogs[before].title, "Find the compiler");
    // The separator is added before comparing, so the check holds whether or not the dialog was
    // given one.
    EXPECT_EQ(xpp::addSeparator(dialogs[before + 1].folder), tmp.str());
    EXPECT_EQ(dialogs[before + 1].title, "Another caller");
    EXPECT_EQ(xpp::currentDirectory(), cwd);
}
