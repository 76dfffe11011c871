// The test kit's click through the X server: a click meant for a window goes once the X server has that
// window at the click's point. A window closed over the point leaves the screen only when the window manager
// has taken its frame down, in its own time; a click sent before that reaches the frame and never the
// window below.
#include <gtest/gtest.h>

#include <QPoint>
#include <optional>
#include <string>

#include "framed_window.h"
#include "platform/gui/xbp_dialog.h"
#include "support/desktop_session.h"
#include "support/foreign_window.h"
#include "support/gui_kit.h"

namespace {

TEST(DesktopClickTarget, AClickRightAfterTheWindowOverItsPointClosedReachesTheWindowBelow) {
    const zytest::DesktopSession& desk = zytest::DesktopSession::start();
    xpp::test::Opened<xpp::XbpDialog> below(xpp::XbpPartRef{}, xpp::XbpPartRef{}, xpp::Point{0, 0},
                                            xpp::Size{360, 300}, xpp::PresParams{}, true);
    const zytest::Framed f = zytest::framedWindow(*below);
    // Well inside both the program's window and another program's window laid over it, whatever frame the
    // window manager draws around that one.
    const QPoint at = f.client.topLeft() + QPoint(120, 120);
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::optional<zytest::ForeignWindow> over(std::in_place, f.client.x() + 40, f.client.y() + 40, 200,
                                                  160, "Over");
        EXPECT_FALSE(desk.showsAt(f.window, at.x(), at.y())) << "the other program's window covers the point";
        over.reset();  // its window destroyed; its frame is still on the screen for a moment
        ASSERT_TRUE(zytest::clickIntoProgram(f.window, at.x(), at.y())) << "the click reached the program";
        EXPECT_TRUE(desk.showsAt(f.window, at.x(), at.y()));
    }
}

}  // namespace
