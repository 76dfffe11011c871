/*
 * Drives an MDI area with three child windows through activation, tiling, cascading, frame states
 * and closing. The fixture builds the windows and logs their display-focus callbacks by title, so
 * the test can compare what the children report with what the area reports. Requests go straight
 * to a child or the area, and events are pumped until the expected callback or state has come. The
 * steps share one set of windows and build on each other, so their order matters.
 */
#include "platform/gui/xbp_mdi.h"

#include <gtest/gtest.h>

#include "platform/gui/xbp_static.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp::test {
namespace {

using D = GuiDriver;

struct MainWindow {
    DialogScope dlg{{640, 480}, {20, 20}, "Main"};
    std::shared_ptr<XbpMdiArea> area;
    std::vector<std::shared_ptr<XbpMdiChild>> children;
    std::vector<std::string> focusLog;  // titles in the order their display-focus callbacks ran

    MainWindow() {
        area = make<XbpMdiArea>(dlg.area(), {0, 0}, dlg->drawingArea()->currentSize());
        for (int i = 1; i <= 3; ++i) {
            auto c = std::make_shared<XbpMdiChild>(area, XbpPartRef{}, Point{10 * i, 10 * i}, Size{240, 160});
            c->title = "Table " + std::to_string(i);
            c->icon = 100;
            // The slot is set before create() so that no focus change is missed. It keeps `this`,
            // so a MainWindow has to stay at its address while its children can still call back;
            // the title is copied into `t`.
            c->setDisplayFocus = [this, t = c->title](const Value&, const Value&, XbpPartHandler&) {
                focusLog.push_back(t);
            };
            c->create();
            children.push_back(c);
        }
    }
};

TEST(XbpMdiTest, ChildWindowsActivateCascadeTileMinimiseAndClose) {
    MainWindow m;
    auto& c = m.children;
    D::settle();
    // Creating the windows can already run focus callbacks. Settling first and clearing second
    // keeps them out of the order checked below.
    m.focusLog.clear();
    for (int i : {0, 2, 1}) {
        ASSERT_TRUE(c[std::size_t(i)]->activate());
        ASSERT_TRUE(D::pumpUntil(
            [&] { return !m.focusLog.empty() && m.focusLog.back() == c[std::size_t(i)]->title; }));
        EXPECT_TRUE(c[std::size_t(i)]->isActive());
        EXPECT_EQ(m.area->activeChild(), c[std::size_t(i)]);
    }
    EXPECT_EQ(m.focusLog, (std::vector<std::string>{"Table 1", "Table 3", "Table 2"}));
    // The list runs from the latest activation back: activating 0, 2, 1 gives children 1, 2, 0.
    const auto order = m.area->activationOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], c[1]);
    EXPECT_EQ(order[1], c[2]);

    // Controls go into a child's drawing area.
    auto label =
        make<XbpStatic>(c[0]->drawingArea(), {4, 4}, {100, 20}, [](XbpStatic& s) { s.caption = "inside"; });
    EXPECT_TRUE(label->isVisible());

    // Tile: the children no longer overlap. Cascade: each lies lower and further right than the one before.
    ASSERT_TRUE(m.area->tile());
    D::settle();
    // The strict comparisons let windows touch: a window at x 0, 240 wide, does not overlap one at
    // x 240, because 240 < 240 is false.
    auto overlap = [](const XbpMdiChild& a, const XbpMdiChild& b) {
        const Point pa = a.currentPos(), pb = b.currentPos();
        const Size sa = a.currentSize(), sb = b.currentSize();
        return pa.x < pb.x + sb.width && pb.x < pa.x + sa.width && pa.y < pb.y + sb.height &&
               pb.y < pa.y + sa.height;
    };
    EXPECT_FALSE(overlap(*c[0], *c[1]));
    EXPECT_FALSE(overlap(*c[1], *c[2]));
    EXPECT_FALSE(overlap(*c[0], *c[2]));
    ASSERT_TRUE(m.area->cascade());
    D::settle();
    std::vector<Point> at;
    for (const auto& w : m.area->activationOrder()) at.push_back(w->currentPos());
    // The list comes in activation order, which says nothing about position, so it is sorted by x
    // before neighbours are compared.
    std::sort(at.begin(), at.end(), [](Point a, Point b) { return a.x < b.x; });
    for (std::size_t i = 1; i < at.size(); ++i) {
        EXPECT_GT(at[i].x, at[i - 1].x);
        EXPECT_LT(at[i].y, at[i - 1].y) << "lower, measured from the bottom";
    }

    // Minimise and restore.
    ASSERT_TRUE(c[2]->setFrameState(1));
    EXPECT_EQ(c[2]->getFrameState(), 1);
    ASSERT_TRUE(c[2]->setFrameState(3));
    EXPECT_EQ(c[2]->getFrameState(), 3);

    // The close box: with a slot, the slot decides; without one, the child goes.
    bool asked = false;
    c[0]->close = [&](const Value&, const Value&, XbpPartHandler&) { asked = true; };
    ASSERT_TRUE(GuiDriver::closeChildWindow(*c[0]));
    ASSERT_TRUE(D::pumpUntil([&] { return asked; }));
    EXPECT_EQ(c[0]->status(), XBP_STAT_CREATE);
    ASSERT_TRUE(GuiDriver::closeChildWindow(*c[1]));
    ASSERT_TRUE(D::pumpUntil([&] { return c[1]->status() != XBP_STAT_CREATE; }));
    D::settle();
    // Child 0 stayed because its slot did nothing but note the request; with child 1 gone,
    // children 0 and 2 are left.
    EXPECT_EQ(m.area->activationOrder().size(), 2u);
}

}  // namespace
}  // namespace xpp::test
