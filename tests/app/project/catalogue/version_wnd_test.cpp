// The compiler version window on a record of VER, driven as a user drives it.
#include "app/project/catalogue/version_wnd.h"

#include "app/project/catalogue/catalogue_open.h"
#include "catalogue_fixture.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "support/test_kit.h"

namespace zy::cattest {
namespace {

using xpp::test::GuiDriver;

// The instructions the window shows, one line each.
const std::vector<std::string> kInstructionLines = {
    "Instuctions on using multiple version. PLEASE READ CAREFULLY! PAY ATTENTION TO STEP 4",
    "1) Version works by renaming the root directory of the compiler.",
    "   example: If your current version is in d:\\Alaska and is 1.6 install other versions in other root "
    "directies "
    "like",
    "   d:\\alaska1.5, d:\\alaska1.7, etc",
    "   Note: all versions must be on the same drive!",
    "",
    "2) Copy the runtimes for the version of the compiler that the IDE is compiled to, into the IDE "
    "directory. The "
    "included IDE.EXE is compiled in 1.7",
    "",
    "3) Be sure that the compiler path in the settings is pointed to the current version you are using.",
    "   ie if current root id d:\\Alaska, then d:\\Alaska\\Xppw32\\bin\\xpp.exe.",
    "   This will define your base directory",
    "",
    "4) Rename your base directory to a version name ie rename d:\\alaska d:\\alaska1.6. You are now ready "
    "to define "
    "your versions. Note: DO NOT install future versions to your base directory ie D:/Alaska but to a "
    "version "
    "directory ie D:/Alaska1.X ",
    "",
    "5) Enter the name of the version (will show on menu) and the full path to that version above. Do this "
    "for all "
    "your versions. Then select the version you want to work with currently. This will put a check in the "
    "menu next "
    "to the selected version",
    "",
    "6) The IDE will generate two BAT files (GOBACK.BAT and SETDEF.BAT) in each version root directory. It "
    "is not "
    "recomended that you rename or use the BAT files directly. This will cause the IDE it be out of sync. If "
    "this "
    "should happen just switch versions a couple of times in the IDE and things ought to resync. Also you "
    "can edit "
    "the GOBACK.BAT/SETDEF.BAT file to point to the correct directory if needed.",
    "",
    "Warning This should not be used if you are sharing the compiler over a lan. It could get very confusing "
    "for "
    "other people.",
};

// Every test starts from the same state: the VER area is open with two records and stands on
// record 2, and the window is opened on top of that. Record moves the area's record pointer, so a
// test calls it only once it has finished with the window.
class VersionWndTest : public CatalogueTest {
  protected:
    // VER with two versions; the area stands on the second, "  1.7" with its directory, the default one.
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_TRUE(OpenVERSION());
        for (const char* name : {"1.6", "  1.7"}) {
            ASSERT_TRUE(xpp::dbAppend());
            xpp::fieldPut(1, xpp::Value(name));
            // Both records carry true in the second field. Neither tested window edits it, so the
            // T at the end of Record shows that a save leaves the field alone.
            xpp::fieldPut(2, xpp::Value(true));
            // The directory is built from the trimmed name, while the name field keeps its leading
            // blanks: "  1.7" is stored as typed but gives d:\alaska1.7. That difference lets the
            // tests tell left trimming from right trimming.
            xpp::fieldPut(3, xpp::Value(std::string("d:\\alaska") + xpp::alltrim(name)));
        }
        xpp::dbCommit();
        // Appending leaves the new record locked for this process. The lock has to go here, or the
        // other process in the locked save test could not take record 2.
        xpp::dbUnlock();
        // The window takes the record on which the area stands when it opens, so this choice
        // decides what every test sees and changes.
        xpp::dbGoto(2);
        MakeOwner();
    }
    std::shared_ptr<Version_Wnd> Open() {
        auto w = std::make_shared<Version_Wnd>(owner);
        // Constructing the window must not show it yet; it appears with create().
        EXPECT_FALSE(w->isVisible());
        w->create();
        GuiDriver::settle();
        return w;
    }
    // Returns name, directory and flag joined by bars. The name is deliberately not trimmed, so
    // its padding to the field width shows: "1.8 beta" has 8 characters and comes back with 7
    // blanks, 15 in all. Only the directory loses its trailing blanks.
    static std::string Record(std::uint32_t n) {
        xpp::dbSelectArea("VER");
        xpp::dbGoto(n);
        return xpp::fieldGet(1).str() + "|" + xpp::rtrim(xpp::fieldGet(3).str()) + "|" +
               (xpp::fieldGet(2).log() ? "T" : "F");
    }
};

TEST_F(VersionWndTest, TheWindowShowsTheRecordAndTheInstructionsInAFixedToolWindow) {
    auto w = Open();
    xpp::test::Closing closing{w};
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getTitle(), "Version_Wnd");
    EXPECT_EQ(w->currentSize().width, 443);
    EXPECT_EQ(w->currentSize().height, 232);
    ExpectFixedToolWindow(*w);
    EXPECT_EQ(w->presParams.back().second.str(), "8.Arial");
    EXPECT_EQ(w->Static1->caption.str(), "Version Name:");
    EXPECT_EQ(w->Static2->caption.str(), "Version Directory:");
    EXPECT_EQ(w->Save_Button->caption.str(), "Save");
    // The entry is as long as the name field, 15 characters, so no typed name is cut when it is
    // stored.
    EXPECT_EQ(w->Vername->bufferLength, 15);
    EXPECT_EQ(w->Verdir->bufferLength, 100);
    EXPECT_EQ(w->DbArea, "VER");
    EXPECT_EQ(w->CurrentRec, 2u);
    EXPECT_EQ(w->Vername->editBuffer(), "  1.7");  // trailing blanks removed, leading ones kept
    EXPECT_EQ(w->Verdir->editBuffer(), "d:\\alaska1.7");
    std::string expected;
    // Every line ends in CR LF, the last one too, and an empty entry becomes a bare line end.
    // Adjacent literals in the list are joined by the language, so one entry is one line of the
    // window however it is wrapped in the source.
    for (const auto& line : kInstructionLines) expected += line + "\r\n";
    EXPECT_EQ(w->Intruct->getData(), expected);
    // Called without an argument, setAppFocus only reports the window that has the application
    // focus.
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(w));
}

TEST_F(VersionWndTest, TabGoesFromTheNameToTheDirectoryToSaveToTheInstructions) {
    auto w = Open();
    xpp::test::Closing closing{w};
    ASSERT_TRUE(GuiDriver::focus(*w->Vername));
    const std::vector<std::shared_ptr<xpp::XbpWindow>> order = {w->Verdir, w->Save_Button, w->Intruct};
    std::shared_ptr<xpp::XbpWindow> from = w->Vername;
    for (const auto& next : order) {
        // Each Tab is sent to the control that was just seen to have the focus. The walk waits for
        // the focus to arrive before the next key, because it moves while events are processed.
        ASSERT_TRUE(GuiDriver::pressKey(*from, xpp::KEY_TAB));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return next->hasInputFocus(); }));
        from = next;
    }
}

TEST_F(VersionWndTest, SaveWritesTheTwoFieldsAndClosesTheWindowLeavingTheAreaOpen) {
    auto w = Open();
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Vername, "1.8 beta");
    xpp::test::typeInto(*w->Verdir, "e:\\alaska1.8");
    // Text typed over the instructions must go nowhere: the records compared below hold only the
    // new name and directory.
    ASSERT_TRUE(GuiDriver::typeText(*w->Intruct, "typed over the instructions"));
    ASSERT_TRUE(GuiDriver::click(*w->Save_Button));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Version_Wnd>(w)));
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(owner));
    // select gives 0 for an alias that is not open, so a nonzero number proves the closed window
    // left the VER area in use.
    EXPECT_NE(xpp::select("VER"), 0);
    EXPECT_EQ(Record(2), "1.8 beta       |e:\\alaska1.8|T");
    // The neighbouring record is compared as well, to show that the save wrote to record 2 alone.
    EXPECT_EQ(Record(1), "1.6            |d:\\alaska1.6|T");
    EXPECT_EQ(Boxes(), "");
}

TEST_F(VersionWndTest, TheCloseBoxClosesWithoutSaving) {
    auto w = Open();
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Vername, "changed");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Version_Wnd>(w)));
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(owner));
    EXPECT_EQ(Record(2), "  1.7          |d:\\alaska1.7|T");
}

TEST_F(VersionWndTest, ASaveWhileAnotherProcessHoldsTheRecordWritesNothing) {
    // The other process takes the record before the window opens. The lock blocks writing but not
    // reading, so the window can still show the record.
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("VER.dbf", "record", 2));
    ASSERT_TRUE(holder.held());
    auto w = Open();
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Vername, "changed");
    // The answer is set up before the click, since the save stops at its message box until
    // somebody replies.
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->Save_Button));
    // A refused save closes the window just as a successful one does, and the typed name is lost.
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Version_Wnd>(w)));
    EXPECT_EQ(Boxes(), "[Record is currently locked! Not updated.]");
    EXPECT_EQ(holder.release(), 0);
    EXPECT_EQ(Record(2), "  1.7          |d:\\alaska1.7|T");
}

}  // namespace
}  // namespace zy::cattest
