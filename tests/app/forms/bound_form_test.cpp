// A bound form written with addField and EditBlock: an entry field, a spin button and a check box, one line
// each, loaded from and saved to the record through the one data-bound interface.
#include <gtest/gtest.h>

#include "app/common/field_link.h"
#include "form_fixture.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_spinbutton.h"

namespace zy {
namespace {

using formtest::OpenForm;
using formtest::Table;
using xpp::test::Closing;
using xpp::test::GuiDriver;
using xpp::test::typeInto;

// A form of three controls bound to fields of the work area T. DbArea names the same area as the
// "T->" in the field expressions, and the two must stay in step.
class ItemForm : public VeksDialog {
  public:
    ItemForm() : VeksDialog({}, {}, {50, 50}, {320, 200}) { DbArea = "T"; }
    std::shared_ptr<xpp::XbpSle> Name;
    std::shared_ptr<xpp::XbpSpinbutton> Qty;
    std::shared_ptr<xpp::XbpCheckBox> Ok;

  protected:
    // The test finds three entries in EdControls, one per addField call, and loads and saves them
    // through the form's setData() and getData().
    void createLayout() override {
        Name = addField<xpp::XbpSle>({10, 120}, {200, 22}, EditBlock("T->NAME"));
        Qty = addField<xpp::XbpSpinbutton>({10, 90}, {100, 22}, EditBlock("T->QTY"));
        Ok = addField<xpp::XbpCheckBox>({10, 60}, {100, 22}, EditBlock("T->OK"),
                                        [](xpp::XbpCheckBox& c) { c.caption = "OK"; });
    }
};

// Reads a field by its position in the given record: in this table 2 is QTY and 4 is OK.
xpp::Value FieldOf(std::uint32_t recno, int index) {
    return zytest::readQuietly("T", recno, [index] { return xpp::fieldGet(index); });
}

TEST(BoundForm, EveryControlLoadsAndSavesItsFieldThroughEditBlock) {
    Table t({"Ann", "Bob"});
    // The second record, so a form that wrongly loaded the first would show Ann and 1.
    xpp::dbGoto(2);
    auto f = OpenForm<ItemForm>();
    Closing c{f};
    ASSERT_EQ(f->EdControls->size(), 3u);
    f->setData();
    EXPECT_EQ(xpp::rtrim(f->Name->editBuffer()), "Bob");
    EXPECT_EQ(f->Qty->getData(), 2);
    EXPECT_FALSE(f->Ok->getData());

    typeInto(*f->Name, "Bea");
    ASSERT_TRUE(GuiDriver::pressKey(*f->Qty, xpp::KEY_UP));
    ASSERT_TRUE(GuiDriver::click(*f->Ok));
    // Input is handled as events, so saving before both controls report a change could store the
    // old values.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f->Qty->changed() && f->Ok->changed(); }));
    EXPECT_TRUE(f->getData());

    EXPECT_EQ(t.name(2), "Bea");
    // One press of the up key took the loaded 2 to 3.
    EXPECT_EQ(FieldOf(2, 2).num(), 3);
    EXPECT_TRUE(FieldOf(2, 4).log());
    EXPECT_EQ(t.name(1), "Ann");
    EXPECT_EQ(FieldOf(1, 2).num(), 1);
    EXPECT_FALSE(FieldOf(1, 4).log());
    // The save must not leave a record locked.
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
}

}  // namespace
}  // namespace zy
