/*
 * Checks message boxes by the answer they return and by what they show. Each test first tells
 * GuiDriver how to answer the next box, then makes the call that opens it and blocks until it is
 * answered, and last reads the driver's record of the boxes. That record grows from call to call
 * until clearMessageBoxes(), so it is cleared before boxes are counted.
 */
#include "platform/gui/msg_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/gui/app_focus.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/gui_kit.h"

namespace xpp {
namespace {

using test::AppWindowScope;
using test::DialogScope;
using test::GuiDriver;

TEST(MsgBox, ConfirmBoxAnswersWithTheButtonClicked) {
    DialogScope owner;
    struct Case {
        int buttons;
        // One icon constant, with the modal flag added to it in some cases. 0 asks for no icon,
        // and the box must then report QMessageBox::NoIcon.
        int style;
        const char* click;
        int answer;
        std::vector<std::string> shown;
        int icon;
    };
    const Case cases[] = {
        {MBOX_YESNO,
         MBOX_ICON_QUESTION + MBOX_MODAL_FLAG,
         "Yes",
         MBOX_RET_YES,
         {"Yes", "No"},
         QMessageBox::Question},
        {MBOX_YESNO, MBOX_ICON_QUESTION, "No", MBOX_RET_NO, {"Yes", "No"}, QMessageBox::Question},
        {MBOX_OK, MBOX_ICON_INFORMATION, "OK", MBOX_RET_OK, {"OK"}, QMessageBox::Information},
        {MBOX_OKCANCEL,
         MBOX_ICON_EXCLAMATION,
         "Cancel",
         MBOX_RET_CANCEL,
         {"OK", "Cancel"},
         QMessageBox::Warning},
        {MBOX_ABORTRETRYIGNORE,
         MBOX_ICON_STOP + MBOX_MODAL_FLAG,
         "Ignore",
         MBOX_RET_IGNORE,
         {"Abort", "Retry", "Ignore"},
         QMessageBox::Critical},
        {MBOX_RETRYCANCEL, 0, "Retry", MBOX_RET_RETRY, {"Retry", "Cancel"}, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        GuiDriver::clearMessageBoxes();
        // Has to be set up before confirmBox(), which does not return to this thread until the box
        // is answered.
        GuiDriver::answerNextMessageBox(c.click);
        EXPECT_EQ(confirmBox(owner.dlg, "Delete DLL?", "Confirm", c.buttons, c.style), c.answer) << c.click;
        const auto boxes = GuiDriver::messageBoxes();
        // An ASSERT, so that boxes[0] is not read from an empty record.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Delete DLL?");
        EXPECT_EQ(boxes[0].title, "Confirm");
        auto shown = boxes[0].buttons;
        // Qt orders a box's buttons by the platform's style, so both lists are sorted and only the
        // set of captions counts: "OK", "Cancel" is compared as "Cancel", "OK".
        std::sort(shown.begin(), shown.end());
        auto want = c.shown;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown, want) << c.click;
        EXPECT_EQ(boxes[0].icon, c.icon) << c.click;
    }
}

// Esc typed twice at no delay over a box: the second reaches the box before it has gone, and the box is
// answered once, by the first.
TEST(MsgBox, AKeyTypedRightAfterTheAnswerLeavesTheAnswerAndTheProgramGoesOn) {
    DialogScope owner;
    GuiDriver::clearMessageBoxes();
    // sendEvent() delivers at once, so both keys arrive before this function returns and the box's
    // own loop can go on. The expected answer is No although "Yes" is named here, which shows that
    // Esc gave the answer.
    GuiDriver::answerNextMessageBox("Yes", [](QWidget& box) {
        for (int round = 0; round < 2; ++round) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&box, &esc);
        }
        return true;
    });
    EXPECT_EQ(
        confirmBox(owner.dlg, "Delete this data dictionary?", "Confirm", MBOX_YESNO, MBOX_ICON_QUESTION),
        MBOX_RET_NO);
    EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u);
}

TEST(MsgBox, MsgBoxHasOneButtonAndADefaultTitle) {
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    msgBox("Record is currently locked! Not updated.");
    GuiDriver::answerNextMessageBox("OK");
    msgBox("Done", "Results");
    // The record was not cleared between the two calls, so it holds both boxes in the order they
    // were opened.
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, kDefaultBoxTitle);
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(boxes[1].title, "Results");
}

TEST(MsgBox, AlertAnswersWithTheCaptionsNumber) {
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Retry");
    // Answers count from 1 in the order of the captions, so "~Retry", the second, gives 2. The
    // tilde is not part of the caption shown, and here the order of the buttons is checked too.
    EXPECT_EQ(alert("Disk full", {"~Quit", "~Retry", "~Default"}), 2);
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].buttons, (std::vector<std::string>{"Quit", "Retry", "Default"}));
}

TEST(MsgBox, BoxIsModalToItsOwnerOrTheThreadsAppWindow) {
    DialogScope app({300, 200}, {10, 10}, "App window");
    DialogScope other({300, 200}, {400, 10}, "Other");
    AppWindowScope appWindow(app.dlg);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    // With a null owner the box belongs to the window that AppWindowScope set for this thread.
    EXPECT_EQ(confirmBox(nullptr, "New Dir?", "", MBOX_YESNO, MBOX_ICON_QUESTION), MBOX_RET_YES);
    GuiDriver::answerNextMessageBox("No");
    // An owner that is given wins over the thread's app window, which is still set here.
    EXPECT_EQ(confirmBox(other.dlg, "New Arc?", "", MBOX_YESNO, MBOX_ICON_QUESTION), MBOX_RET_NO);
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, "App window");
    EXPECT_TRUE(boxes[0].modal);
    EXPECT_EQ(boxes[1].owner, "Other");
    // An empty title is replaced by the default, just like one left out.
    EXPECT_EQ(boxes[1].title, kDefaultBoxTitle);
}

}  // namespace
}  // namespace xpp
