// The include-file and form name prompts, driven as a user drives them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/forms/caption_collection.h"
#include "app/project/catalogue/form_wnd.h"
#include "app/project/catalogue/include_wnd.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "support/test_kit.h"
#include "tests/app/project/catalogue/catalogue_fixture.h"

namespace zy {
namespace {

using xpp::test::GuiDriver;

// One prompt under test. The maker returns the common base class, so a single test body serves
// both windows, and it only constructs: creating the window is left to Open().
struct PromptCase {
    const char* title;
    const char* caption;
    std::function<std::shared_ptr<NamePrompt_Layout>(xpp::XbpPartRef, xpp::PresParams)> make;
};

// Built on the first call and kept until the program ends, so the references the loops hold into
// it stay valid.
const std::vector<PromptCase>& Prompts() {
    static const std::vector<PromptCase> cases = {
        {"Include_WND", "CH File Name:",
         [](xpp::XbpPartRef owner, xpp::PresParams pp) {
             return std::make_shared<Include_WND>(std::move(owner), std::nullopt, std::nullopt,
                                                  std::move(pp));
         }},
        {"Form_WND", "Form Name",
         [](xpp::XbpPartRef owner, xpp::PresParams pp) {
             return std::make_shared<Form_WND>(std::move(owner), std::nullopt, std::nullopt, std::move(pp));
         }},
    };
    return cases;
}

// The main window the prompts belong to.
class Owner : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Owner", {20, 20}, {300, 80}, WindowStyle::Main};
    Owner() : VeksDialog(kSpec) {}
};

class NamePromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The driver's list of boxes outlives a single test, and the closing test expects it to be
        // empty.
        GuiDriver::clearMessageBoxes();
        owner = std::make_shared<Owner>();
        owner->create();
        owner->show();
        GuiDriver::settle();
    }
    // Runs after the test body has ended, so the prompts held there are finished with before their
    // owner is destroyed.
    void TearDown() override {
        owner->destroy();
        GuiDriver::settle();
    }
    // A prompt opened as the opener opens it: made with the owner, then created.
    std::shared_ptr<NamePrompt_Layout> Open(const PromptCase& c, xpp::PresParams pp = {}) {
        auto w = c.make(owner, std::move(pp));
        // Constructing a prompt must not show it; it is create() that brings it up, as the first
        // test checks.
        EXPECT_FALSE(w->isVisible());
        w->create();
        GuiDriver::settle();
        return w;
    }
    std::shared_ptr<Owner> owner;
};

TEST_F(NamePromptTest, EachPromptShowsItsTitleLabelAndFieldInAFixedToolWindow) {
    for (const auto& c : Prompts()) {
        SCOPED_TRACE(c.title);
        auto w = Open(c);
        xpp::test::Closing closing{w};
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->getTitle(), c.title);
        EXPECT_EQ(w->currentSize().width, 331);
        EXPECT_EQ(w->currentSize().height, 138);
        cattest::ExpectFixedToolWindow(*w);
        EXPECT_EQ(w->Static1->caption.str(), c.caption);
        EXPECT_EQ(w->SaveButton->caption.str(), "Save");
        EXPECT_FALSE(w->EdControls);  // no bound fields
        EXPECT_TRUE(w->DbArea.empty());
        // The captions were collected before the window was shown: the label and the button.
        EXPECT_EQ(w->aCaptionObjs.size(), 2u);
        // Centred on the desktop, its parent.
        const xpp::Size desktop = xpp::appDesktop()->currentSize();
        // On a desktop 1024 wide, x is (1024 - 331) / 2 = 346. The integer division drops the
        // half, so the window has to round the same way.
        EXPECT_EQ(w->currentPos().x, (desktop.width - 331) / 2);
        EXPECT_EQ(w->currentPos().y, (desktop.height - 138) / 2);
    }
}

TEST_F(NamePromptTest, ACallersPresentationParametersKeepTheirEntriesAndGetTheFontAppended) {
    for (const auto& c : Prompts()) {
        SCOPED_TRACE(c.title);
        // One entry goes in and two come out: the colour keeps its place at index 0 and the font
        // follows at index 1. Order matters here, as the entries are checked by position.
        const xpp::PresParams given = {{xpp::PP_BGCLR, xpp::Value(-47)}};
        auto w = Open(c, given);
        xpp::test::Closing closing{w};
        ASSERT_EQ(w->presParams.size(), 2u);
        EXPECT_EQ(w->presParams[0].first, xpp::PP_BGCLR);
        EXPECT_EQ(w->presParams[1].first, xpp::PP_COMPOUNDNAME);
        EXPECT_EQ(w->presParams[1].second.str(), "8.Arial");
        // Opened without parameters while the first prompt still exists, this one must hold the
        // font alone, so nothing of the caller's list carries over from one window to the next.
        auto plain = Open(c);
        xpp::test::Closing closingPlain{plain};
        ASSERT_EQ(plain->presParams.size(), 1u);
        EXPECT_EQ(plain->presParams[0].second.str(), "8.Arial");
    }
}

TEST_F(NamePromptTest, TabMovesBetweenTheNameFieldAndSaveOnly) {
    for (const auto& c : Prompts()) {
        SCOPED_TRACE(c.title);
        auto w = Open(c);
        xpp::test::Closing closing{w};
        ASSERT_TRUE(GuiDriver::focus(*w->FileName));
        ASSERT_TRUE(GuiDriver::typeText(*w->FileName, "Globals"));
        ASSERT_TRUE(GuiDriver::pressKey(*w->FileName, xpp::KEY_TAB));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->SaveButton->hasInputFocus(); }));
        // The second Tab has to come back to the name field, which shows that the ring has two
        // stops and nothing else takes the focus in between.
        ASSERT_TRUE(GuiDriver::pressKey(*w->SaveButton, xpp::KEY_TAB));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->FileName->hasInputFocus(); }));
        EXPECT_EQ(w->FileName->editBuffer(), "Globals");
    }
}

TEST_F(NamePromptTest, SaveAndTheCloseBoxEachCloseThePromptAndGiveTheOwnerTheFocus) {
    // Four passes: each way of closing with each prompt. A name has been typed every time, so the
    // close box must also drop entered text without asking.
    for (const bool save : {true, false}) {
        for (const auto& c : Prompts()) {
            SCOPED_TRACE(std::string(c.title) + (save ? " Save" : " close box"));
            auto w = Open(c);
            xpp::test::Closing closing{w};
            ASSERT_TRUE(GuiDriver::typeText(*w->FileName, "Globals"));
            // With an argument setAppFocus() sets the focus, without one, as below, it reports it.
            // Putting it inside the prompt first makes sure that the owner has it afterwards
            // because of the closing and not from before.
            xpp::setAppFocus(w->FileName);
            ASSERT_TRUE(save ? GuiDriver::click(*w->SaveButton) : GuiDriver::closeWindow(*w));
            ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<NamePrompt_Layout>(w)));
            EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(owner));
            EXPECT_TRUE(GuiDriver::messageBoxes().empty());
        }
    }
}

}  // namespace
}  // namespace zy
