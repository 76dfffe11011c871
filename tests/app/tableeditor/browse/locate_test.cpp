// "Locate Records" in a running editor, opened by Alt+L in the browse.
#include <atomic>

#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/sys/error.h"
#include "support/counted_breaks.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

// A control of the dialog by its name.
template <class T>
std::shared_ptr<T> Named(const xpp::XbpDialog& d, const std::string& name) {
    // The search starts at the drawing area, which holds the dialog's controls. Callers check the
    // pointer before they use it, so a renamed control ends the test instead of crashing it.
    return xpp::test::controlNamed<T>(d.drawingArea(), name);
}

// The program's error handler for the editor's thread: counts the errors and breaks off, as a user's
// "Cancel" does.
class LocateTest : public zytest::EditorDialogTest {
  protected:
    // The block counts into the member errors, which cannot be copied, so it must not stay
    // installed longer than the fixture lives.
    void SetUp() override {
        EditorDialogTest::SetUp();
        xpp::setDefaultErrorBlock(zytest::countingBreak(errors));
    }
    // The base class takes its things down first, while the handler is still in place. The handler
    // is removed after that, before errors goes away with the fixture.
    void TearDown() override {
        EditorDialogTest::TearDown();
        xpp::setDefaultErrorBlock(xpp::Value());
    }
    // Replaces the whole text at once, where typing would add to it. A failed ASSERT here leaves
    // only this helper, and the test itself goes on.
    void setText(xpp::XbpSle& sle, const std::string& text) {
        ASSERT_TRUE(inEditor([&] { sle.setData(text); }));
    }
    // Atomic because the count goes up in the editor's thread and is read in the test's.
    std::atomic<int> errors{0};
};

TEST_F(LocateTest, RestFindsTheNextMatchContinueTheOneAfterAndABadTextLeavesTheDialogUp) {
    // The names starting with A are records 1, 3 and 5, those with B are 2, 4 and 6. A search from
    // record 2 therefore has matches on 3 and 5 and none after that.
    start(makeNames("T.DBF", {"A1", "B1", "A2", "B2", "A3", "B3"}));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));
    // The empty call does nothing in the editor. It is there to meet the editor's thread after the
    // key press, before the record number is read.
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_EQ(recNo(), 2u);
    auto d = openDialog(xpp::keyAlt('L'), "Locate Records");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{426, 251}));
    auto forText = Named<xpp::XbpSle>(*d, "For");
    auto count = Named<xpp::XbpSpinbutton>(*d, "Count");
    auto rest = Named<xpp::XbpCheckBox>(*d, "Rest");
    ASSERT_TRUE(forText && count && rest);
    // With the pointer on record 2 of 6 the upper limit is 4, which is 6 - 2.
    EXPECT_EQ(count->numLimits(), (std::pair<std::int64_t, std::int64_t>{1, 4}));
    EXPECT_EQ(count->getData(), 1);

    ASSERT_TRUE(GuiDriver::typeText(*forText, "LEFT(NAME,1) = 'A'"));
    // The preset count 1 looks at the current record only: B1 does not match, the pointer stays.
    ASSERT_TRUE(click(*d, "Locate"));
    EXPECT_EQ(recNo(), 2u);

    // Three presses take the count from 1 to its limit of 4, and Rest is ticked as well, so the
    // next search goes beyond the current record.
    ASSERT_TRUE(GuiDriver::focus(*count));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(GuiDriver::pressKey(*count, xpp::KEY_UP));
    ASSERT_TRUE(GuiDriver::click(*rest));
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("locate_dialog.png"));
    ASSERT_TRUE(click(*d, "Locate"));
    EXPECT_EQ(recNo(), 3u);
    // Column 0 is the record number and column 1 is NAME, padded with blanks to its width of 10.
    EXPECT_EQ(browse->rowTexts(browse->rowPos())[1], "A2        ");
    ASSERT_TRUE(click(*d, "Continue"));
    // Continue starts behind the match on record 3: record 4 is B2 and fails, record 5 is A3 and
    // matches.
    EXPECT_EQ(recNo(), 5u);
    ASSERT_TRUE(click(*d, "Continue"));  // nothing after A3: back to it
    EXPECT_EQ(recNo(), 5u);

    // A condition that evaluates on the current record but fails on a later one stops the search there: the
    // user is told which and where, the pointer goes back, and the error handler never hears of it.
    setText(*forText, "IIF(NAME = 'B2', NAME + 1, .F.)");
    // From the top, records 1 to 3 give .F. and the search goes on. Record 4 is B2, where adding 1
    // to a text fails.
    ASSERT_TRUE(inEditor([] { xpp::dbGoTop(); }));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Locate"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    // Just the first 44 characters are compared, up to the colon after the record number. What
    // follows is the detail of the error.
    EXPECT_EQ(GuiDriver::messageBoxes().front().text.substr(0, 44),
              "Can't evaluate expression (For) on record 4:");
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(recNo(), 1u);
    ASSERT_TRUE(GuiDriver::dialogTitled("Locate Records"));
    setText(*forText, "NAME = 'B1'");
    // The failed search went back to record 1, and this search starts there too. B1 is the next
    // record, so the same dialog finds it on 2.
    ASSERT_TRUE(inEditor([] { xpp::dbGoTop(); }));
    ASSERT_TRUE(click(*d, "Locate"));
    EXPECT_EQ(recNo(), 2u);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Locate Records"); }));
    EXPECT_EQ(recNo(), 2u);
}

using LocateWithProgramHandlerTest = zytest::EditorWithProgramHandlerTest;

TEST_F(LocateWithProgramHandlerTest, ATypoOrANonLogicalConditionIsToldTheDialogStaysAndBothEditorsRunOn) {
    start(makeNames("T.DBF", {"A1", "B1", "A2", "B2"}));
    startSecond();
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openDialog(xpp::keyAlt('L'), "Locate Records");
    ASSERT_TRUE(d);
    auto forText = Named<xpp::XbpSle>(*d, "For");
    auto whileText = Named<xpp::XbpSle>(*d, "While");
    auto count = Named<xpp::XbpSpinbutton>(*d, "Count");
    ASSERT_TRUE(forText && whileText && count);
    // The count decides how far the last search can reach: three records from record 1 on take in
    // A2 on record 3.
    ASSERT_TRUE(GuiDriver::focus(*count));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(GuiDriver::pressKey(*count, xpp::KEY_UP));  // NEXT 3

    struct Case {
        const char* forText;
        const char* whileText;
        const char* message;
    };
    // The first two rows cannot be parsed, the last two can but give a text and a number. Where
    // While is wrong, For is valid, so the message has to name the right field.
    for (const Case& c :
         {Case{"NAME = = 'B2'", "", "Can't evaluate expression (For)"},
          Case{"NAME = 'B2'", "NAME > > 'A'", "Can't evaluate expression (While)"},
          Case{"NAME", "", "Can't evaluate expression (For): it does not give a logical value"},
          Case{"NAME = 'B2'", "RECNO()",
               "Can't evaluate expression (While): it does not give a logical value"}}) {
        SCOPED_TRACE(std::string(c.forText) + " / " + c.whileText);
        GuiDriver::clearMessageBoxes();
        // Both fields are emptied first because typed text is added to what a field holds, and the
        // row before would otherwise spoil this one.
        setText(*forText, "");
        setText(*whileText, "");
        ASSERT_TRUE(GuiDriver::typeText(*forText, c.forText));
        if (*c.whileText) {
            ASSERT_TRUE(GuiDriver::typeText(*whileText, c.whileText));
        }
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Locate"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        EXPECT_EQ(GuiDriver::messageBoxes().front().text, c.message);
        // A condition that is refused must not move the pointer, so each row starts from record 1
        // again.
        EXPECT_EQ(recNo(), 1u);
        EXPECT_TRUE(GuiDriver::dialogTitled("Locate Records"));
        expectEverythingRuns();
    }

    // The dialog goes on working with the typo mended.
    setText(*whileText, "");
    // While was emptied above, since the RECNO() of the last row would be refused again. A2 is
    // record 3.
    setText(*forText, "NAME = 'A2'");
    ASSERT_TRUE(click(*d, "Locate"));
    EXPECT_EQ(recNo(), 3u);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Locate Records"); }));
    expectEverythingRuns();
}

}  // namespace
