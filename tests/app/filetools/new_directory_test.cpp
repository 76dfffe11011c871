/*
 * Puts a path into the window's name field, presses its create button and checks the message box,
 * whether the window is still open and what is on disk. Window wraps one opened dialog: its
 * constructor fills the field, create() presses the button and waits for an outcome, and message()
 * is read after that. Success closes the window without a message, while an existing folder or a
 * missing parent leaves it open with its text unchanged. Further cases cover the folder picker and
 * names beyond ASCII.
 */
#include "app/filetools/new_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/filetools/dir_selector.h"
#include "platform/gui/desktop.h"
#include "support/dir_listing.h"
#include "support/temp_dir.h"
#include "support/test_kit.h"

using xpp::test::GuiDriver;

using zytest::Entries;

namespace {

struct Window : xpp::test::Opened<zy::NewDirectory> {
    explicit Window(const std::string& text) {
        w->DirName->setData(text);
        GuiDriver::settle();
    }
    bool open() const { return w->status() == xpp::XBP_STAT_CREATE; }
    // Presses "Create"; answers the message box that is expected to open.
    void create(bool expectMessage = true) {
        // The wait below ends as soon as a box is on record, so one left from an earlier window
        // would end it at once and message() would return the old text.
        GuiDriver::clearMessageBoxes();
        // Queued before the click, so that the answer is ready when the box opens.
        if (expectMessage) GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::click(*w->MakeIt));
        // Closing and reporting both end the wait. A failed ASSERT leaves create() but not the
        // calling test, which goes on to its own checks.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !open() || !GuiDriver::messageBoxes().empty(); }));
    }
    std::string message() const {
        const auto boxes = GuiDriver::messageBoxes();
        return boxes.empty() ? std::string() : boxes.front().text;
    }
};

}  // namespace

TEST(NewDirectory, AnExistingFolderIsReportedAndNothingIsLeftOrLost) {
    zytest::TempDir tmp;
    // Known bytes let the end of the test tell an untouched folder from one that was removed and
    // made again.
    std::ofstream(tmp.file("XYXYXY.TXT"), std::ios::binary) << "keep";
    for (const std::string& text : {tmp.path().string(), tmp.str()}) {
        Window win(text);
        win.create();
        EXPECT_EQ(win.message(), "Directory allready exists!") << text;
        EXPECT_TRUE(win.open());
        EXPECT_EQ(win.w->DirName->editBuffer(), text);
    }
    EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"XYXYXY.TXT"});
    std::ifstream in(tmp.file("XYXYXY.TXT"));
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "keep");
}

TEST(NewDirectory, CreateMakesTheLastComponentAndClosesTheWindow) {
    zytest::TempDir tmp;
    // The blanks at both ends and the closing separator must not become part of the name: the
    // result is NEW, not a name with blanks or an empty last component.
    Window win("  " + tmp.file("NEW") + "/  ");
    win.create(false);
    EXPECT_FALSE(win.open());
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"NEW"});
    EXPECT_TRUE(Entries(tmp.file("NEW")).empty());
}

TEST(NewDirectory, AMissingParentCreatesNothingAndTheWindowStays) {
    zytest::TempDir tmp;
    Window win(tmp.file("NEW/SUB"));
    win.create();
    // The message spells folders with a closing separator although the field has none: NEW/SUB is
    // reported as NEW/SUB/, and its parent as NEW/.
    EXPECT_EQ(win.message(), "ERROR- Directory not created!\n" + tmp.file("NEW/SUB/") +
                                 ": No such file or directory.\nIts parent folder " + tmp.file("NEW/") +
                                 " does not exist: make it first, or choose another folder.");
    EXPECT_TRUE(win.open());
    EXPECT_EQ(win.w->DirName->editBuffer(), tmp.file("NEW/SUB"));
    EXPECT_TRUE(Entries(tmp.path()).empty());
}

TEST(NewDirectory, TheBrowseButtonOpensAPickerForTheNameField) {
    // Starts with other text, so that a "/" in the field later must come from the picker.
    Window win("start");
    EXPECT_EQ(win.w->currentSize(), (xpp::Size{356, 145}));
    ASSERT_TRUE(GuiDriver::click(*win.w->BrowseDir));
    std::shared_ptr<xpp::XbpDialog> picker;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (picker = GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
    const auto dirs = xpp::test::findControl<zy::DirSelector>(picker->drawingArea());
    const auto select = xpp::test::controlNamed<xpp::XbpPushButton>(picker->drawingArea(), "Select");
    ASSERT_TRUE(dirs && select);
    const auto drive = dirs->dirTree->rootItem()->childList().front();
    ASSERT_TRUE(GuiDriver::clickItem(*dirs->dirTree, *drive));
    // Waits until the tree reports the clicked folder, since "Select" pressed earlier could find
    // nothing chosen.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return dirs->curDir().isString(); }));
    ASSERT_TRUE(GuiDriver::click(*select));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return win.w->DirName->editBuffer() == "/"; }));
    EXPECT_EQ(picker->status(), xpp::XBP_STAT_INIT);
    EXPECT_TRUE(win.open());
}

// A folder typed with letters beyond ASCII and blanks, in a parent named so (the field holds the program's
// text, Windows-1252): it is made under that name as the file system spells it, and found existing after.
TEST(NewDirectory, AFolderNamedBeyondAsciiIsMadeUnderThatNameAndThenFoundExisting) {
    zytest::TempDir tmp;
    const std::filesystem::path parent = tmp.path() / std::filesystem::path(u8"pärent €");
    std::filesystem::create_directory(parent);
    // One byte per letter: E4 is ä, 80 is €, EB is ë and EF is ï. A hex escape takes in every hex
    // digit that follows, so a letter from a to f right after one would need the literal split.
    const std::string typed = tmp.str() + "/p\xE4rent \x80/n\xEBw d\xEFr";
    {
        Window win("");
        xpp::test::enterInto(*win.w->DirName, typed);
        win.create(false);
        EXPECT_FALSE(win.open());
        EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    }
    // The cast keeps the UTF-8 bytes of the u8 literal and lets them be compared as std::string.
    EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{reinterpret_cast<const char*>(u8"pärent €")});
    EXPECT_EQ(Entries(parent), std::vector<std::string>{reinterpret_cast<const char*>(u8"nëw dïr")});
    EXPECT_TRUE(Entries(parent / std::filesystem::path(u8"nëw dïr")).empty());
    Window again("");
    xpp::test::enterInto(*again.w->DirName, typed);
    again.create();
    EXPECT_EQ(again.message(), "Directory allready exists!");
    // Still one entry: the second attempt did not make a sibling under another spelling.
    EXPECT_EQ(Entries(parent).size(), 1u);
}
