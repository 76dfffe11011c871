// The "Applying dictionary" window under a window manager, as it waits for Close after a run: framed at its
// size, its group inside the drawing area, both bars and the path line shown; a screenshot for review.
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "tests/app/tableeditor/dictionary/apply_dictionary_fixture.h"
#include "tests/desktop/framed_window.h"
#include "tests/desktop/stacking.h"

using xpp::test::GuiDriver;

namespace {

class DesktopApplyDictionaryTest : public zytest::ApplyDictionaryTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        ApplyDictionaryTest::SetUp();
    }
};

TEST_F(DesktopApplyDictionaryTest, TheApplyingWindowShowsWholeWithItsBarsAndPathWhenDone) {
    zytest::TempDir target;
    copyPeople(target);
    makeDictionary(target.path().string());
    startEditor();
    const auto dlg = applyUntilDone(2, target.path().string());
    ASSERT_TRUE(dlg);
    const auto close = named<xpp::XbpPushButton>(*dlg, "Close");
    GuiDriver::settle();
    const auto top = zytest::HighestControl(*dlg);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*dlg, {385, 216}, *top, "desktop_applying_dictionary.png");
    ASSERT_TRUE(GuiDriver::click(*close));
    ASSERT_TRUE(xpp::test::waitGone(*dlg));
    closeMain();
}

TEST_F(DesktopApplyDictionaryTest, TheBoxOfADictionaryWithoutFilesTakesTheKeysOfTheFirstApply) {
    zytest::TempDir target;
    makeDictionary(target.path().string());
    startEditor();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(pressApply(1));
    pick(target.path().string());
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; }));
    EXPECT_EQ(GuiDriver::messageBoxes()[2].text, "No files for this dictioanry");
    std::uint32_t box = 0;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (box = zytest::openBox()) != 0; })) << "the box is shown";
    // The window manager gives the keyboard to the box, and keeps it there: Enter typed by the user answers
    // it.
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(box); }))
        << "the box has the keyboard";
    zytest::DesktopSession::start().typeAsUser({0xff0d});
    EXPECT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }, 5000))
        << "Enter reached the box";
    if (GuiDriver::messageBoxOpen()) {
        ASSERT_TRUE(GuiDriver::answerOpenMessageBox("OK"));
    }
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
    closeMain();
}

}  // namespace
