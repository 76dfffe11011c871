// A posted Tab or Shift+Tab moves the focus from every control that takes it, as a typed one does (keyboard
// masks post them for Enter, Down and Up).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gui/keys.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/gui/xbp_tree_view.h"
#include "platform/sys/events.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp::test {
namespace {

using D = GuiDriver;

struct Case {
    std::string name;
    std::function<XbpWindowRef(const XbpPartRef& parent)> make;
};

template <class T>
Case control(
    std::string name, std::function<void(T&)> configure = [](T&) {}) {
    // The configuring function is captured by copy because make runs later, when control() has
    // already returned.
    return {std::move(name), [configure](const XbpPartRef& parent) -> XbpWindowRef {
                return make<T>(parent, {10, 80}, {150, 60}, configure);
            }};
}

TEST(FocusMove, APostedTabOrShiftTabMovesTheFocusFromEveryControl) {
    const std::vector<Case> cases = {
        control<XbpCheckBox>("check box", [](XbpCheckBox& c) { c.caption = "Check"; }),
        control<XbpRadioButton>("radio button", [](XbpRadioButton& c) { c.caption = "Radio"; }),
        control<XbpPushButton>("push button", [](XbpPushButton& c) { c.caption = "Push"; }),
        control<XbpListBox>("list box"),
        control<XbpSpinbutton>("spin button"),
        control<XbpTreeView>("tree view"),
        control<XbpMle>("entry field of several lines without tabs", [](XbpMle& c) { c.ignoreTab = true; }),
        control<XbpSle>("entry field"),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScope d({300, 220});
        // The control under test is created between two entry fields and also lies between them on
        // the dialog, so Tab has to reach the later field and Shift+Tab the earlier one.
        auto before = make<XbpSle>(d.area(), {10, 160}, {150, 22});
        XbpWindowRef x = c.make(d.area());
        auto after = make<XbpSle>(d.area(), {10, 20}, {150, 22});
        ASSERT_TRUE(D::focus(*x));
        // Lets the focus change finish before the key is posted, so that the two do not overlap.
        D::settle();
        ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, KEY_TAB, {}, x));
        EXPECT_TRUE(D::pumpUntil([&] { return after->hasInputFocus(); }, 2000));
        // The Tab has left the focus on the later field, so it is put back before the other
        // direction is tried.
        ASSERT_TRUE(D::focus(*x));
        D::settle();
        ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, KEY_SH_TAB, {}, x));
        EXPECT_TRUE(D::pumpUntil([&] { return before->hasInputFocus(); }, 2000));
    }
}

TEST(FocusMove, ATypedTabMovesTheFocusOnceAndAnEntryFieldWithTabsKeepsIt) {
    DialogScope d({300, 260});
    auto first = make<XbpSle>(d.area(), {10, 220}, {150, 22});
    auto check = make<XbpCheckBox>(d.area(), {10, 190}, {150, 22}, [](XbpCheckBox& c) { c.caption = "A"; });
    auto second = make<XbpSle>(d.area(), {10, 160}, {150, 22});
    // Makes a double move visible: from the check box one step reaches the second field, while two
    // steps would end here.
    auto third = make<XbpSle>(d.area(), {10, 130}, {150, 22});
    // Made without ignoreTab, unlike the one in the test above, so this field treats Tab as input
    // and must keep the focus even when the key is posted.
    auto mle = make<XbpMle>(d.area(), {10, 20}, {150, 60});
    ASSERT_TRUE(D::pressKey(*check, KEY_TAB));
    D::settle();
    EXPECT_TRUE(second->hasInputFocus()) << "the typed Tab's event does not move the focus again";

    ASSERT_TRUE(D::focus(*mle));
    D::settle();
    ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, KEY_TAB, {}, mle));
    // No change is expected, so there is no condition to wait for. The key must have been handled
    // before the focus is checked, or the check would pass without testing anything.
    D::settle();
    EXPECT_TRUE(mle->hasInputFocus());
}

// The owner hears of a typed Tab after the window system has moved the focus on: when the focus has come
// back to the control meanwhile (the user typed Shift+Tab at once), that Tab moves it no further.
TEST(FocusMove, ATypedTabHeardAfterTheFocusCameBackMovesItNoFurther) {
    DialogScope d({300, 200});
    auto first = make<XbpSle>(d.area(), {10, 160}, {150, 22});
    auto check = make<XbpCheckBox>(d.area(), {10, 120}, {150, 22}, [](XbpCheckBox& c) { c.caption = "A"; });
    auto push = make<XbpPushButton>(d.area(), {10, 80}, {150, 22}, [](XbpPushButton& c) { c.caption = "B"; });
    auto last = make<XbpSle>(d.area(), {10, 20}, {150, 22});
    // Each control is paired with the one created after it, which is where a single Tab leads:
    // from the check box to the push button, and from there to the last field.
    for (const auto& [name, control, next] :
         {std::tuple{"check box", XbpWindowRef(check), XbpWindowRef(push)},
          std::tuple{"push button", XbpWindowRef(push), XbpWindowRef(last)}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(D::focus(*control));
        D::settle();
        // Events must not be pumped between this key press and the return of the focus below.
        // Otherwise the owner would hear of the Tab while the focus is still on the next control,
        // and the case under test would not arise.
        ASSERT_TRUE(D::pressKey(KEY_TAB));  // not yet handled by the owner, this thread
        EXPECT_TRUE(next->hasInputFocus()) << "the window system moved on";
        ASSERT_TRUE(D::focus(*control));
        // The waiting Tab event is handled here, with the focus back on its control. If it were
        // taken for a posted Tab, the focus would move on to the next control and the check below
        // would fail.
        D::settle();
        EXPECT_TRUE(control->hasInputFocus());
    }
}

}  // namespace
}  // namespace xpp::test
