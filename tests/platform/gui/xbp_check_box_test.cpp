#include "platform/gui/xbp_check_box.h"

#include <gtest/gtest.h>

#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

TEST(XbpCheckBox, EveryClickRunsSelectedWithTheNewState) {
    DialogScope d;
    clearAppEvents();
    std::vector<bool> states;
    bool linked = false;
    auto box = make<XbpCheckBox>(d.area(), {10, 10}, {120, 20}, [&](XbpCheckBox& c) {
        c.caption = "~Sum";
        c.selection = true;
        c.selected = [&](const Value& on, const Value&, XbpPartHandler&) { states.push_back(on.log()); };
        c.dataLink = makeBlock([&](std::span<const Value> a) -> Value {
            if (!a.empty()) linked = a[0].log();
            return linked;
        });
    });
    EXPECT_TRUE(box->getData());
    EXPECT_TRUE(linked) << "getData writes through the link";
    ASSERT_TRUE(GuiDriver::click(*box));
    ASSERT_TRUE(GuiDriver::click(*box));
    ASSERT_TRUE(GuiDriver::click(*box));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return states.size() == 3; }));
    EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
    linked = true;
    ASSERT_TRUE(box->setData());
    EXPECT_TRUE(box->getData());
    GuiDriver::settle();
    EXPECT_EQ(states.size(), 3u) << "setData runs no callback";
    EXPECT_FALSE(box->isDerivedFrom("XbpRadioButton"));
}

TEST(XbpRadioButton, ButtonsOfOneParentExcludeEachOther) {
    DialogScope d;
    clearAppEvents();
    std::vector<std::string> log;
    auto make_radio = [&](const char* name, int y, bool on) {
        return make<XbpRadioButton>(d.area(), {10, y}, {120, 20}, [&, name, on](XbpRadioButton& r) {
            r.caption = name;
            r.selection = on;
            r.selected = [&log, name](const Value&, const Value&, XbpPartHandler&) { log.push_back(name); };
        });
    };
    auto a = make_radio("A", 10, true);
    auto b = make_radio("B", 40, false);
    EXPECT_TRUE(a->getData());
    ASSERT_TRUE(GuiDriver::click(*b));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log[0], "B");
    EXPECT_TRUE(b->getData());
    EXPECT_FALSE(a->getData());
    EXPECT_TRUE(b->isDerivedFrom("XbpRadioButton"));
    EXPECT_FALSE(b->isDerivedFrom("XbpCheckBox"));
}

}  // namespace
}  // namespace xpp
