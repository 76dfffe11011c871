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
#include "support/desktop_session.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

std::uint32_t xWindow(const QWidget* w) {
    return std::uint32_t(w->winId());
}

std::uint32_t xWindow(const xpp::XbpWindow& w) {
    return xpp::guiCall([&] { return xWindow(w.widget()->window()); });
}

// The X window of the message box that is open now (0 while none is shown and managed).
std::uint32_t openBox() {
    const std::uint32_t box = xpp::guiCall([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return xWindow(w);
        return std::uint32_t(0);
    });
    return box && zytest::DesktopSession::start().managed(box) ? box : 0;
}

// Where each window lies in the window manager's stack, from the bottom (-1 when it is not there).
int level(std::uint32_t window) {
    const auto stack = zytest::DesktopSession::start().stackingOrder();
    const auto it = std::find(stack.begin(), stack.end(), window);
    return it == stack.end() ? -1 : int(it - stack.begin());
}

// Whether `order` lists the windows from the lowest to the highest, as the window manager stacks them.
bool stackedInOrder(const std::vector<std::uint32_t>& order) {
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const int a = level(order[i]), b = level(order[i + 1]);
        if (a < 0 || b < 0 || a >= b) return false;
    }
    return true;
}

// How long a request to the window manager is given before it is sent again.
constexpr int kAskAgainMs = 300;

class DesktopStackingTest : public zytest::EditorWithProgramHandlerTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        EditorWithProgramHandlerTest::SetUp();
    }
    // The user clicks `window`'s title bar: waits (bounded) until the window manager has raised it over
    // `below` and the windows in `above` lie over it in that order.
    // The request goes again now and then until the window manager has acted on it.
    bool clickTitleBar(std::uint32_t window, std::uint32_t below, const std::vector<std::uint32_t>& above) {
        std::vector<std::uint32_t> order{below, window};
        order.insert(order.end(), above.begin(), above.end());
        return GuiDriver::pumpUntil([&] {
            if (stackedInOrder(order)) return true;
            zytest::DesktopSession::start().raiseAsUser(window);
            return GuiDriver::pumpUntil([&] { return stackedInOrder(order); }, kAskAgainMs);
        });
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
