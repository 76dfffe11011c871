/*
 * Checks that the heading and footing cells of a browse column can be given new texts that survive
 * a new layout, and that asking a dialog for its menu bar does not create one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_column.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_menu.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp::test {
namespace {

// The link gives the same text for any row, because these tests look only at the heading and
// footing.
std::shared_ptr<XbpColumn> Column(const std::shared_ptr<XbpBrowse>& b, const std::string& heading,
                                  const std::string& footing) {
    auto c = std::make_shared<XbpColumn>(
        b, XbpPartRef{}, Point{}, Size{},
        PresParams{{PP_COL_HA_CAPTION, heading}, {PP_COL_FA_CAPTION, footing}, {PP_COL_DA_COLWIDTH, 120}});
    c->dataLink = makeBlock([](std::span<const Value>) { return Value("cell"); });
    return c;
}

TEST(XbpCellGroupTest, SetCellRetitlesAHeadingAndAFootingForGood) {
    DialogScope dlg{{420, 320}};
    auto b = std::make_shared<XbpBrowse>(dlg.area(), XbpPartRef{}, Point{0, 0}, Size{420, 300});
    // A source that cannot move: each skip reports 0 rows.
    b->skipBlock = makeBlock([](std::span<const Value>) { return Value(0.0); });
    b->create();
    b->addColumn(Column(b, "Name", "Total"));
    auto col = b->getColumn(1);
    GuiDriver::settle();
    EXPECT_EQ(col->heading()->type, XBPCOL_TYPE_TEXT);
    EXPECT_EQ(col->heading()->getCell(1), "Name");

    EXPECT_TRUE(col->heading()->setCell(1, "Nom"));
    EXPECT_TRUE(col->footing()->setCell(1, "Somme"));
    // Heading and footing have one cell, numbered 1, so any other index is refused and the text
    // set before stays.
    EXPECT_FALSE(col->heading()->setCell(2, "x"));
    EXPECT_EQ(col->heading()->getCell(1), "Nom");
    EXPECT_EQ(col->headingText(), "Nom");
    EXPECT_EQ(col->footingText(), "Somme");
    // Laid out again, the column keeps the new texts.
    b->setSize({400, 280});
    GuiDriver::settle();
    EXPECT_EQ(col->heading()->getCell(1), "Nom");
    EXPECT_EQ(col->footing()->getCell(1), "Somme");
    EXPECT_FALSE(col->dataArea()->setCell(0, "x"));
    b->destroy();
}

TEST(XbpDialogTest, QueryMenuBarMakesNoMenuBar) {
    DialogScope dlg;
    // Asked twice, because a first call that made the bar would still have to answer null only
    // once. After menuBar() has made it, the query returns that same object.
    EXPECT_EQ(dlg.dlg->queryMenuBar(), nullptr);
    EXPECT_EQ(dlg.dlg->queryMenuBar(), nullptr);
    auto bar = dlg.dlg->menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(dlg.dlg->queryMenuBar(), bar);
}

}  // namespace
}  // namespace xpp::test
