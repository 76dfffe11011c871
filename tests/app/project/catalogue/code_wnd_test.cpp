// The program window on a record of CODE, driven as a user drives it.
#include "app/project/catalogue/code_wnd.h"

#include "app/project/catalogue/catalogue_open.h"
#include "catalogue_fixture.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/value/date.h"
#include "support/test_kit.h"

namespace zy::cattest {
namespace {

using xpp::test::GuiDriver;

// The lines end in CR and LF, the last one too. The tests compare the text whole, so a control
// that changed or dropped a line end would fail them.
const char* const kIncludes = "#include \"Common.ch\"\r\n#include \"Gra.ch\"\r\n";

// Each test starts with CODE open on record 2 and an owner window. Open puts a window on that
// record, CloseBy ends it by Save or by the close box, and Stored reads the record back for
// comparison.
class CodeWndTest : public CatalogueTest {
  protected:
    // CODE with two programs; the area stands on the second.
    void SetUp() override {
        // The override replaces the base version, so the base has to be called for its own
        // preparation to take place.
        CatalogueTest::SetUp();
        ASSERT_TRUE(OpenCODE());
        // The second name has blanks on both sides, which lets a test tell apart trimming at the
        // end and trimming at the front.
        for (const char* file : {"first.prg", "  main.prg   "}) {
            ASSERT_TRUE(xpp::dbAppend());
            Put("ID", xpp::Value("         7"));
            Put("CODETYPE", xpp::Value("kept type"));
            Put("STARTDATE", xpp::Value(xpp::makeDate(2024, 3, 5)));
            Put("FILENAME", xpp::Value(file));
            Put("PROGRAMMER", xpp::Value("Kim   "));
            Put("ISMAIN", xpp::Value(true));
            Put("EXCLUDEPRO", xpp::Value(true));
            Put("DESC", xpp::Value("the main program"));
            Put("INCLUDES", xpp::Value(kIncludes));
        }
        // The appended records are written out and unlocked, so that the window, or a child
        // process, can take the record lock later.
        xpp::dbCommit();
        xpp::dbUnlock();
        // The window binds to the record the area stands on, and Stored reads this same number.
        xpp::dbGoto(2);
        MakeOwner();
    }
    // Types the digits of a date from the field's start, one key at a time, as its mask takes them.
    static void TypeDigits(xpp::XbpSle& field, const std::string& digits) {
        ASSERT_TRUE(GuiDriver::focus(field));
        ASSERT_TRUE(GuiDriver::pressKey(field, xpp::KEY_HOME));
        for (const char c : digits) {
            // The keys go in one at a time, with the event queue drained after each, so that the
            // mask has placed a digit before the next one arrives.
            ASSERT_TRUE(GuiDriver::pressKey(field, c));
            GuiDriver::settle();
        }
    }
    std::shared_ptr<Code_Wnd> Open() {
        auto w = std::make_shared<Code_Wnd>(owner);
        w->DbArea = "ELSEWHERE";  // create binds the window to CODE all the same
        // Only EXPECT can be used here: the ASSERT macros return without a value, which a function
        // returning a pointer does not allow.
        EXPECT_FALSE(w->isVisible());
        w->create();
        GuiDriver::settle();
        return w;
    }
    std::string Stored() { return StoredRecord("CODE", 2); }
    // Closes the window through `how` and waits until it is gone.
    void CloseBy(const std::shared_ptr<Code_Wnd>& w, bool save) {
        ASSERT_TRUE(save ? GuiDriver::click(*w->SaveButton) : GuiDriver::closeWindow(*w));
        ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
        // Called without an argument, setAppFocus gives the window that has the focus, which must
        // be the owner again.
        EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(owner));
        EXPECT_EQ(xpp::select("CODE"), 0) << "the window's own actions close the area";
    }
};

TEST_F(CodeWndTest, TheWindowShowsTheRecordInAFixedToolWindow) {
    auto w = Open();
    xpp::test::Closing closing{w};
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getTitle(), "Code_Wnd");
    EXPECT_EQ(w->currentSize().width, 324);
    EXPECT_EQ(w->currentSize().height, 351);
    ExpectFixedToolWindow(*w);
    EXPECT_EQ(w->DbArea, "CODE");
    EXPECT_EQ(w->CurrentRec, 2u);
    const std::vector<std::pair<std::shared_ptr<xpp::XbpSle>, int>> lengths = {
        {w->Startdate, 8}, {w->Lastdate, 8}, {w->Filename, 25}, {w->Programmer, 25}, {w->Desc, 150}};
    for (const auto& [field, length] : lengths) {
        EXPECT_EQ(field->bufferLength, length);
    }
    // The date is shown month first with a two-digit year, so 5 March 2024 reads 03/05/24.
    // LASTDATE was not set and shows the bare mask.
    EXPECT_EQ(w->Startdate->editBuffer(), "03/05/24");
    EXPECT_EQ(w->Lastdate->editBuffer(), "  /  /  ");
    EXPECT_EQ(w->Filename->editBuffer(), "  main.prg");  // trailing blanks removed, leading ones kept
    EXPECT_EQ(w->Programmer->editBuffer(), "Kim");
    EXPECT_EQ(w->Desc->editBuffer(), "the main program");
    EXPECT_TRUE(w->Ismain->selection);
    EXPECT_EQ(w->Ismain->caption.str(), "Ismain");
    EXPECT_EQ(w->Includes->editBuffer(), kIncludes);
    std::vector<std::string> labels;
    for (const auto& l : {w->Static1, w->Static2, w->Static3, w->Static4, w->Static5, w->Static6})
        labels.push_back(l->caption.str());
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Startdate:", "Lastdate:", "Filename:", "Programmer:", "Desc:", "Includes"}));
}

TEST_F(CodeWndTest, SaveWritesTheBoundFieldsOnlyAndClosesTheArea) {
    const std::string before = Stored();
    // Saving closes the area, so the second round opens CODE anew and saves again. It types other
    // values, so the final checks cannot pass on what the first round stored.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            ASSERT_TRUE(OpenCODE());
            xpp::dbGoto(2);
        }
        auto w = Open();
        xpp::test::Closing closing{w};
        TypeDigits(*w->Startdate, "123125");
        EXPECT_EQ(w->Startdate->editBuffer(), "12/31/25");
        const std::string file = round == 0 ? "util.prg" : "tools.prg";
        const char fill = round == 0 ? 'd' : 'e';
        xpp::test::typeInto(*w->Filename, file);
        // The field takes 150 characters of the 160 typed.
        ASSERT_TRUE(GuiDriver::focus(*w->Desc));
        // The marked range counts from 1 and ends one past the last character: the 16 characters
        // of "the main program" give {1, 17}. With everything marked, the typed text replaces the
        // old instead of being added to it.
        w->Desc->setMarked({1, int(w->Desc->editBuffer().size()) + 1});
        ASSERT_TRUE(GuiDriver::typeText(std::string(160, fill)));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->Desc->editBuffer() == std::string(150, fill); }));
        // Clicked in the first round only. A second click would switch the box back on, and the
        // stored ISMAIN would be true again.
        if (round == 0) {
            ASSERT_TRUE(GuiDriver::click(*w->Ismain));
        }
        CloseBy(w, true);
    }
    const std::string after = Stored();
    // The year typed as 25 is stored as 1925, not 2025. The semicolon after each value ties the
    // comparison to the full width of the field.
    EXPECT_NE(after.find("STARTDATE=19251231;LASTDATE=        ;"), std::string::npos) << after;
    EXPECT_NE(after.find("FILENAME=" + xpp::padr("tools.prg", 25) + ";"), std::string::npos) << after;
    EXPECT_NE(after.find("ISMAIN=.F.;"), std::string::npos) << after;
    EXPECT_NE(after.find("DESC=" + std::string(150, 'e') + ";"), std::string::npos) << after;
    EXPECT_NE(after.find(std::string("INCLUDES=") + kIncludes + ";"), std::string::npos) << after;
    // The fields without a control kept their values.
    const std::vector<std::string> keptFields = {
        "ID=         7;", "CODETYPE=" + xpp::padr("kept type", 100) + ";", "EXCLUDEPRO=.T.;",
        "PROGRAMMER=" + xpp::padr("Kim", 25) + ";"};
    // Looking in `before` as well shows that each fragment is written the way StoredRecord writes
    // it. PROGRAMMER does have a control, but nothing is typed there, so saving has to store the
    // same value again.
    for (const std::string& kept : keptFields) {
        EXPECT_NE(before.find(kept), std::string::npos) << kept;
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(CodeWndTest, TabInTheIncludeLinesMovesToSaveAndEntersNoTab) {
    auto w = Open();
    xpp::test::Closing closing{w};
    ASSERT_TRUE(GuiDriver::focus(*w->Includes));
    ASSERT_TRUE(GuiDriver::pressKey(*w->Includes, xpp::KEY_TAB));
    // The focus moves while events are being handled, so the test waits for it instead of checking
    // at once.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->SaveButton->hasInputFocus(); }));
    EXPECT_EQ(w->Includes->editBuffer(), kIncludes);
}

TEST_F(CodeWndTest, TheCloseBoxWritesNothingAndClosesTheArea) {
    const std::string before = Stored();
    auto w = Open();
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Filename, "changed.prg");
    CloseBy(w, false);
    // The whole record is compared, so a change to a field other than FILENAME would be noticed
    // too.
    EXPECT_EQ(Stored(), before);
}

TEST_F(CodeWndTest, ASaveWhileAnotherProcessHoldsTheRecordWritesNothing) {
    const std::string before = Stored();
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("CODE.dbf", "record", 2));
    ASSERT_TRUE(holder.held());
    auto w = Open();
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Filename, "changed.prg");
    GuiDriver::answerNextMessageBox("OK");
    // Save is pressed, yet CloseBy still expects the window and its area to go: without an opener,
    // a locked record costs the user the edits.
    CloseBy(w, true);
    EXPECT_EQ(Boxes(), "[Record is currently locked! Not updated.]");
    EXPECT_EQ(holder.release(), 0);
    EXPECT_EQ(Stored(), before);
}

TEST_F(CodeWndTest, OpenedByAnOpenerARefusedSaveKeepsTheWindowAndTheCloseBoxDiscardsAndKeepsTheArea) {
    auto w = std::make_shared<Code_Wnd>(owner);
    int refusals = 0, discards = 0;
    // Set before create, and therefore not through Open, which creates the window itself.
    w->Opened.byOpener = true;
    w->Opened.discarded = [&discards](Code_Wnd&) { ++discards; };
    // The counter is raised before the comparison: the first call gives 1 > 1, which is false, so
    // that Save is refused.
    w->OKExit = [&refusals](VeksDialog&) { return ++refusals > 1; };
    w->create();
    GuiDriver::settle();
    const std::string before = Stored();

    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return refusals == 1; }));
    // Drains the queue, so that a close posted after the refusal would have happened before the
    // status is checked.
    GuiDriver::settle();
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE) << "a refused save keeps the window";
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(discards, 0);

    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    // The callback runs once, for the close box; the refused Save did not trigger it.
    EXPECT_EQ(discards, 1);
    EXPECT_EQ(Stored(), before) << "the close box saves nothing";
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(owner));
    EXPECT_NE(xpp::select("CODE"), 0) << "the opener's area stays open";
}

}  // namespace
}  // namespace zy::cattest
