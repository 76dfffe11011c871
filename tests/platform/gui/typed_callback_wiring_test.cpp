// The check of on() that a debug build makes, compiled in here whatever the build type.
#undef NDEBUG

#include <gtest/gtest.h>

#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_push_button.h"

namespace xpp {
namespace {

// A button without parent or owner on which create() is not called. The tests work on its slots
// alone, and the counters tell which action ran.
struct Button {
    std::shared_ptr<XbpPushButton> b =
        std::make_shared<XbpPushButton>(XbpPartRef{}, XbpPartRef{}, Point{0, 0}, Size{80, 24});
    int first = 0, second = 0;
};

TEST(SlotWiring, WiringASlotASecondTimeIsReportedAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, which must end at the second on() with this text on
    // stderr.
    EXPECT_DEATH(
        {
            Button w;
            on(w.b, &XbpPushButton::activate, [&w](XbpPushButton&) { ++w.first; });
            on(w.b, &XbpPushButton::activate, [&w](XbpPushButton&) { ++w.second; });
        },
        "a slot of a XbpPushButton is wired a second time");
}

TEST(SlotWiring, OneWiringPerSlotAndANamedRewireAreAccepted) {
    Button w;
    on(w.b, &XbpPushButton::activate, [&w](XbpPushButton&) { ++w.first; });
    // Another slot of the same button, so this is not a second wiring.
    on(w.b, &XbpWindow::keyboard, [&w](XbpPushButton&) { ++w.first; });
    rewire(*w.b, &XbpPushButton::activate, [&w](XbpPushButton&) { ++w.second; });
    // Calls the slot directly, with no event or window involved.
    w.b->activate({}, {}, *w.b);
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.second, 1) << "the rewired action replaces the first";
}

}  // namespace
}  // namespace xpp
