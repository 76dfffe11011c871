// "Math Functions" in a running editor, opened by Alt+M in the browse and from the Utilities menu.
#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/gui/xbp_static.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

class MathFuncTest : public zytest::EditorDialogTest {
  protected:
    // NAME C 10 and QTY N 5: A..E with 1..5.
    void startQuantities() {
        const std::string file = data.file("Q.DBF");
        std::vector<std::vector<xpp::Value>> recs;
        for (int i = 1; i <= 5; ++i)
            recs.push_back({xpp::Value(std::string(1, char('A' + i - 1))), xpp::Value(i)});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}}, recs);
        start(file);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));
        ASSERT_EQ(recNo(), 2u);
    }
    // Moves the browse's cursor to column `n`.
    void column(int n) {
        ASSERT_TRUE(inEditor([&] { browse->setColPos(n); }));
    }
    template <class T>
    std::shared_ptr<T> get(const xpp::XbpDialog& d, const std::string& name) {
        std::shared_ptr<T> c;
        EXPECT_TRUE(inEditor([&] { c = zy::kit::Find<T>(d, name); }));
        EXPECT_TRUE(c) << name;
        return c;
    }
    std::string result(const xpp::XbpDialog& d, const std::string& name) {
        const auto s = get<xpp::XbpStatic>(d, name);
        return s && s->caption.isString() ? s->caption.str() : "?";
    }
    void setText(const xpp::XbpDialog& d, const std::string& name, const std::string& text) {
        const auto sle = get<xpp::XbpSle>(d, name);
        ASSERT_TRUE(sle && inEditor([&] { sle->setData(text); }));
    }
    bool enabled(const xpp::XbpDialog& d, const std::string& name) {
        bool on = false;
        const auto c = get<xpp::XbpWindow>(d, name);
        EXPECT_TRUE(inEditor([&] { on = c && c->isEnabled(); }));
        return on;
    }
};

TEST_F(MathFuncTest, NumericColumnCountsSumsAndAveragesTheScopeAndPutsThePointerBack) {
    startQuantities();
    column(3);
    auto d = openDialog(xpp::keyAlt('M'), "Math Functions");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{402, 318}));
    EXPECT_TRUE(enabled(*d, "Sum"));
    EXPECT_TRUE(enabled(*d, "Average"));
    EXPECT_FALSE(get<xpp::XbpCheckBox>(*d, "Count")->getData());
    EXPECT_EQ(get<xpp::XbpSpinbutton>(*d, "Next")->numLimits(),
              (std::pair<std::int64_t, std::int64_t>{0, 3}));

    // Nothing chosen: Calculate does nothing, asks nothing.
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(click(*d, "Calculate"));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());

    for (const char* box : {"Count", "Sum", "Average"})
        ASSERT_TRUE(GuiDriver::click(*get<xpp::XbpCheckBox>(*d, box)));
    ASSERT_TRUE(GuiDriver::typeText(*get<xpp::XbpSle>(*d, "For"), "QTY > 1"));
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Calculate"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Calculate?");
    EXPECT_EQ(result(*d, "CountResult"), "4");
    EXPECT_EQ(result(*d, "SumResult"), "14");
    EXPECT_EQ(result(*d, "AverageResult"), "3.50");
    // The WHILE block always passed starts the scan at the current record (B): the bar advanced once for
    // each of the four records scanned from its start at 1, its range the whole table; it is hidden again.
    const auto bar = get<zy::ProgressBar>(*d, "Progress");
    EXPECT_EQ(bar->counter(), 1 + 4);
    EXPECT_EQ(bar->maximum().num(), 5);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(recNo(), 2u);
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("math_functions.png"));

    // A scope with nothing in it gives zeros; a cleared box clears its result.
    ASSERT_TRUE(GuiDriver::click(*get<xpp::XbpCheckBox>(*d, "Sum")));
    setText(*d, "For", std::string("QTY > 9"));
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Calculate"));
    EXPECT_EQ(result(*d, "CountResult"), "0");
    EXPECT_EQ(result(*d, "SumResult"), "");
    EXPECT_EQ(result(*d, "AverageResult"), "0");

    // A text that cannot be evaluated is told and changes nothing; so is No to the question.
    setText(*d, "For", std::string("QTY = "));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Calculate"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Can't evaluate expression (For)");
    setText(*d, "For", std::string(""));
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(click(*d, "Calculate"));
    EXPECT_EQ(result(*d, "CountResult"), "0");

    // Rest from the current record with Next 2: B and C.
    {
        const auto next = get<xpp::XbpSpinbutton>(*d, "Next");
        ASSERT_TRUE(inEditor([&] { next->setData(2); }));
    }
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Calculate"));
    EXPECT_EQ(result(*d, "CountResult"), "2");
    EXPECT_EQ(result(*d, "AverageResult"), "2.50");
    EXPECT_EQ(recNo(), 2u);

    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !xpp::test::GuiDriver::dialogTitled("Math Functions"); }));
}

TEST_F(MathFuncTest, TextColumnsAndTheRecordNumberColumnOnlyCount) {
    startQuantities();
    for (int col : {2, 1}) {
        SCOPED_TRACE(col);
        column(col);
        auto d = openDialog(xpp::keyAlt('M'), "Math Functions");
        ASSERT_TRUE(d);
        EXPECT_FALSE(enabled(*d, "Sum"));
        EXPECT_FALSE(enabled(*d, "Average"));
        EXPECT_TRUE(get<xpp::XbpCheckBox>(*d, "Count")->getData());
        GuiDriver::answerNextMessageBox("Yes");
        ASSERT_TRUE(click(*d, "Calculate"));
        EXPECT_EQ(result(*d, "CountResult"), "4");  // from the current record B
        EXPECT_EQ(result(*d, "SumResult"), "");
        ASSERT_TRUE(click(*d, "Close"));
        ASSERT_TRUE(
            GuiDriver::pumpUntil([] { return !xpp::test::GuiDriver::dialogTitled("Math Functions"); }));
    }
}

}  // namespace
