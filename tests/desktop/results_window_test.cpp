// The build results window under a window manager, as a user sees it; a screenshot for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/project/workspace/results_wnd.h"
#include "framed_window.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"

namespace {

TEST(DesktopResults, TheResultsWindowShowsItsTextWholeInsideItsFrame) {
    zytest::DesktopSession::start();
    auto w = std::make_shared<zy::Results>();
    w->create();
    xpp::test::Closing closing{w};
    w->Mle->setData("Compiling MAIN.PRG\r\nLinking TOOLS.exe\r\n0 errors, 0 warnings\r\n");
    xpp::test::GuiDriver::settle();
    zytest::expectShownAsLaidOut(*w, {327, 379}, *w->Mle, "desktop_build_results.png");
    const zytest::Framed f = zytest::framedWindow(*w);
    const auto actions = zytest::DesktopSession::start().atomNames(f.window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MAXIMIZE_HORZ"), 0);
}

}  // namespace
