#include "platform/gui/xbp_combo_box.h"

#include <gtest/gtest.h>

#include "platform/gui/keys.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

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
    ASSERT_TRUE(GuiDriver::markListItems(*c, {2}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen.size() == 1; }));
    EXPECT_EQ(chosen[0], 2);
    EXPECT_EQ(c->sle()->editBuffer(), "DBFCDX");
    EXPECT_EQ(c->getData(), (std::vector<int>{2}));
    ASSERT_TRUE(GuiDriver::pressKey(*c->sle(), KEY_DOWN));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen.size() == 2; }));
    EXPECT_EQ(chosen[1], 3);
    EXPECT_EQ(c->sle()->editBuffer(), "FOXCDX");
    ASSERT_TRUE(GuiDriver::typeText(*c->sle(), "zz"));
    GuiDriver::settle();
    EXPECT_EQ(c->sle()->editBuffer(), "FOXCDX") << "a drop-down list takes no typing";
}

TEST(XbpComboBox, EditableEntryPartAndListMaintenance) {
    DialogScope d;
    clearAppEvents();
    auto c = engines(d, COMBO_DROPDOWN);
    ASSERT_TRUE(c->sle()->setData("DBF"));
    ASSERT_TRUE(GuiDriver::pressKey(*c->sle(), KEY_END));
    ASSERT_TRUE(GuiDriver::typeText(*c->sle(), "NTX"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return c->sle()->editBuffer() == "DBFNTX"; }));
    EXPECT_EQ(c->sle()->getData(), "DBFNTX");
    ASSERT_TRUE(c->setItem(1, "SDF"));
    ASSERT_TRUE(c->delItem(3));
    EXPECT_EQ(c->numItems(), 2);
    EXPECT_EQ(c->getItem(1), "SDF");
    EXPECT_EQ(c->sle()->editBuffer(), "DBFNTX") << "list changes keep the entry text";
    ASSERT_TRUE(c->clear());
    EXPECT_EQ(c->numItems(), 0);
    EXPECT_EQ(c->sle()->editBuffer(), "DBFNTX");
    EXPECT_EQ(c->childList().size(), 1u);
    EXPECT_TRUE(c->sle()->isDerivedFrom("XbpSle"));
}

}  // namespace
}  // namespace xpp
