/*
 * Clicks check boxes and radio buttons and compares three things: the state the object reports,
 * the state the widget shows, and the callbacks that ran. A click changes the state and runs the
 * selected callback, while setData() changes it silently. Among radio buttons of one parent only a
 * click clears the others; states set by the program may overlap.
 */
#include "platform/gui/xbp_check_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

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
        // Serves both ways: with an argument it stores the value, without one it only reads.
        // Either way it returns what is stored.
        c.dataLink = makeBlock([&](std::span<const Value> a) -> Value {
            if (!a.empty()) linked = a[0].log();
            return linked;
        });
    });
    EXPECT_TRUE(box->getData());
    // linked began as false and the box as selected, so true can only have come from getData().
    EXPECT_TRUE(linked) << "getData writes through the link";
    ASSERT_TRUE(GuiDriver::click(*box));
    ASSERT_TRUE(GuiDriver::click(*box));
    ASSERT_TRUE(GuiDriver::click(*box));
    // The box starts selected, so three clicks give false, true, false and leave it off.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return states.size() == 3; }));
    EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
    linked = true;
    // Without an argument setData() takes its value from the link. The box was off after the third
    // click, so the new state comes from linked.
    ASSERT_TRUE(box->setData());
    EXPECT_TRUE(box->getData());
    // Gives a late callback time to arrive before the count is compared.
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
    // One entry is expected although two buttons change: A is cleared by the click on B.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log[0], "B");
    EXPECT_TRUE(b->getData());
    EXPECT_FALSE(a->getData());
    EXPECT_TRUE(b->isDerivedFrom("XbpRadioButton"));
    EXPECT_FALSE(b->isDerivedFrom("XbpCheckBox"));
}

TEST(XbpRadioButton, TheProgramSelectsSiblingsTogetherAndAClickClearsTheOthers) {
    DialogScope d;
    clearAppEvents();
    auto radio = [&](const char* name, int y, bool on) {
        return make<XbpRadioButton>(d.area(), {10, y}, {120, 20}, [&, name, on](XbpRadioButton& r) {
            r.caption = name;
            r.selection = on;
        });
    };
    auto shared = radio("Shared", 70, false);
    auto exclusive = radio("Exclusive", 40, true);
    auto readOnly = radio("Read Only", 10, true);  // made selected beside "Exclusive"
    // Reads the check marks from the Qt widgets themselves, in the order shared, exclusive,
    // readOnly, so that the picture is tested apart from what getData() says.
    const auto shown = [&] {
        return guiCall([&] {
            std::vector<bool> on;
            for (auto* r : {shared.get(), exclusive.get(), readOnly.get()})
                on.push_back(static_cast<QAbstractButton*>(r->widget())->isChecked());
            return on;
        });
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(exclusive->getData());
    EXPECT_TRUE(readOnly->getData());

    ASSERT_TRUE(shared->setData(true));  // setData selects without clearing either
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    // Taken back before the clicks, so that they start from exclusive and readOnly selected.
    ASSERT_TRUE(shared->setData(false));

    bool clicked = false;
    exclusive->selected = [&](const Value&, const Value&, XbpPartHandler&) { clicked = true; };
    ASSERT_TRUE(GuiDriver::click(*exclusive));  // a click on a selected button keeps it and clears the others
    // The clicked button was on already and stays on, so its callback is what tells that the click
    // was handled.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return clicked; }));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(readOnly->getData());
    ASSERT_TRUE(GuiDriver::click(*shared));
    // shared has no selected callback to wait for, so the events are left to settle instead.
    GuiDriver::settle();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace xpp
