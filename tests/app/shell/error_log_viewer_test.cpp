/*
 * Exercises the log viewer through the main window's menu and as a window on its own. The main
 * window's opener allows one viewer at a time: choosing the item again brings the open one
 * forward, and once it has ended a new one is made. A button press reads its log from the work
 * directory, or shows a notice when there is none. Events are pumped between a menu pick or click
 * and its check.
 */
#include "app/shell/error_log_viewer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "main_window_fixture.h"
#include "platform/gui/app_focus.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

using xpp::test::GuiDriver;
using zy::shelltest::MainWindow;

namespace {

// Gathers the viewers that are created and not yet destroyed. The plain pointers keep nothing
// alive, so the list has to be fetched anew after a viewer closes.
std::vector<zy::Error_log*> Viewers() {
    std::vector<zy::Error_log*> found;
    for (const auto& sibling : zy::VeksDialog::Siblings())
        if (auto* v = dynamic_cast<zy::Error_log*>(sibling.lock().get());
            v && v->status() == xpp::XBP_STAT_CREATE)
            found.push_back(v);
    return found;
}

// Replaces the whole file. Binary mode keeps "\r\n" as given, and the stream closes at the end of
// the statement, so the bytes can be read at once.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(ErrorLogViewer, OneViewerShowsTheLogsOfAWorkDirectoryWithoutTrailingSeparator) {
    zytest::TempDir dir;
    // A lone \xE9 byte is not valid UTF-8, so the comparison below also proves that the text is
    // shown without conversion.
    const std::string log =
        "ERROR BASE/1003  Variable does not exist: NVAR\r\nCalled from MAIN(12)\r\n\xE9t\xE9\r\n";
    Write(dir.file("XPPERROR.LOG"), log);
    MainWindow w(dir.path().string());  // no trailing "/"

    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~File/Error Logs"));
    GuiDriver::settle();
    auto viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    zy::Error_log& v = *viewers[0];
    // Called without an argument, setAppFocus returns the window that has the focus.
    EXPECT_EQ(xpp::setAppFocus().get(), &v);
    // Chosen again while open: the same viewer comes back to the front with the focus.
    xpp::setAppFocus(w.main);
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~File/Error Logs"));
    GuiDriver::settle();
    EXPECT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(xpp::setAppFocus().get(), &v);
    EXPECT_EQ(v.getTitle(), "Error Logs");
    EXPECT_EQ(v.WorkDir, dir.path().string());
    EXPECT_EQ(v.ErrDisplay->getData(), "");  // nothing loaded at creation

    // It moves along with the main window.
    const xpp::Point viewerAt = v.currentPos(), mainAt = w->currentPos();
    ASSERT_TRUE(w->setPos({mainAt.x + 40, mainAt.y - 30}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return v.currentPos() != viewerAt; }));
    // The viewer shifts by the same offset as the main window: from (100, 100) it would go to
    // (140, 70).
    EXPECT_EQ(v.currentPos(), (xpp::Point{viewerAt.x + 40, viewerAt.y - 30}));

    ASSERT_TRUE(GuiDriver::click(*v.XPPERROR));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !v.ErrDisplay->getData().empty(); }));
    EXPECT_EQ(v.ErrDisplay->getData(), log);
    EXPECT_TRUE(GuiDriver::screenshot(v, GuiDriver::screenshotPath("shell_error_log.png")));

    // The display must ignore typing. There is no change to wait for, so the events are settled
    // before comparing.
    ASSERT_TRUE(GuiDriver::typeText(*v.ErrDisplay, "typed"));
    GuiDriver::settle();
    EXPECT_EQ(v.ErrDisplay->getData(), log);
    EXPECT_FALSE(v.ErrDisplay->changed());

    // This folder holds no fatal log, so the notice replaces the error log shown before.
    ASSERT_TRUE(GuiDriver::click(*v.XppFatal));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return v.ErrDisplay->getData() != log; }));
    EXPECT_EQ(v.ErrDisplay->getData(), "No Current XppFatal.log file!");

    // Closing it gives the main window the focus; the next choice makes a new viewer.
    const auto first = v.selfRef();
    ASSERT_TRUE(GuiDriver::closeWindow(v));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return Viewers().empty(); }));
    EXPECT_FALSE(w->ErrorLogOpener().IsOpen());
    EXPECT_EQ(xpp::setAppFocus().get(), w.main.get());
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~File/Error Logs"));
    GuiDriver::settle();
    viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    // The reference held in `first` keeps the old object alive, so the new viewer cannot be given
    // the same address and the comparison means something.
    EXPECT_NE(viewers[0], first.get());
    EXPECT_TRUE(w->ErrorLogOpener().IsOpen());
}

TEST(ErrorLogViewer, EachButtonShowsItsNoticeWhenItsLogIsMissingAndReadsAnewOnEveryPress) {
    zytest::TempDir dir;
    auto v = std::make_shared<zy::Error_log>();
    // Set before creation, and with a separator this time, while the menu test passes the folder
    // without one.
    v->WorkDir = dir.str();  // with the trailing "/"
    v->create();
    GuiDriver::settle();
    v->LoadXppErr();
    EXPECT_EQ(v->ErrDisplay->getData(), "No Current XppError.log file!");
    v->LoadXppFatal();
    EXPECT_EQ(v->ErrDisplay->getData(), "No Current XppFatal.log file!");
    // The name is in lower case here and in upper case in the menu test; the viewer has to find
    // both.
    Write(dir.file("xppfatal.log"), "first\r\n");
    v->LoadXppFatal();
    EXPECT_EQ(v->ErrDisplay->getData(), "first\r\n");
    // A second press must show the new contents, so nothing may be kept from the first reading.
    Write(dir.file("xppfatal.log"), "second\r\n");
    v->LoadXppFatal();
    EXPECT_EQ(v->ErrDisplay->getData(), "second\r\n");
    v->destroy();
}

TEST(ErrorLogViewer, HoweverTheViewerEndsTheOpenerLearnsItAndTheMainWindowGetsTheFocus) {
    zytest::TempDir dir;
    MainWindow w(dir.path().string());
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~File/Error Logs"));
    GuiDriver::settle();
    ASSERT_EQ(Viewers().size(), 1u);
    zy::Error_log& v = *Viewers()[0];
    // No handler sits in the close slot, so the opener has to learn of the end in a way that also
    // works for a direct destroy.
    EXPECT_FALSE(v.close) << "the close box stays the viewer's own";
    // The window ends by other means than its close box (its own code destroys it).
    v.destroy();
    GuiDriver::settle();
    EXPECT_TRUE(Viewers().empty());
    EXPECT_FALSE(w->ErrorLogOpener().IsOpen());
    EXPECT_EQ(xpp::setAppFocus().get(), w.main.get());
}
