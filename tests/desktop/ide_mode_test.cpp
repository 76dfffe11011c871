// The main window in IDE mode under a window manager, with a project loaded: every menu of the bar shown,
// a screenshot for review.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <filesystem>
#include <fstream>

#include "framed_window.h"
#include "support/desktop_session.h"
#include "tests/app/project/workspace/scan_fixture.h"

using xpp::test::GuiDriver;

namespace {

class DesktopIdeMode : public zy::scantest::ScanTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        ScanTest::SetUp();
    }
};

}  // namespace

TEST_F(DesktopIdeMode, TheMainWindowShowsEveryMenuOfTheProjectBar) {
    WriteFile("main.prg", "#include \"Std.ch\"\r\n");
    WriteFile("Util.prg", "x");
    AddProject();
    zy::ScanProjDir(Main(), zy::scantest::kID);
    GuiDriver::settle();
    auto* bar = qobject_cast<QMenuBar*>(Main().queryMenuBar()->widget());
    ASSERT_TRUE(bar);
    const auto actions = xpp::guiCall([&] { return bar->actions(); });
    ASSERT_EQ(actions.size(), 15);
    for (QAction* a : actions) {
        const QRect r = xpp::guiCall([&] { return bar->actionGeometry(a); });
        EXPECT_TRUE(xpp::guiCall([&] { return bar->rect().contains(r); }))
            << a->text().toStdString() << " is cut off the bar";
    }
    const zytest::Framed f = zytest::framedWindow(Main());
    QImage shot;
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        shot = zytest::grabScreen(f.outer());
        return zytest::colourCount(shot, QRect(QPoint(0, 0), shot.size())) > 2;
    }));
    const std::string path = GuiDriver::screenshotPath("desktop_ide_mode_main_window.png");
    EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
}
