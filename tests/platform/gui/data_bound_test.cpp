/*
 * Binds controls to variables through data links and checks the cycle of loading, editing, undoing
 * and saving. A link is a code block that both reads and writes: setData() loads from it, the
 * user's edit stays in the control, and getData() or gather() writes the shown value back. The
 * tests look at the variable and the control separately, so a write that comes too early or not at
 * all is noticed.
 */
#include "platform/gui/data_bound.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/gather.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/value/convert.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

// A variable that a data link reads and writes.
struct Variable {
    Value value;
    // The block keeps a pointer to this Variable, so the Variable must stay in place for as long
    // as the link may be called. Called without an argument or with NIL it just reads, which means
    // that NIL cannot be stored through it.
    Value link() {
        return makeBlock([this](std::span<const Value> a) -> Value {
            if (!a.empty() && !a[0].isNil()) value = a[0];
            return value;
        });
    }
};

struct Case {
    const char* name;
    std::function<std::shared_ptr<XbpWindow>(const XbpPartRef& parent, const Value& link)> make;
    Value stored;                          // the variable's value before the test
    // An ASSERT inside this function leaves the function and not the test. The wait for changed()
    // after each call is what ends the test when the edit had no effect.
    std::function<void(XbpWindow&)> edit;  // what the user does
    std::string edited;                    // var2char of the value after the user's edit
};

// Returns a factory for one control type, so that the table can hold different types behind the
// same signature. The link is passed in later because each run has its own variable.
template <class T>
std::function<std::shared_ptr<XbpWindow>(const XbpPartRef&, const Value&)> Maker() {
    return [](const XbpPartRef& parent, const Value& link) {
        return make<T>(parent, {10, 10}, {150, 60}, [&](T& c) { c.dataLink = link; });
    };
}

// Every value-editing control is bound, read, undone and saved through the one interface.
TEST(DataBound, EveryValueControlLoadsUndoesAndSavesThroughTheInterface) {
    const Case cases[] = {
        {"XbpSle", Maker<XbpSle>(), Value("abc"),
         [](XbpWindow& w) { ASSERT_TRUE(GuiDriver::typeText(w, "x")); }, "xabc"},
        {"XbpMle", Maker<XbpMle>(), Value("abc"),
         [](XbpWindow& w) { ASSERT_TRUE(GuiDriver::typeText(w, "x")); }, "xabc"},
        {"XbpCheckBox", Maker<XbpCheckBox>(), Value(true),
         [](XbpWindow& w) { ASSERT_TRUE(GuiDriver::click(w)); }, ".F."},
        {"XbpRadioButton", Maker<XbpRadioButton>(), Value(false),
         [](XbpWindow& w) { ASSERT_TRUE(GuiDriver::click(w)); }, ".T."},
        {"XbpSpinbutton", Maker<XbpSpinbutton>(), Value(5),
         [](XbpWindow& w) { ASSERT_TRUE(GuiDriver::pressKey(w, KEY_UP)); }, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScope d;
        clearAppEvents();
        Variable var{c.stored};
        const std::shared_ptr<XbpWindow> control = c.make(d.area(), var.link());
        // The control is held as an XbpWindow, so this casts sideways to the interface. A null
        // result means that the type does not implement DataBound.
        auto* bound = dynamic_cast<DataBound*>(control.get());
        ASSERT_NE(bound, nullptr);
        // Taken from the table and not from var, because getData() writes to var during the test.
        const std::string stored = var2char(c.stored);

        ASSERT_TRUE(bound->setData());
        EXPECT_FALSE(bound->changed());
        EXPECT_EQ(var2char(bound->getData()), stored);

        c.edit(*control);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return bound->changed(); }));
        EXPECT_EQ(var2char(var.value), stored) << "nothing is written before getData";
        ASSERT_TRUE(bound->undo());
        EXPECT_FALSE(bound->changed());
        EXPECT_EQ(var2char(bound->getData()), stored);

        // The same edit runs again from the restored value. For the entry field, "abc" must become
        // "xabc" once more; "xxabc" would mean that undo had left the first edit in place.
        c.edit(*control);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return bound->changed(); }));
        EXPECT_EQ(var2char(bound->getData()), c.edited);
        EXPECT_EQ(var2char(var.value), c.edited) << "getData writes through the link";
        // The text comparison cannot tell the number 6 from the string "6", so the value type is
        // compared as well.
        EXPECT_EQ(bound->getData().valtype(), c.stored.valtype());
    }
}

TEST(DataBound, WithoutALinkSetDataReadsNothing) {
    DialogScope d;
    auto field = make<XbpSle>(d.area(), {10, 10}, {150, 22});
    // With an argument, setData shows that value and needs no link. The call without one has
    // nothing to read from, so it returns false and must leave "kept" in the field.
    field->setData(std::string("kept"));
    DataBound& bound = *field;
    EXPECT_FALSE(bound.setData());
    EXPECT_EQ(var2char(bound.getData()), "kept");
}

// GATHER writes each linked control's shown value through its link, in list order, and passes over a null
// entry and a control without a link.
TEST(DataBound, GatherWritesEveryLinkedControlInOrder) {
    DialogScope d;
    std::vector<std::string> order;
    Value name, flag, engine;
    // The tag is recorded on a write and not on a read, so the setData() calls that load the
    // controls leave the order list empty.
    const auto linkTo = [&order](Value& var, std::string tag) {
        return makeBlock([&var, &order, tag](std::span<const Value> a) -> Value {
            if (!a.empty() && !a[0].isNil()) {
                var = a[0];
                order.push_back(tag);
            }
            return var;
        });
    };
    name = Value(std::string("old"));
    flag = Value(false);
    engine = Value(std::string("DBFNTX"));
    auto sle =
        make<XbpSle>(d.area(), {10, 100}, {150, 22}, [&](XbpSle& c) { c.dataLink = linkTo(name, "sle"); });
    auto check = make<XbpCheckBox>(d.area(), {10, 70}, {150, 22},
                                   [&](XbpCheckBox& c) { c.dataLink = linkTo(flag, "check"); });
    auto combo = make<XbpComboBox>(d.area(), {10, 10}, {150, 50});
    // The link belongs to the combo box's entry field, and that field is also what is handed to
    // gather.
    combo->sle()->dataLink = linkTo(engine, "combo");
    auto unlinked = make<XbpSle>(d.area(), {170, 100}, {150, 22});
    ASSERT_TRUE(sle->setData());
    ASSERT_TRUE(check->setData());
    ASSERT_TRUE(combo->sle()->setData());
    ASSERT_TRUE(GuiDriver::typeText(*sle, "x"));
    ASSERT_TRUE(GuiDriver::click(*check));
    combo->sle()->setData(std::string("FOXCDX"));
    unlinked->setData(std::string("free"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return sle->changed() && check->changed(); }));

    // The list order differs from the creation order (sle, check, combo), so the recorded tags
    // show which of the two gather follows. The null entry and the unlinked field add no tag.
    gather({combo->sle(), nullptr, unlinked, sle, check});
    EXPECT_EQ(order, (std::vector<std::string>{"combo", "sle", "check"}));
    EXPECT_EQ(var2char(name), "xold");
    EXPECT_EQ(var2char(flag), ".T.");
    EXPECT_EQ(var2char(engine), "FOXCDX");
}

}  // namespace
}  // namespace xpp
