// The data dictionary's windows under a window manager: "Data Dictionaries", "Dictionaries Info" and "File
// Details" framed at their sizes, their highest controls inside the drawing area; screenshots for review.
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "tests/app/tableeditor/dictionary/dictionary_window_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::test::GuiDriver;
using zytest::HighestControl;

namespace {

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

    auto f = openFrom(*h, "Edit Files", "File Details");
    ASSERT_TRUE(f);
    GuiDriver::settle();
    top = HighestControl(*f);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*f, {725, 446}, *top, "desktop_dictionary_files.png");

    ASSERT_TRUE(closeWith(*f, "Close"));
    ASSERT_TRUE(closeWith(*h, "Close"));
    ASSERT_TRUE(closeWith(*d, "Close"));
}

}  // namespace
