// "Set Scope/Filter" in a running editor, opened by F6 in the browse.
#include "app/getfields/xbp_get.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

constexpr int kF6 = xpp::KEY_F1 + 5;
constexpr const char* kTitle = "Set Scope/Filter";

class SetScopeTest : public zytest::EditorDialogTest {
  protected:
    template <class T>
    std::shared_ptr<T> control(const xpp::XbpDialog& d, const std::string& caption) {
        return xpp::test::controlNamed<T>(d.drawingArea(), caption);
    }
    // An entry field of the dialog by its name: "TopScope", "BottomScope" or "Filter".
    std::shared_ptr<zy::XbpGet> field(const xpp::XbpDialog& d, const std::string& name) {
        return xpp::test::controlNamed<zy::XbpGet>(d.drawingArea(), name);
    }
    bool pick(const xpp::XbpDialog& d, const std::string& caption) {
        auto c = control<xpp::XbpCheckBox>(d, caption);
        return c && GuiDriver::click(*c) && inEditor([] {});
    }
    bool type(zy::XbpGet& f, const std::string& text) {
        return GuiDriver::pumpUntil([&] { return f.hasInputFocus(); }) && GuiDriver::typeText(f, text) &&
               inEditor([] {});
    }
    bool set(const xpp::XbpDialog& d) {
        if (!click(d, "Set")) return false;
        return GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled(kTitle); }) && inEditor([] {});
    }
    // The names the browse shows, top to bottom.
    std::vector<std::string> shown() {
        std::vector<std::string> names;
        EXPECT_TRUE(inEditor([&] {
            for (int row = 1; row <= browse->rowsShown(); ++row) {
                const auto cells = browse->rowTexts(row);
                if (cells.size() > 1 && !cells[1].empty())
                    names.push_back(cells[1].substr(0, cells[1].find(' ')));
            }
        }));
        return names;
    }
};

TEST_F(SetScopeTest, StartAndEndValuesBoundTheOrderAndALowerCaseFilterIsSetUpperCased) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN", "SANDS", "TAYLOR", "SYKES"}),
          [this] { xpp::ordCreate(data.file("T.NTX"), "T", "NAME"); });
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{477, 251}));
    ASSERT_TRUE(pick(*d, "Start Value:"));
    ASSERT_TRUE(type(*field(*d, "TopScope"), "s"));
    ASSERT_TRUE(pick(*d, "End Value:"));
    ASSERT_TRUE(type(*field(*d, "BottomScope"), "sz"));
    EXPECT_EQ(field(*d, "TopScope")->editBuffer().substr(0, 2), "S ");
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("scope_filter_dialog.png"));
    ASSERT_TRUE(set(*d));
    EXPECT_EQ(shown(), (std::vector<std::string>{"SANDS", "SMITH", "SYKES"}));

    d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    EXPECT_TRUE(control<xpp::XbpCheckBox>(*d, "Start Value:")->getData());
    ASSERT_TRUE(pick(*d, "Filter:"));
    ASSERT_TRUE(type(*field(*d, "Filter"), "name = \"smith\""));
    ASSERT_TRUE(set(*d));
    std::string filter;
    std::uint32_t recno = 0;
    ASSERT_TRUE(inEditor([&] {
        filter = xpp::dbFilter();
        recno = xpp::recNo();
    }));
    EXPECT_EQ(filter.substr(0, 14), "NAME = \"SMITH\"");
    EXPECT_EQ(recno, 2u);
    EXPECT_EQ(shown(), (std::vector<std::string>{"SMITH"}));
    EXPECT_EQ(browse->rowPos(), 1);
}

TEST_F(SetScopeTest, AFilterThatMatchesNothingIsReportedAndRemoved) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH"}));
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    // Natural order: neither scope value can be chosen.
    for (const char* caption : {"Start Value:", "End Value:"})
        EXPECT_FALSE(control<xpp::XbpCheckBox>(*d, caption)->isEnabled());
    EXPECT_FALSE(field(*d, "TopScope")->isEnabled());
    EXPECT_FALSE(field(*d, "BottomScope")->isEnabled());
    ASSERT_TRUE(pick(*d, "Filter:"));
    ASSERT_TRUE(type(*field(*d, "Filter"), "name = 'nobody'"));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(set(*d));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "No records match filter");
    std::string filter = "?";
    ASSERT_TRUE(inEditor([&] { filter = xpp::dbFilter(); }));
    EXPECT_EQ(filter, "");
    EXPECT_EQ(shown(), (std::vector<std::string>{"ADAMS", "SMITH"}));
}

TEST_F(SetScopeTest, AStartValueAboveEveryKeyIsReportedAndBothScopesAreRemoved) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN"}), [this] {
        xpp::ordCreate(data.file("T.NTX"), "T", "NAME");
        xpp::dbSetScope(2, xpp::Value(std::string("C")));
    });
    auto d = openDialog(kF6, kTitle);
    ASSERT_TRUE(d);
    EXPECT_TRUE(control<xpp::XbpCheckBox>(*d, "End Value:")->getData());
    ASSERT_TRUE(pick(*d, "Start Value:"));
    ASSERT_TRUE(type(*field(*d, "TopScope"), "zz"));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(set(*d));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "No records fit scope");
    bool scoped = true;
    ASSERT_TRUE(inEditor([&] { scoped = !xpp::dbScope(1).isNil() || !xpp::dbScope(2).isNil(); }));
    EXPECT_FALSE(scoped);
    EXPECT_EQ(shown(), (std::vector<std::string>{"ADAMS", "BROWN", "SMITH"}));
}

}  // namespace
