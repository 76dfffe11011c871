/*
 * Draws frames around entry fields and reads pixels back from the dialog's drawing area to see
 * where the colour landed. Drawing depends on the editor flags set for the thread, so a test that
 * expects a frame holds an EditorScope first. The frame lies on the parent area outside the
 * control, which is why the pixels are read from the area.
 */
#include "app/common/xbp_border.h"

#include <gtest/gtest.h>

#include "app/common/editor_flags.h"
#include "platform/gui/xbp_sle.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace {

using xpp::Point;
using xpp::Value;
using xpp::test::DialogScope;
using xpp::test::GuiDriver;

// The pixel values expected for colour 2 (red) and colour -2 (white) in the XbpBorder calls.
constexpr int kRed = 0xFF0000, kWhite = 0xFFFFFF;

// Gives the test thread an editor's flags and takes them away again.
struct EditorScope {
    // Declared before old, because members are initialised in this order and old's initialiser
    // already passes flags on. The hilite setting can follow, since the pointer shares the object.
    zy::EditorFlagsRef flags = std::make_shared<zy::EditorFlags>();
    zy::EditorFlagsRef old;
    explicit EditorScope(bool hilite) : old(zy::setEditorFlags(flags)) { flags->lHiliteGets = hilite; }
    ~EditorScope() { zy::setEditorFlags(old); }
};

// The points of the outline at distance d around the control at (20, 30), 100 x 22: corners and middles.
std::vector<Point> outline(int d) {
    // With d = 1 the corners are (19, 29) and (121, 53). The middles 70 and 41 are halfway along
    // the control's sides and do not move with d.
    const int l = 20 - d, b = 30 - d, r = 120 + d, t = 52 + d;
    return {{l, b}, {r, b}, {r, t}, {l, t}, {70, b}, {70, t}, {l, 41}, {r, 41}};
}

// True when every point of the outline at distance d shows `color`.
bool outlineIs(const xpp::XbpWindow& area, int d, int color) {
    for (const Point& p : outline(d))
        if (GuiDriver::pixelAt(area, p) != color) return false;
    return true;
}

// One matching point is enough, so a false result means that no sampled point has the colour,
// which is stricter than outlineIs being false.
bool outlineHas(const xpp::XbpWindow& area, int d, int color) {
    for (const Point& p : outline(d))
        if (GuiDriver::pixelAt(area, p) == color) return true;
    return false;
}

struct FrameDialog {
    // The dialog comes first because both fields are created in its area.
    DialogScope d{{300, 200}, {50, 50}, "Frame", {}, xpp::DLG_BORDER_NONE};
    std::shared_ptr<xpp::XbpSle> first = xpp::test::make<xpp::XbpSle>(d.area(), {20, 30}, {100, 22});
    std::shared_ptr<xpp::XbpSle> second = xpp::test::make<xpp::XbpSle>(d.area(), {20, 120}, {100, 22});
    xpp::XbpWindow& area() const { return *d->drawingArea(); }
};

TEST(XbpBorder, FocusDrawsARedOutlineAndLeavingAWhiteOne) {
    EditorScope editor(true);
    FrameDialog f;
    for (const auto& c : {f.first, f.second}) {
        // The control is reached through s: a reference to c would dangle after the loop, and a
        // stored copy would make the control own itself.
        c->setInputFocus = [](auto&, auto&, xpp::XbpPartHandler& s) {
            zy::XbpBorder(std::dynamic_pointer_cast<xpp::XbpWindow>(s.selfRef()), 2);
        };
        c->killInputFocus = [](auto&, auto&, xpp::XbpPartHandler& s) {
            zy::XbpBorder(std::dynamic_pointer_cast<xpp::XbpWindow>(s.selfRef()), -2);
        };
    }
    ASSERT_TRUE(GuiDriver::focus(*f.first));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return outlineIs(f.area(), 1, kRed); }));
    EXPECT_EQ(GuiDriver::pixelAt(f.area(), {19, 29}), kRed);
    EXPECT_EQ(GuiDriver::pixelAt(f.area(), {121, 53}), kRed);
    EXPECT_FALSE(outlineHas(f.area(), 2, kRed));
    EXPECT_FALSE(outlineHas(f.area(), 0, kRed));  // the control itself is not drawn on
    f.area().saveScreenshot(GuiDriver::screenshotPath("xbp_border_focus.png"));

    ASSERT_TRUE(GuiDriver::focus(*f.second));
    // The outline is sampled around the first field only, so this waits for the frame of the field
    // that lost the focus.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return outlineIs(f.area(), 1, kWhite); }));
    EXPECT_FALSE(outlineHas(f.area(), 1, kRed));
}

TEST(XbpBorder, DrawsOneOutlinePerPixelOfThickness) {
    EditorScope editor(true);
    FrameDialog f;
    zy::XbpBorder(f.first, 2, 3);
    // Thickness 3 fills distances 1, 2 and 3, and distance 4 stays free of red.
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(outlineIs(f.area(), d, kRed)) << d;
    EXPECT_FALSE(outlineHas(f.area(), 4, kRed));
    zy::XbpBorder(f.second, 2, 0);  // no thickness: nothing
    // (19, 119) is the corner at distance 1 from the second field, which stands at (20, 120).
    EXPECT_NE(GuiDriver::pixelAt(f.area(), {19, 119}), kRed);
}

TEST(XbpBorder, DrawsNothingWithTheFlagOffOrOutsideAnEditor) {
    FrameDialog f;
    {
        // The inner block ends this scope, so the call after it runs with the earlier flags back
        // in place.
        EditorScope editor(false);
        zy::XbpBorder(f.first, 2);
        EXPECT_FALSE(outlineHas(f.area(), 1, kRed));
    }
    zy::XbpBorder(f.first, 2);  // this thread runs no editor now
    EXPECT_FALSE(outlineHas(f.area(), 1, kRed));
}

TEST(XbpBorder, NoColourErasesTheFrame) {
    EditorScope editor(true);
    FrameDialog f;
    zy::XbpBorder(f.first, 2);
    ASSERT_TRUE(outlineIs(f.area(), 1, kRed));
    zy::XbpBorder(f.first, Value{});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !outlineHas(f.area(), 1, kRed); }));
    // Nil must remove the frame, not repaint it in the white used when the focus leaves.
    EXPECT_FALSE(outlineHas(f.area(), 1, kWhite));
}

}  // namespace
