/*
 * Checks that a tab page reports clicks on its tab through tabActivate, passing itself as the
 * handler, and that it acts as parent to the controls placed on it. The caption can be changed
 * later and keeps its tilde when read back.
 */
#include "platform/gui/xbp_tab_page.h"

#include <gtest/gtest.h>

#include "platform/gui/xbp_sle.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

TEST(XbpTabPage, AClickOnTheTabRunsTabActivateAndThePageHoldsControls) {
    DialogScope d({300, 200});
    clearAppEvents();
    auto page = make<XbpTabPage>(d.area(), {10, 10}, {200, 120}, [](XbpTabPage& p) { p.caption = "~First"; });
    auto sle = make<XbpSle>(page, {10, 10}, {100, 22});
    EXPECT_TRUE(page->isDerivedFrom("XbpTabpage"));
    EXPECT_EQ(sle->setParent(), page);
    EXPECT_EQ(page->childList().size(), 1u);
    int clicks = 0;
    page->tabActivate = [&](const Value&, const Value&, XbpPartHandler& self) {
        EXPECT_EQ(&self, page.get());
        ++clicks;
    };
    // Positions count upwards from the page's bottom, so in a page 120 high, 120 less half the tab
    // height is the middle of the tab strip along the top.
    ASSERT_TRUE(GuiDriver::clickAt(*page, {20, 120 - XbpTabPage::kTabHeight / 2}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return clicks == 1; }));
    GuiDriver::clickAt(*page, {150, 30});  // the page's body is no tab
    GuiDriver::settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(page->setCaption("~Second"));
    EXPECT_EQ(page->caption, "~Second");
    EXPECT_TRUE(page->toFront());
}

}  // namespace
}  // namespace xpp
