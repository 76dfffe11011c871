// The dialogs of the dictionary files window under a window manager: "Scan Progress" when its scan is done,
// "Create Index" with a definition typed in and "Add New File" with a name typed in, each framed at its size
// with its highest control inside the drawing area; screenshots for review.
#include <gtest/gtest.h>

#include "app/tableeditor/dictionary/index_def_dialog.h"
#include "app/tableeditor/dictionary/new_file_form.h"
#include "support/desktop_session.h"
#include "tests/app/tableeditor/dictionary/scan_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::test::GuiDriver;
using zytest::HighestControl;

namespace {

// Drives one scan dictionary through three dialogs in turn, filling or waiting on each before its
// picture is taken and closing it before the next opens. The desktop session starts before the
// base fixture's set-up, so the windows that follow come up under the window manager. The pixel
// and geometry checks are those of expectShownAsLaidOut.
class DesktopDictionaryEntryTest : public zytest::DictionaryScanTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        DictionaryScanTest::SetUp();
    }
    // `size` is the outer size, frame included: currentSize() must equal it exactly, while frame
    // plus client part may differ by one pixel. HighestControl skips hidden controls and gives
    // null if none is visible; the assertion then leaves only this helper, and the calling test
    // runs on.
    void expectShown(const xpp::XbpDialog& d, xpp::Size size, const std::string& png) {
        GuiDriver::settle();
        const auto top = HighestControl(d);
        ASSERT_TRUE(top);
        zytest::expectShownAsLaidOut(d, size, *top, png);
    }
};

TEST_F(DesktopDictionaryEntryTest, ScanProgressIndexDefinitionAndNewFileShowWholeInTheirFrames) {
    zytest::MakeTable(tables + "ALPHA.DBF", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}});
    zytest::MakeOrders(tables + "ALPHA.DBF", tables + "ALPHA.CDX",
                       {{"BYNAME", "UPPER(NAME)", "", false, false}});
    makeScanDictionary("DBFCDX", tables);
    openFiles(2);

    press("Scan", {"No", "Yes", "Yes"});
    const auto progress = waitDialog("Scan Progress");
    ASSERT_TRUE(progress);
    const auto done = named<xpp::XbpPushButton>(*progress, "Close");
    // Close becoming enabled is the sign waited for before the picture is taken.
    ASSERT_TRUE(done && GuiDriver::pumpUntil([&] { return done->isEnabled(); }));
    expectShown(*progress, {388, 172}, "desktop_dictionary_scan_progress.png");
    ASSERT_TRUE(closeWith(*progress, "Close"));

    press("Index Insert", {});
    // The cast gives null for a dialog of another type, which the next assertion catches before
    // the entry fields are used.
    const auto index = std::dynamic_pointer_cast<zy::dict::IndexDefDialog>(waitDialog("Create Index"));
    ASSERT_TRUE(index && inEditor([] {}));
    // The empty inEditor call makes a round trip through the editor's thread between one input and
    // the next.
    ASSERT_TRUE(GuiDriver::typeText(*index->oIndexKey, "UPPER(NAME)+STR(AMOUNT,8,2)") && inEditor([] {}));
    ASSERT_TRUE(GuiDriver::typeText(*index->oForCond, "AMOUNT > 0") && inEditor([] {}));
    ASSERT_TRUE(GuiDriver::typeText(*index->oTagName, "BYBOTH") && inEditor([] {}));
    ASSERT_TRUE(GuiDriver::click(*index->oDescend) && inEditor([] {}));
    expectShown(*index, {584, 429}, "desktop_dictionary_index_definition.png");
    ASSERT_TRUE(closeWith(*index, "Cancel"));

    press("File Insert", {});
    const auto form = waitDialog("Add New File");
    ASSERT_TRUE(form && inEditor([] {}));
    const auto name = named<xpp::XbpSle>(*form, "Filename");
    ASSERT_TRUE(name && GuiDriver::typeText(*name, "orders.dbf") && inEditor([] {}));
    expectShown(*form, {476, 146}, "desktop_dictionary_new_file.png");
    ASSERT_TRUE(closeWith(*form, "Cancel"));

    closeAll();
}

}  // namespace
