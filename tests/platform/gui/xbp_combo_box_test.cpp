/*
 * Drives a combo box through its entry part, reached with sle(), and through its list, and checks
 * that the two stay in step. User actions come from GuiDriver, and because their effects arrive as
 * events, the tests pump until an expected state shows before they compare anything. Item numbers
 * start at 1. The last test turns to geometry, where the size the program sets covers more than
 * the one-line box on the screen.
 */
#include "platform/gui/xbp_combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <tuple>

#include "platform/gui/keys.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

// Builds the list the behaviour tests share: DBFNTX is item 1, DBFCDX item 2 and FOXCDX item 3.
// The type is set in the callback given to make(), not on the finished control.
std::shared_ptr<XbpComboBox> engines(const DialogScope& d, int type) {
    auto c = make<XbpComboBox>(d.area(), {10, 10}, {150, 24}, [&](XbpComboBox& cb) { cb.type = type; });
    for (const char* e : {"DBFNTX", "DBFCDX", "FOXCDX"}) c->addItem(e);
    return c;
}

TEST(XbpComboBox, ChoosingAnItemFillsTheEntryPartAndRunsItemSelected) {
    DialogScope d;
    clearAppEvents();
    auto c = engines(d, COMBO_DROPDOWNLIST);
    std::vector<int> chosen;
    c->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) { chosen.push_back(int(n.num())); };
    ASSERT_TRUE(c->sle());
    // Choosing item 2 has to do three things: run itemSelected with 2, put DBFCDX into the entry
    // part and make getData() return {2}.
    ASSERT_TRUE(GuiDriver::markListItems(*c, {2}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen.size() == 1; }));
    EXPECT_EQ(chosen[0], 2);
    EXPECT_EQ(c->sle()->editBuffer(), "DBFCDX");
    EXPECT_EQ(c->getData(), (std::vector<int>{2}));
    // Down on the closed list chooses at once, without Enter: from item 2 it goes to item 3 and
    // runs the slot a second time.
    ASSERT_TRUE(GuiDriver::pressKey(*c->sle(), KEY_DOWN));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen.size() == 2; }));
    EXPECT_EQ(chosen[1], 3);
    EXPECT_EQ(c->sle()->editBuffer(), "FOXCDX");
    ASSERT_TRUE(GuiDriver::typeText(*c->sle(), "zz"));
    // Nothing is expected to change, so there is no state to pump for; settle() gives a wrongly
    // accepted key time to show up.
    GuiDriver::settle();
    EXPECT_EQ(c->sle()->editBuffer(), "FOXCDX") << "a drop-down list takes no typing";
}

TEST(XbpComboBox, TheListOpensOnTheItemTheEntryPartShowsAndUpAndDownStepFromIt) {
    struct Case {
        const char* name;
        int type;
        std::string shown;    // put into the entry part by the program
        std::string opensOn;  // the item highlighted when the list opens ("": not one of the list's)
        int step;             // Up or Down, pressed with the list closed
        std::string stepsTo;  // what it chooses
    };
    // In the padded case the trailing blanks must not hinder the match with item 2, so Down leads
    // to item 3. SDF matches no item, so Down starts at item 1.
    const Case cases[] = {
        {"a drop-down list set to its last item", COMBO_DROPDOWNLIST, "FOXCDX", "FOXCDX", KEY_UP, "DBFCDX"},
        {"a drop-down list set to its middle item", COMBO_DROPDOWNLIST, "DBFCDX", "DBFCDX", KEY_DOWN,
         "FOXCDX"},
        {"a padded entry", COMBO_DROPDOWN, "DBFCDX    ", "DBFCDX", KEY_DOWN, "FOXCDX"},
        {"a text no item holds", COMBO_DROPDOWN, "SDF", "", KEY_DOWN, "DBFNTX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScope d;
        clearAppEvents();
        auto box = engines(d, c.type);
        std::vector<int> chosen;
        box->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) {
            chosen.push_back(int(n.num()));
        };
        // Text set by the program has to be enough to place the highlight; no item has been chosen
        // by the user yet.
        ASSERT_TRUE(box->sle()->setData(c.shown));
        ASSERT_TRUE(GuiDriver::pressKey(*box->sle(), KEY_ALT + KEY_DOWN));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::openListItem(*box).has_value(); }));
        if (!c.opensOn.empty()) {
            EXPECT_EQ(GuiDriver::openListItem(*box), c.opensOn);
        }
        EXPECT_EQ(box->sle()->editBuffer(), c.shown) << "opening the list keeps the text";
        // Esc goes to whatever has the keyboard, here the open list, and must close it without
        // choosing. The wait makes sure the list is closed before the next key is sent.
        ASSERT_TRUE(GuiDriver::pressKey(KEY_ESC));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::openListItem(*box).has_value(); }));
        if (!c.opensOn.empty()) {
            // Enter in the open list takes the highlighted item: the one shown.
            ASSERT_TRUE(GuiDriver::pressKey(*box->sle(), KEY_ALT + KEY_DOWN));
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::openListItem(*box).has_value(); }));
            ASSERT_TRUE(GuiDriver::pressKey(KEY_ENTER));
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen.size() == 1; }));
            EXPECT_EQ(box->getItem(chosen[0]), c.opensOn);
            EXPECT_EQ(box->getData(), (std::vector<int>{chosen[0]}));
            // Choosing an item may have replaced the text, such as the padded one, so the starting
            // text is put back. Emptying chosen lets the wait below count the step's own choice.
            ASSERT_TRUE(box->sle()->setData(c.shown));
            chosen.clear();
        } else {
            EXPECT_EQ(box->getData(), std::vector<int>{});
        }
        // The step starts from the text shown: FOXCDX is item 3, so Up gives item 2, DBFCDX.
        ASSERT_TRUE(GuiDriver::pressKey(*box->sle(), c.step));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen.size() == 1; }));
        EXPECT_EQ(box->sle()->editBuffer(), c.stepsTo);
    }
}

TEST(XbpComboBox, EditableEntryPartAndListMaintenance) {
    DialogScope d;
    clearAppEvents();
    auto c = engines(d, COMBO_DROPDOWN);
    ASSERT_TRUE(c->sle()->setData("DBF"));
    // End puts the cursor behind DBF, so that the typed NTX is appended and gives DBFNTX.
    ASSERT_TRUE(GuiDriver::pressKey(*c->sle(), KEY_END));
    ASSERT_TRUE(GuiDriver::typeText(*c->sle(), "NTX"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return c->sle()->editBuffer() == "DBFNTX"; }));
    EXPECT_EQ(c->sle()->getData(), "DBFNTX");
    // Item 1 held the very text the entry part shows. Replacing it, and later emptying the list,
    // must leave that text alone, as it belongs to the entry part and not to an item.
    ASSERT_TRUE(c->setItem(1, "SDF"));
    ASSERT_TRUE(c->delItem(3));
    EXPECT_EQ(c->numItems(), 2);
    EXPECT_EQ(c->getItem(1), "SDF");
    EXPECT_EQ(c->sle()->editBuffer(), "DBFNTX") << "list changes keep the entry text";
    ASSERT_TRUE(c->clear());
    EXPECT_EQ(c->numItems(), 0);
    EXPECT_EQ(c->sle()->editBuffer(), "DBFNTX");
    // The entry part is the one child the combo box reports, and it stays when the items are gone.
    EXPECT_EQ(c->childList().size(), 1u);
    EXPECT_TRUE(c->sle()->isDerivedFrom("XbpSle"));
}

TEST(XbpComboBox, TheClosedBoxIsOneLineAtTheTopOfItsRectangleAndTheListOpensBelow) {
    clearAppEvents();
    // Without a border the drawing area is taken to be the full 200 px high, the height the sums
    // below start from.
    DialogScope d({300, 200}, {100, 100}, "Combo", {}, DLG_BORDER_NONE);
    auto c = make<XbpComboBox>(d.area(), {10, 20}, {150, 96},
                               [](XbpComboBox& cb) { cb.type = COMBO_DROPDOWNLIST; });
    for (const char* e : {"DBFNTX", "DBFCDX", "FOXCDX"}) c->addItem(e);
    auto above = make<XbpComboBox>(d.area(), {10, 150}, {150, 24});
    // Widget geometry is read in the GUI thread, both values in one call, so they belong to the
    // same moment.
    const auto [g, line] =
        guiCall([&] { return std::make_pair(c->widget()->geometry(), c->widget()->sizeHint().height()); });
    EXPECT_EQ(g.height(), line) << "one line high";
    EXPECT_LT(g.height(), 96);
    // Qt counts y down from the top, the program up from the bottom: the rectangle's top edge is
    // at 20 + 96 = 116, which is y = 84 in Qt.
    EXPECT_EQ(g.y(), 200 - (20 + 96)) << "at the top of the rectangle";
    EXPECT_EQ(c->currentPos(), (Point{10, 20}));
    EXPECT_EQ(c->currentSize(), (Size{150, 96}));

    ASSERT_TRUE(c->setPos({30, 40}));
    EXPECT_EQ(c->currentPos(), (Point{30, 40}));
    // The full height of 96 still counts after a move, though the widget is one line high: 200 -
    // 136 = 64.
    EXPECT_EQ(guiCall([&] { return c->widget()->y(); }), 200 - (40 + 96));
    ASSERT_TRUE(c->setSize({120, 60}));
    EXPECT_EQ(c->currentSize(), (Size{120, 60}));
    EXPECT_EQ(c->currentPos(), (Point{30, 40}));
    // A lower rectangle keeps its bottom edge at 40, so its top, and the box with it, comes down
    // to y = 100.
    EXPECT_EQ(guiCall([&] { return c->widget()->y(); }), 200 - (40 + 60));
    EXPECT_EQ(above->currentSize(), (Size{150, 24}));

    ASSERT_TRUE(c->setSize({150, 96}));
    ASSERT_TRUE(GuiDriver::focus(*c->sle()));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ALT + KEY_DOWN));
    GuiDriver::settle();
    // Everything about the popup is read before hidePopup() closes it, and both edges are in
    // screen coordinates, so they can be compared directly.
    const auto [open, listTop, boxBottom] = guiCall([&] {
        auto* box = static_cast<QComboBox*>(c->widget());
        QWidget* popup = box->view()->window();
        const int bottom = box->mapToGlobal(QPoint(0, box->height())).y();
        const bool shown = popup->isVisible();
        const int top = popup->geometry().top();
        box->hidePopup();
        return std::make_tuple(shown, top, bottom);
    });
    EXPECT_TRUE(open);
    EXPECT_GE(listTop, boxBottom - 2) << "the list opens below the box (its frame may overlap the edge)";
}

}  // namespace
}  // namespace xpp
