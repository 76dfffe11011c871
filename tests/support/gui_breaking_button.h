// A push button whose action ends in a break, as an action does that an error ends.
#pragma once

#include <atomic>

#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/error.h"

namespace xpp::test {

// Each press runs the button's action, which counts itself in `presses` and breaks with `value`: told of
// the user (`told`, as the error handler's Cancel does) or not.
class BreakingButton : public XbpPushButton {
  public:
    using XbpPushButton::XbpPushButton;
    XBP_CLASS(BreakingButton, XbpPushButton);

    Value value;
    bool told = false;
    std::atomic<int> presses{0};

    void create() override {
        XbpPushButton::create();
        on(*this, &XbpPushButton::activate, &BreakingButton::press);
    }

  private:
    void press() {
        ++presses;
        if (told) breakTold(value);
        breakWith(value);
    }
};

}  // namespace xpp::test
