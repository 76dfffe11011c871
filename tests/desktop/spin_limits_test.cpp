// A whole number typed through the X server into a dialog's spin button past its limits (the Goto record
// number, the Next or Count of the bulk and locate dialogs): the dialog's action refuses it with a message
// naming the number and the limits, and does nothing, also after the user went to another window and came
// back; a number within the limits is acted on after such a visit as before. The table file is read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "framed_window.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

constexpr std::uint32_t kCtrl = 0xffe3;

struct Case {
    const char* name;
    int key;  // opens the dialog from the browse
    const char* title;
    const char* spin;     // the spin button's name
    const char* typed;    // typed into it
    bool visitAnother;    // the user goes to another window and comes back before the action
    const char* action;   // the button clicked
    const char* told;     // the message; "" when the number fits
    std::uint32_t recNo;  // the current record afterwards
};

// T.DBF: NAME C 10 of five records; the browse stands on record 1.
const Case kCases[] = {
    {"GotoPastLast", xpp::keyAlt('G'), "Goto Record Number", "Number", "9999", false, "Goto",
     "9999 does not fit Record Number (1 to 5): nothing was done", 1},
    {"GotoZeroAfterAnotherWindow", xpp::keyAlt('G'), "Goto Record Number", "Number", "0", true, "Goto",
     "0 does not fit Record Number (1 to 5): nothing was done", 1},
    {"GotoWithinAfterAnotherWindow", xpp::keyAlt('G'), "Goto Record Number", "Number", "3", true, "Goto", "",
     3},
    {"BulkReplaceNextAfterAnotherWindow", xpp::keyAlt('R'), "Bulk Replace Data", "Next", "9", true, "Replace",
     "9 does not fit Next (0 to 4): nothing was done", 1},
    {"BulkDeleteNextPastEveryLimit", xpp::keyAlt('D'), "Bulk Delete Records", "Next", "99999999999", false,
     "Delete", "99999999999 does not fit Next (0 to 2147483647): nothing was done", 1},
    {"MathFunctionsNextAfterAnotherWindow", xpp::keyAlt('M'), "Math Functions", "Next", "7", true,
     "Calculate", "7 does not fit Next (0 to 4): nothing was done", 1},
    {"LocateCountNegative", xpp::keyAlt('L'), "Locate Records", "Count", "-2", false, "Locate",
     "-2 does not fit Count (1 to 4): nothing was done", 1},
};

class DesktopSpinLimitsTest : public zytest::EditorDialogTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        zytest::EditorDialogTest::SetUp();
    }
    static zytest::DesktopSession& desk() { return zytest::DesktopSession::start(); }
    static void clickOn(const xpp::XbpWindow& control) {
        const QRect r = zytest::screenRect(control);
        ASSERT_TRUE(zytest::clickIntoProgram(zytest::xWindow(control), r.center().x(), r.center().y()));
    }
    static std::string shown(const xpp::XbpSpinbutton& spin) {
        return xpp::guiCall(
            [&] { return static_cast<QAbstractSpinBox*>(spin.widget())->text().toStdString(); });
    }
    static bool hasFocus(const xpp::XbpWindow& control) {
        return xpp::guiCall([&] {
            QWidget* f = QApplication::focusWidget();
            return f && (f == control.widget() || control.widget()->isAncestorOf(f));
        });
    }
    static bool activeOnScreen(const zytest::Framed& f) { return desk().activeWindow() == f.window; }
};

TEST_P(DesktopSpinLimitsTest, ANumberTypedPastTheSpinButtonsLimitsIsRefusedAndNothingIsDone) {
    const Case& c = GetParam();
    const std::string file = makeNames("T.DBF", {"A", "B", "C", "D", "E"});
    start(file);
    const std::string before = zytest::readBytes(file);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openDialog(c.key, c.title);
    ASSERT_TRUE(d);
    const zytest::Framed dialog = zytest::framedWindow(*d);
    auto spin = xpp::test::controlNamed<xpp::XbpSpinbutton>(d->drawingArea(), c.spin);
    ASSERT_TRUE(spin);
    if (std::string(c.title) == "Bulk Replace Data") {
        auto with = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "With");
        ASSERT_TRUE(with);
        ASSERT_TRUE(inEditor([&] { with->setData("\"Z\""); }));
    }

    // Clicked into, all of it marked, the number typed.
    clickOn(*spin);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return activeOnScreen(dialog) && hasFocus(*spin); }, 5000))
        << "active " << desk().activeWindow() << " dialog " << dialog.window << " focus " << xpp::guiCall([] {
               QWidget* f = QApplication::focusWidget();
               return f ? std::string(f->metaObject()->className()) + " in " +
                              f->window()->windowTitle().toStdString()
                        : std::string("none");
           });
    desk().typeAsUser({kCtrl, 'a'});
    std::vector<std::uint32_t> keys(c.typed, c.typed + std::strlen(c.typed));
    desk().typeInTurnAsUser(keys);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return shown(*spin) == c.typed; }, 5000)) << shown(*spin);

    if (c.visitAnother) {
        xpp::test::Opened<xpp::XbpDialog> other(xpp::XbpPartRef{}, xpp::XbpPartRef{}, xpp::Point{0, 0},
                                                xpp::Size{200, 120}, xpp::PresParams{}, true);
        const zytest::Framed away = zytest::framedWindow(*other);
        desk().clickAsUser(away.window, away.client.center().x(), away.client.center().y());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return activeOnScreen(away) && !hasFocus(*spin); }, 5000));
        // Back with a click on the dialog's title bar: the spin button has the keyboard again.
        desk().clickAsUser(dialog.window, dialog.client.center().x(), dialog.client.y() - dialog.top / 2);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return activeOnScreen(dialog) && hasFocus(*spin); }, 5000));
        EXPECT_EQ(shown(*spin), c.typed) << "the visit changed nothing the user typed";
    }

    GuiDriver::clearMessageBoxes();
    auto button = xpp::test::controlNamed<xpp::XbpWindow>(d->drawingArea(), c.action);
    ASSERT_TRUE(button);
    clickOn(*button);
    if (*c.told) {
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxOpen(); }, 5000)) << "a message";
        const auto box = GuiDriver::messageBoxes().back();
        // A question the dialog asks before it acts is answered No.
        const bool ok = std::find(box.buttons.begin(), box.buttons.end(), "OK") != box.buttons.end();
        ASSERT_TRUE(GuiDriver::answerOpenMessageBox(ok ? "OK" : "No"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }, 5000));
        EXPECT_EQ(box.text, c.told);
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return hasFocus(*spin); }, 5000)) << "back in the spin button";
        EXPECT_EQ(shown(*spin), c.typed) << "kept as typed, for the user to mend";
    }
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return recNo() == c.recNo; }, 5000)) << "record " << recNo();
    GuiDriver::settle();
    EXPECT_EQ(GuiDriver::messageBoxes().size(), *c.told ? 1u : 0u) << "told once, and only when refused";
    EXPECT_EQ(zytest::readBytes(file), before) << "the table file is as it was";

    if (!GuiDriver::dialogTitled(c.title)) return;  // a dialog that ends after its action
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled(c.title); }));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DesktopSpinLimitsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
