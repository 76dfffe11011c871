/*
 * Tests a list box's items, its marks and its two slots. Items are numbered from 1, and a number
 * out of range gives false or an empty string. Marks made through GuiDriver run itemMarked,
 * whereas setData() changes them silently; Enter runs itemSelected.
 */
#include "platform/gui/xbp_list_box.h"

#include <gtest/gtest.h>

#include "platform/gui/keys.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

// Turns the array handed to itemMarked into plain integers; a value that is no array gives an
// empty list.
std::vector<int> numbers(const Value& v) {
    std::vector<int> out;
    if (v.isArray())
        for (const Value& x : *v.arr()) out.push_back(int(x.num()));
    return out;
}

std::shared_ptr<XbpListBox> fill(const DialogScope& d, int markMode) {
    auto l =
        make<XbpListBox>(d.area(), {10, 10}, {200, 150}, [&](XbpListBox& lb) { lb.markMode = markMode; });
    for (const char* s : {"alpha", "beta", "gamma", "delta", "epsilon"}) l->addItem(s);
    return l;
}

TEST(XbpListBox, ItemsAreAddedInsertedReplacedAndDeleted) {
    DialogScope d;
    auto l = fill(d, LIST_MARK_SINGLE);
    EXPECT_EQ(l->numItems(), 5);
    ASSERT_TRUE(l->insItem(1, "first"));
    ASSERT_TRUE(l->setItem(3, "BETA"));
    // The insertion made six items, with epsilon last. Deleting item 6 leaves five, so the same
    // call must fail the second time.
    ASSERT_TRUE(l->delItem(6));
    EXPECT_FALSE(l->delItem(6));
    EXPECT_FALSE(l->insItem(0, "x"));
    const std::vector<std::string> want = {"first", "alpha", "BETA", "gamma", "delta"};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(l->getItem(i), want[i - 1]);
    EXPECT_EQ(l->getItem(9), "");
    ASSERT_TRUE(l->clear());
    EXPECT_EQ(l->numItems(), 0);
}

TEST(XbpListBox, ExtendedMarkingByTheUserReportsAscendingNumbers) {
    DialogScope d;
    clearAppEvents();
    auto l = fill(d, LIST_MARK_EXTENDED);
    std::vector<int> last;
    int calls = 0;
    l->itemMarked = [&](const Value& m, const Value&, XbpPartHandler&) {
        last = numbers(m);
        ++calls;
    };
    // The items are marked in the order 4, 2 but must be reported as 2, 4.
    ASSERT_TRUE(GuiDriver::markListItems(*l, {4, 2}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return last == std::vector<int>{2, 4}; }));
    EXPECT_EQ(l->getData(), (std::vector<int>{2, 4}));
    ASSERT_TRUE(GuiDriver::markListItems(*l, {5}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return last == std::vector<int>{5}; }))
        << "a plain click marks one";

    // The count is kept so that a callback run by either setData() call, even a late one, shows up
    // after settle().
    const int before = calls;
    ASSERT_TRUE(l->setData({1, 3}));
    EXPECT_EQ(l->getData(), (std::vector<int>{1, 3}));
    ASSERT_TRUE(l->setData({}));
    EXPECT_TRUE(l->getData().empty());
    GuiDriver::settle();
    EXPECT_EQ(calls, before) << "marking by the program runs no callback";
}

TEST(XbpListBox, SingleModeKeepsOneMarkAndEnterChoosesIt) {
    DialogScope d;
    clearAppEvents();
    auto l = fill(d, LIST_MARK_SINGLE);
    int chosen = 0;
    l->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) { chosen = int(n.num()); };
    // In single mode the second mark replaces the first, which leaves item 3. Down then moves the
    // mark to item 4, and Enter chooses that one.
    ASSERT_TRUE(GuiDriver::markListItems(*l, {2, 3}));
    GuiDriver::settle();
    EXPECT_EQ(l->getData(), (std::vector<int>{3}));
    ASSERT_TRUE(GuiDriver::pressKey(*l, KEY_DOWN));
    ASSERT_TRUE(GuiDriver::pressKey(*l, KEY_ENTER));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen == 4; }));
    EXPECT_EQ(l->getData(), (std::vector<int>{4}));
}

}  // namespace
}  // namespace xpp
