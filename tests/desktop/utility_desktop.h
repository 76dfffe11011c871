// The utility window on the desktop with one project loaded, on top of other windows as the start-up makes
// it, and the windows its menu items open.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/project/workspace/scan_proj_dir.h"
#include "app/shell/set_topmost.h"
#include "platform/gui/xbp_dialog.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/app/tableeditor/frame/editor_fixture.h"
#include "tests/desktop/stacking.h"

namespace zytest {

class UtilityDesktopTest : public zy::scantest::ScanTest {
  protected:
    void SetUp() override {
        DesktopSession::start();
        ScanTest::SetUp();
        WriteFile("main.prg", "x");
        AddProject();
        zy::ScanProjDir(Main(), zy::scantest::kID);
        zy::SetTopmost(Main(), true);
        ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil(
            [&] { return DesktopSession::start().managed(zytest::xWindow(Main())); }));
    }
    // Starts the table editor from the utility window's Data menu; its main window once shown (null when it
    // never showed).
    std::shared_ptr<zy::XbpMainDialog> StartEditor() {
        std::shared_ptr<zy::XbpMainDialog> editor;
        EXPECT_TRUE(xpp::test::GuiDriver::pickMenu(Main(), "~Data/~Kestrix"));
        EXPECT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
            const auto editors = EditorWindows();
            if (editors.empty() || !editors.front()->isVisible()) return false;
            editor = editors.front();
            return true;
        }));
        return editor;
    }
};

// The window a menu item opened, as the class it must be.
template <class W>
std::shared_ptr<W> As(const std::shared_ptr<xpp::XbpDialog>& w) {
    auto typed = std::dynamic_pointer_cast<W>(w);
    EXPECT_TRUE(typed) << "the window is of the class its menu item opens";
    return typed;
}

}  // namespace zytest
