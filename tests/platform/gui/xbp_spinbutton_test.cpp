#include "platform/gui/xbp_spinbutton.h"

#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace xpp
