// The data dictionary's windows under a window manager: "Data Dictionaries", "Dictionaries Info" and "File
// Details" framed at their sizes, their highest controls inside the drawing area; screenshots for review.
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "tests/app/tableeditor/dictionary/dictionary_window_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::test::GuiDriver;
using zytest::HighestControl;

namespace {

// The gaps between a control and the drawing area's left, right and top edges, on the screen.
struct Gaps {
    int left, right, top;
};
Gaps GapsOf(const xpp::XbpDialog& d, const xpp::XbpWindow& control) {
    const QRect area = zytest::screenRect(*d.drawingArea()), c = zytest::screenRect(control);
    return {c.left() - area.left(), area.right() - c.right(), c.top() - area.top()};
}

class DesktopDictionaryTest : public zytest::DictionaryWindowTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        DictionaryWindowTest::SetUp();
    }
};

TEST_F(DesktopDictionaryTest, TheMainWindowTheHeaderEditorAndTheFilesWindowShowWholeInTheirFrames) {
    makeDictionaries();
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    GuiDriver::settle();
    auto top = HighestControl(*d);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*d, {548, 272}, *top, "desktop_data_dictionary.png");

    auto h = openFrom(*d, "Edit", "Dictionaries Info");
    ASSERT_TRUE(h);
    GuiDriver::settle();
    top = HighestControl(*h);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*h, {581, 319}, *top, "desktop_dictionary_header.png");
    const Gaps header = GapsOf(*h, *top);
    EXPECT_EQ(header.left, 8) << "the group box fills the window";
    EXPECT_EQ(header.right, 8);
    EXPECT_EQ(header.top, 8);

    auto f = openFrom(*h, "Edit Files", "File Details");
    ASSERT_TRUE(f);
    GuiDriver::settle();
    top = HighestControl(*f);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*f, {725, 446}, *top, "desktop_dictionary_files.png");
    const Gaps files = GapsOf(*f, *top);
    EXPECT_NEAR(files.left, files.right, 1) << "the group box stands centred";

    ASSERT_TRUE(closeWith(*f, "Close"));
    ASSERT_TRUE(closeWith(*h, "Close"));
    ASSERT_TRUE(closeWith(*d, "Close"));
}

}  // namespace
