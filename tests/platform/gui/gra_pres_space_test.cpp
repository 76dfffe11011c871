/*
 * Draws on a dialog's drawing area through a presentation space and reads pixels back to check
 * shapes, text, erasing and stacking; a last test covers screen metrics and mouse pointers. A
 * space comes from lockPS and accepts drawing until unlockPS. Colours set on it stay in force for
 * later calls, so the order of the calls decides what the pixels show. Coordinates start at the
 * lower left, with y growing upward.
 */
#include "platform/gui/gra_pres_space.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/gui/gra_screen.h"
#include "platform/gui/xbp_static.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp::test {
namespace {

using D = GuiDriver;
// Written as 0xRRGGBB, the form in which px returns a pixel.
constexpr int kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

int px(const XbpWindow& w, int x, int y) {
    return GuiDriver::pixelAt(w, {x, y});
}

TEST(GraPresSpaceTest, LinesBoxesAndTextStayUntilTheAreaIsInvalidated) {
    DialogScope dlg({300, 200}, {100, 100}, "Draw", {}, DLG_BORDER_NONE);
    auto area = dlg->drawingArea();
    area->setColorBG(CLR_WHITE);
    D::settle();
    // Sampled before anything is drawn, so later checks for untouched or erased spots compare with
    // the colour really shown.
    const int background = px(*area, 150, 100);
    PresSpaceRef ps = lockPS(area);
    ASSERT_TRUE(ps);

    // A line, then two that continue from its end (NIL start): an open triangle's sides.
    graSetColor(ps, CLR_RED);
    ASSERT_TRUE(graLine(ps, Point{20, 20}, {120, 20}));
    ASSERT_TRUE(graLine(ps, std::nullopt, {120, 80}));
    // This side runs from (120,80) to (20,20), so its midpoint is (70,50), the pixel checked
    // below.
    ASSERT_TRUE(graLine(ps, std::nullopt, {20, 20}));
    // Fill modes: filled without outline, outline only, outlined and filled.
    graSetAttrArea(ps, Value::array({CLR_BLUE}));
    // Areas and lines now have different colours, so a pixel tells whether the fill or the outline
    // painted it.
    graSetAttrLine(ps, Value::array({CLR_GREEN}));
    ASSERT_TRUE(graBox(ps, {150, 20}, {190, 60}, GRA_FILL));
    ASSERT_TRUE(graBox(ps, {200, 20}, {240, 60}, GRA_OUTLINE));
    ASSERT_TRUE(graBox(ps, {250, 20}, {290, 60}, GRA_OUTLINEFILL));
    const std::string png = GuiDriver::screenshotPath("drawing.png");
    ASSERT_TRUE(D::screenshot(*area, png));

    EXPECT_EQ(px(*area, 70, 20), kRed) << "the first line";
    EXPECT_EQ(px(*area, 120, 50), kRed) << "continued from the last end";
    EXPECT_EQ(px(*area, 70, 50), kRed) << "and back to the start";
    EXPECT_EQ(px(*area, 170, 40), kBlue) << "area only";
    for (int x : {150, 190})
        for (int y : {20, 60}) EXPECT_EQ(px(*area, x, y), kBlue) << "corner " << x << "," << y;
    // Rows 19 and 61 lie just outside the box while its corners at 20 and 60 are painted, so both
    // given corners belong to the box.
    EXPECT_EQ(px(*area, 170, 19), background);
    EXPECT_EQ(px(*area, 170, 61), background);
    EXPECT_EQ(px(*area, 150, 40), kBlue) << "no outline";
    EXPECT_EQ(px(*area, 220, 40), background) << "outline only";
    EXPECT_EQ(px(*area, 200, 40), kGreen);
    EXPECT_EQ(px(*area, 270, 40), kBlue);
    EXPECT_EQ(px(*area, 250, 40), kGreen);

    // Text at a base line; its box answers corners in the order UL, LL, UR, LR.
    graSetAttrString(ps, Value::array({CLR_RED}));
    graSetFont(ps, "14.Sans");
    ASSERT_TRUE(graStringAt(ps, Point{20, 120}, "Hello"));
    const Value box = graQueryTextBox(ps, "Hello");
    ASSERT_TRUE(box.isArray());
    const auto& b = *box.arr();
    ASSERT_GE(b.size(), 4u);
    // Each corner is an {x, y} pair, relative to the point where the string starts; the scan below
    // therefore adds 20 and 120.
    auto x = [&](int i) { return int((*b[std::size_t(i)].arr())[0].num()); };
    auto y = [&](int i) { return int((*b[std::size_t(i)].arr())[1].num()); };
    EXPECT_EQ(x(0), x(1));
    EXPECT_GT(y(0), y(1)) << "upper left above lower left";
    EXPECT_GT(x(2) - x(0), 20) << "width = upper right x - upper left x";
    EXPECT_EQ(y(2), y(0));
    EXPECT_EQ(x(3), x(2));
    EXPECT_EQ(y(3), y(1));
    bool inked = false;
    // One pixel that differs from the background is enough, because the exact glyph shapes depend
    // on the font. The triangle and the boxes end at y 80 or lower, so they cannot be mistaken for
    // text here.
    for (int xx = 20; xx < 20 + x(2) && !inked; ++xx)
        for (int yy = 120; yy < 120 + y(0) && !inked; ++yy) inked = px(*area, xx, yy) != background;
    EXPECT_TRUE(inked) << "the text is drawn above its base line";

    // Drawing stays through other repaints, and invalidating a rectangle erases only there.
    area->invalidateRect();
    D::settle();
    EXPECT_EQ(px(*area, 170, 40), kBlue);
    // The rectangle runs from (140,10) to (195,70). It encloses the first box, which ends at x
    // 190, and stops short of the others, which start at 200 and 250.
    ASSERT_TRUE(invalidateRect(area, Value::array({140, 10, 195, 70})));
    D::settle();
    EXPECT_EQ(px(*area, 170, 40), background);
    EXPECT_EQ(px(*area, 270, 40), kBlue);
    // Without a rectangle this function erases the drawing on the whole area, whereas the member
    // function called earlier keeps it.
    ASSERT_TRUE(invalidateRect(area));
    D::settle();
    EXPECT_EQ(px(*area, 70, 20), background);

    // Drawing may be requested from another thread.
    std::thread other([&] { graBox(ps, {10, 150}, {40, 180}, GRA_FILL); });
    other.join();
    EXPECT_EQ(px(*area, 25, 165), kBlue);

    unlockPS(area, ps);
    // The reference is still held, but after unlockPS the space refuses to draw and returns false.
    EXPECT_FALSE(graLine(ps, Point{0, 0}, {10, 10}));
}

TEST(GraPresSpaceTest, DrawingLiesUnderTheControls) {
    DialogScope dlg({200, 120}, {100, 100}, "Under", {}, DLG_BORDER_NONE);
    auto area = dlg->drawingArea();
    auto label = make<XbpStatic>(area, {50, 40}, {60, 30}, [](XbpStatic& s) {
        s.type = STATIC_TYPE_BGNDRECT;
        s.presParams = {{PP_BGCLR, CLR_GREEN}};
    });
    PresSpaceRef ps = lockPS(area);
    graSetAttrArea(ps, Value::array({CLR_RED}));
    // Both corners are included, so 0 to 199 and 0 to 119 cover the whole 200 by 120 area,
    // including the part behind the label.
    ASSERT_TRUE(graBox(ps, {0, 0}, {199, 119}, GRA_FILL));
    EXPECT_EQ(px(*area, 10, 10), kRed);
    // The middle of the label: 50 + 60/2 = 80 and 40 + 30/2 = 55.
    EXPECT_EQ(px(*area, 80, 55), kGreen);
}

TEST(GraScreenTest, MetricsAndPointers) {
    // The exact values hold only on a display of 1024 by 768, which the tests have to run on.
    EXPECT_EQ(getSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(getSystemMetrics(SM_CYSCREEN), 768);
    for (int n : {SM_CYCAPTION, SM_CYMENU, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CXVSCROLL})
        EXPECT_GT(getSystemMetrics(n), 0) << n;
    // An index that is not known gives 0 and no error.
    EXPECT_EQ(getSystemMetrics(9999), 0);
    DialogScope dlg({200, 120});
    auto area = dlg->drawingArea();
    EXPECT_EQ(windowPointer(area), (std::pair<int, int>{0, 0}));
    ASSERT_TRUE(setWindowPointer(area, XBPSTATIC_SYSICON_WAIT));
    EXPECT_EQ(windowPointer(area),
              (std::pair<int, int>{XBPWINDOW_POINTERTYPE_SYSPOINTER, XBPSTATIC_SYSICON_WAIT}));
    // The arguments are the id and then the type, while windowPointer returns the type first.
    // Without a type, as in the call above, the id is taken as a system pointer.
    ASSERT_TRUE(setWindowPointer(area, 300, XBPWINDOW_POINTERTYPE_POINTER));
    EXPECT_EQ(windowPointer(area), (std::pair<int, int>{XBPWINDOW_POINTERTYPE_POINTER, 300}));
}

}  // namespace
}  // namespace xpp::test
