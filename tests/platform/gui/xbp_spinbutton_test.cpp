#include "platform/gui/xbp_spinbutton.h"

#include <vector>

#include <QAbstractSpinBox>

#include <gtest/gtest.h>

#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

TEST(XbpSpinbutton, LimitsKeepTheValueInsideIncludingReversedAndLargeOnes) {
    DialogScope d;
    auto s = make<XbpSpinbutton>(d.area(), {10, 10}, {100, 22});
    EXPECT_EQ(s->numLimits(), (std::pair<std::int64_t, std::int64_t>{0, XbpSpinbutton::kDefaultMax}));
    struct Case {
        std::int64_t lo, hi, set, expect;
    };
    const Case cases[] = {
        {1, 100, 50, 50}, {1, 100, 500, 100},
        {1, 100, -5, 1},  {1, 0, 0, 0},
        {1, 0, 1, 1},     {1, 0, 7, 1},
        {0, -1, 0, 0},    {0, -1, -1, -1},
        {1, -1, 5, 1},    {0, 9999999999LL, 9999999998LL, 9999999998LL},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s->setNumLimits(c.lo, c.hi));
        ASSERT_TRUE(s->setData(c.set));
        EXPECT_EQ(s->getData(), c.expect) << c.lo << ".." << c.hi << " set " << c.set;
    }
}

TEST(XbpSpinbutton, UpAndDownStepTheValueAndTheDataLinkCarriesIt) {
    DialogScope d;
    clearAppEvents();
    double field = 5;
    auto s = make<XbpSpinbutton>(d.area(), {10, 10}, {100, 22}, [&](XbpSpinbutton& sp) {
        sp.dataLink = makeBlock([&](std::span<const Value> a) -> Value {
            if (!a.empty()) field = a[0].num();
            return field;
        });
    });
    ASSERT_TRUE(s->setNumLimits(1, 10));
    ASSERT_TRUE(s->setData());
    EXPECT_EQ(s->getData(), 5);
    EXPECT_FALSE(s->changed());
    std::int64_t seen = 0;
    s->selected = [&](const Value& v, const Value&, XbpPartHandler&) { seen = std::int64_t(v.num()); };
    ASSERT_TRUE(GuiDriver::pressKey(*s, KEY_UP));
    ASSERT_TRUE(GuiDriver::pressKey(*s, KEY_UP));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return seen == 7; }));
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(s->getData(), 7);
    EXPECT_EQ(field, 7);
    ASSERT_TRUE(s->undo());
    EXPECT_EQ(s->getData(), 5);
    ASSERT_TRUE(s->clear());
    EXPECT_EQ(s->getData(), 1);
}

TEST(XbpSpinbutton, KeysInOwnerAreAppliedOnlyInTheOwnerThreadAndTypedTextCounts) {
    DialogScope d;
    clearAppEvents();
    std::vector<int> seen;
    auto s =
        make<XbpSpinbutton>(d.area(), {10, 10}, {100, 22}, [&](XbpSpinbutton& sp) { sp.keysInOwner = true; });
    s->keyboard = [&](const Value& k, const Value&, XbpPartHandler&) { seen.push_back(int(k.num())); };
    ASSERT_TRUE(s->setNumLimits(0, 100));
    ASSERT_TRUE(s->setData(5));
    ASSERT_TRUE(GuiDriver::focus(*s));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_UP));
    EXPECT_EQ(s->getData(), 5);  // not yet: the key waits in the owner's queue
    GuiDriver::settle();
    EXPECT_EQ(seen, std::vector<int>{KEY_UP});
    EXPECT_EQ(s->getData(), 6);
    ASSERT_TRUE(s->applyKey(KEY_END));
    ASSERT_TRUE(s->applyKey('3'));  // typed, not yet taken by the widget
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(s->getData(), 63);
}

TEST(XbpSpinbutton, ATypedNumberPastALimitIsHeldToThatLimitNeverCutToFewerDigits) {
    DialogScope d;
    clearAppEvents();
    auto s = make<XbpSpinbutton>(d.area(), {10, 40}, {100, 22});
    auto other = make<XbpSpinbutton>(d.area(), {10, 10}, {100, 22});
    struct Case {
        std::int64_t lo, hi;
        const char* typed;
        std::int64_t read;
    };
    const Case cases[] = {
        {1, 3000, "9999", 3000},  // past the upper limit
        {1, 3000, "5000", 3000},
        {1, 3000, "2999", 2999},
        {1, 3000, "99999999999999999999999", 3000},  // past every 64-bit number
        {10, 100, "5", 10},                          // below the lower limit
        {1, 3000, "0042", 42},                       // leading zeros
        {-50, 50, "-7", -7},                         // a sign
        {0, 100, "-7", 0},
        {0, 100, "+12", 12},
        {-100, 100, "-99999", -100},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s->setNumLimits(c.lo, c.hi));
        ASSERT_TRUE(s->setData(c.lo));
        ASSERT_TRUE(GuiDriver::focus(*s));
        ASSERT_TRUE(GuiDriver::pressKey(1));  // Ctrl+A: the typed text replaces the number
        ASSERT_TRUE(GuiDriver::typeText(c.typed));
        EXPECT_EQ(s->getData(), c.read) << c.typed << " in " << c.lo << ".." << c.hi << ", read";
        EXPECT_EQ(s->getData(), c.read) << c.typed << ", read again";
    }
    // Leaving the field, or Enter in it, leaves the number as typed, for the window to refuse it; reading
    // takes it as held.
    const auto shown = [&] {
        return guiCall([&] { return static_cast<QAbstractSpinBox*>(s->widget())->text(); }).toStdString();
    };
    ASSERT_TRUE(s->setNumLimits(1, 3000));
    for (const int leave : {0, int(KEY_ENTER)}) {
        SCOPED_TRACE(leave ? "Enter" : "left");
        ASSERT_TRUE(s->setData(1));
        ASSERT_TRUE(GuiDriver::focus(*s));
        ASSERT_TRUE(GuiDriver::pressKey(1));
        ASSERT_TRUE(GuiDriver::typeText("9999"));
        if (leave)
            ASSERT_TRUE(GuiDriver::pressKey(leave));
        else
            ASSERT_TRUE(GuiDriver::focus(*other));
        GuiDriver::settle();
        EXPECT_EQ(shown(), "9999");
        EXPECT_EQ(s->typedBeyondLimits(), "9999");
        EXPECT_EQ(s->getData(), 3000);
        EXPECT_EQ(shown(), "3000");
        EXPECT_EQ(s->typedBeyondLimits(), std::nullopt);
    }
    // A number within the limits is taken as before when the field is left.
    ASSERT_TRUE(GuiDriver::focus(*s));
    ASSERT_TRUE(GuiDriver::pressKey(1));
    ASSERT_TRUE(GuiDriver::typeText("0042"));
    ASSERT_TRUE(GuiDriver::focus(*other));
    EXPECT_EQ(shown(), "42");
    EXPECT_EQ(s->getData(), 42);
}

// A number marked whole (markAll, or Ctrl+A) is replaced by the first character typed, also when the focus
// left the field for a moment in between (a click elsewhere, the focus given back by the program), which
// drops the mark and leaves the cursor before the number: "123" typed over 0 read 1230.
TEST(XbpSpinbutton, AMarkedNumberIsReplacedByTheFirstKeyAlsoAfterTheFocusLeftAMoment) {
    DialogScope d;
    clearAppEvents();
    auto s =
        make<XbpSpinbutton>(d.area(), {10, 40}, {100, 22}, [&](XbpSpinbutton& sp) { sp.keysInOwner = true; });
    auto other = make<XbpSpinbutton>(d.area(), {10, 10}, {100, 22});
    const auto shown = [&] {
        return guiCall([&] { return static_cast<QAbstractSpinBox*>(s->widget())->text(); }).toStdString();
    };
    for (const bool byCtrlA : {false, true}) {
        for (const bool away : {false, true}) {
            SCOPED_TRACE(std::string(byCtrlA ? "Ctrl+A" : "markAll") + (away ? ", focus away and back" : ""));
            ASSERT_TRUE(s->setData(0));
            ASSERT_TRUE(GuiDriver::focus(*s));
            if (byCtrlA)
                ASSERT_TRUE(s->applyKey(1));  // Ctrl+A, as a cell editor marks its number
            else
                ASSERT_TRUE(s->markAll());
            if (away) {
                guiCall([&] { other->widget()->setFocus(Qt::MouseFocusReason); });
                setAppFocus(s);
            }
            ASSERT_TRUE(GuiDriver::pressKey(*s, '1'));
            ASSERT_TRUE(GuiDriver::typeText("23"));
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return shown().size() >= 3; }));
            GuiDriver::settle();
            EXPECT_EQ(shown(), "123");
            EXPECT_EQ(s->getData(), 123);
        }
    }
}

}  // namespace
}  // namespace xpp
