/*
 * Compares pixels of a drawing area before, during and after it has a background picture, to show
 * that drawn lines are kept apart from the background.
 */
#include "platform/gui/xbp_iwindow.h"

#include <gtest/gtest.h>

#include "platform/gui/gra_pres_space.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp::test {
namespace {

TEST(XbpIWindowTest, ABackgroundPictureLiesUnderLinesUntilItIsSetToNil) {
    DialogScope dlg({300, 200}, {100, 100}, "Picture", {}, DLG_BORDER_NONE);
    auto area = dlg->drawingArea();
    area->setColorBG(CLR_WHITE);
    GuiDriver::settle();
    // Taken as the reference for the plain background; the later checks ask whether a pixel
    // differs from it or has returned to it.
    const int plain = GuiDriver::pixelAt(*area, {10, 10});
    ASSERT_EQ(plain, 0xFFFFFF);

    area->bitmap = 1000;
    // The new bitmap value is put into effect by configure(), both here and when it is set back to
    // Nil.
    ASSERT_TRUE(area->configure());
    GuiDriver::settle();
    EXPECT_NE(GuiDriver::pixelAt(*area, {10, 10}), plain) << "the picture covers the area";
    EXPECT_NE(GuiDriver::pixelAt(*area, {290, 190}), plain);
    PresSpaceRef ps = lockPS(area);
    graSetColor(ps, CLR_RED);
    ASSERT_TRUE(graLine(ps, Point{0, 50}, {300, 50}));
    unlockPS(area, ps);
    GuiDriver::settle();
    EXPECT_EQ(GuiDriver::pixelAt(*area, {150, 50}), 0xFF0000) << "lines show over the picture";
    EXPECT_TRUE(GuiDriver::screenshot(*area, GuiDriver::screenshotPath("drawing_area_picture.png")));

    area->bitmap = Value();
    ASSERT_TRUE(area->configure());
    GuiDriver::settle();
    EXPECT_EQ(GuiDriver::pixelAt(*area, {10, 10}), plain);
    // The line is not drawn again, so it has to outlive the change of background.
    EXPECT_EQ(GuiDriver::pixelAt(*area, {150, 50}), 0xFF0000);
}

}  // namespace
}  // namespace xpp::test
