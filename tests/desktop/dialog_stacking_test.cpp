// Dialogs and message boxes under a window manager stay above the window they belong to: a click on the
// owner's title bar raises the owner with its dialog and box above it, and a box of an editor keeps only that
// editor's windows from input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framed_window.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_sle.h"
#include "stacking.h"
#include "support/desktop_session.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

using zytest::clickTitleBar;
using zytest::kAskAgainMs;
using zytest::openBox;
using zytest::xWindow;

class DesktopStackingTest : public zytest::EditorWithProgramHandlerTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        EditorWithProgramHandlerTest::SetUp();
    }
};

TEST_F(DesktopStackingTest, AClickOnTheEditorsTitleBarKeepsItsDialogAndTheDialogsBoxAboveIt) {
    start(makeNames("T.DBF", {"DAN", "ANN", "CARL"}));
    startSecond();  // a second editor, opened later, lies over the first
    auto d = openDialog(xpp::keyAlt('S'), "Seek Record");
    ASSERT_TRUE(d);
    zytest::framedWindow(*d);
    zytest::framedWindow(*second->main);
    const std::uint32_t main = xWindow(*editor->main), dialog = xWindow(*d), other = xWindow(*second->main);
    EXPECT_EQ(zytest::DesktopSession::start().transientFor(dialog), main);
    EXPECT_TRUE(clickTitleBar(other, main, {}));
    EXPECT_TRUE(clickTitleBar(main, other, {dialog})) << "the dialog stays above its editor";

    // A box the dialog asks (no order: the seek says why) lies over the dialog, also after the click.
    auto text = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "Seek");
    ASSERT_TRUE(text);
    ASSERT_TRUE(GuiDriver::typeText(*text, "CARL"));
    auto seek = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Seek");
    ASSERT_TRUE(seek && GuiDriver::click(*seek));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxOpen(); })) << "the seek asks";
    std::uint32_t box = 0;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (box = openBox()) != 0; })) << "the box is shown";
    EXPECT_EQ(zytest::DesktopSession::start().transientFor(box), dialog) << "the box belongs to the dialog";
    EXPECT_TRUE(clickTitleBar(other, main, {}));
    EXPECT_TRUE(clickTitleBar(main, other, {dialog, box}));
    const zytest::Framed f = zytest::framedWindow(*editor->main);
    const QImage shot = zytest::grabScreen(f.outer());
    EXPECT_TRUE(shot.save(QString::fromStdString(GuiDriver::screenshotPath("desktop_seek_box_stacked.png"))));

    // Answered, the box goes and the dialog that asked stays above its editor.
    ASSERT_TRUE(GuiDriver::answerOpenMessageBox("OK"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_TRUE(clickTitleBar(other, main, {}));
    EXPECT_TRUE(clickTitleBar(main, other, {dialog}));
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(DesktopStackingTest, WhileAnEditorShowsABoxTheWindowThatOwnsTheEditorStillTakesItsCloseBox) {
    // The utility window of the program owns every editor and runs in a thread of its own.
    auto utility = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, xpp::XbpPartRef{}, xpp::Point{20, 20},
                                                    xpp::Size{300, 80});
    utility->title = "Utility";
    std::atomic<int> closes{0};
    xpp::on(utility, &xpp::XbpDialog::close, [&closes](xpp::XbpDialog&) { ++closes; });
    utility->create();
    zytest::framedWindow(*utility);
    editor = std::make_unique<zytest::EditorThread>(
        xpp::Value(data.path().string() + "/"), xpp::Value(xpp::ObjectRef(utility)), xpp::Value("DBFNTX"));
    ASSERT_TRUE(editor->main);
    const std::string file = makeNames("T.DBF", {"DAN", "ANN"});
    ASSERT_TRUE(inEditor([&] { window = zy::OpenTableWindow(editor->main, file, "DBFNTX", false, false); }));
    ASSERT_TRUE(window);
    for (const auto& c : window->drawingArea()->childList())
        if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) browse = b;
    ASSERT_TRUE(browse);
    auto d = openDialog(xpp::keyAlt('S'), "Seek Record");
    ASSERT_TRUE(d);
    auto text = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "Seek");
    ASSERT_TRUE(text && GuiDriver::typeText(*text, "DAN"));
    auto seek = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Seek");
    ASSERT_TRUE(seek && GuiDriver::click(*seek));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return openBox() != 0; }));

    EXPECT_FALSE(xpp::guiCall([] { return QGuiApplication::modalWindow() != nullptr; }))
        << "the box holds no window of another thread";
    EXPECT_TRUE(GuiDriver::pumpUntil(
        [&] {
            if (closes > 0) return true;
            zytest::DesktopSession::start().closeAsUser(xWindow(*utility));
            return GuiDriver::pumpUntil([&] { return closes > 0; }, kAskAgainMs);
        },
        GuiDriver::kBoundMs))
        << "the close box reached the window";

    ASSERT_TRUE(GuiDriver::answerOpenMessageBox("OK"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    ASSERT_TRUE(click(*d, "Close"));
    editor.reset();
    utility->destroy();
}

}  // namespace
