/*
 * Builds a label and a button through createControl and checks that a single call configures the
 * control, creates it and makes the drawing area both its parent and its owner. Functions and
 * presentation parameters may follow the size in different orders, as the two calls show.
 */
#include "platform/gui/create_control.h"

#include <gtest/gtest.h>

#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;

TEST(CreateControl, MakesConfiguresAndCreatesTheControlInItsParent) {
    DialogScope d({300, 200}, {100, 100}, "Test", {}, DLG_BORDER_NONE);
    auto label = createControl<XbpStatic>(
        d.area(), {56, 120}, {96, 24},
        [](XbpStatic& s) {
            s.caption = "Source Dir";
            s.options = STATIC_TEXT_CENTER | STATIC_TEXT_VCENTER;
        },
        PresParams{{PP_COMPOUNDNAME, "8.Arial"}});
    // Parameters stand on both sides of the function, so the list must hold PP_FGCLR at index 0
    // and PP_BGCLR at index 1.
    auto button = createControl<XbpPushButton>(
        d.area(), {200, 10}, {24, 24}, PresParams{{PP_FGCLR, CLR_RED}},
        [](XbpPushButton& b) { b.caption = "..."; }, PresParams{{PP_BGCLR, CLR_BLUE}});
    EXPECT_EQ(label->status(), XBP_STAT_CREATE);
    EXPECT_EQ(label->setParent(), d.area());
    EXPECT_EQ(label->setOwner(), d.area());
    // The exact comparison shows creation order and also that no other child was added to the
    // area.
    EXPECT_EQ(d.area()->childList(), (std::vector<XbpPartRef>{label, button}));
    EXPECT_EQ(label->currentPos().x, 56);
    EXPECT_EQ(label->currentPos().y, 120);
    EXPECT_EQ(label->currentSize().width, 96);
    EXPECT_EQ(label->currentSize().height, 24);
    EXPECT_EQ(label->getCaption().str(), "Source Dir");
    EXPECT_EQ(label->options, STATIC_TEXT_CENTER | STATIC_TEXT_VCENTER);
    EXPECT_EQ(label->setFontCompoundName(), "8.Arial");
    // Presentation parameters are added in the order given.
    ASSERT_EQ(button->presParams.size(), 2u);
    EXPECT_EQ(button->presParams[0].first, PP_FGCLR);
    EXPECT_EQ(button->presParams[1].first, PP_BGCLR);
    EXPECT_EQ(button->getCaption().str(), "...");
}

}  // namespace
}  // namespace xpp
