// A dialog with a plain entry field, a SLEPic field and another plain entry field, in that focus order. Keys
// are pressed into the focused control through the GUI driver and what they cause is handled, as when a
// user types.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/picmask/sle_pic.h"
#include "platform/gui/app_focus.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "platform/sys/tone.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/key_presses.h"

namespace zy::test {

// Sets the thread's date format (the locale's date items follow it) for the span of a test.
struct PicDateFormat {
    explicit PicDateFormat(const char* format, bool century = true) {
        xpp::set(xpp::SET_DATEFORMAT, format);
        xpp::set(xpp::SET_CENTURY, century ? "ON" : "OFF");
    }
    ~PicDateFormat() { xpp::resetSettings(); }
    PicDateFormat(const PicDateFormat&) = delete;
    PicDateFormat& operator=(const PicDateFormat&) = delete;
};

struct PicField {
    xpp::test::DialogScope d{{400, 200}};
    std::shared_ptr<xpp::XbpSle> before, after;
    std::shared_ptr<SLEPic> field;

    // `setup` runs on the created field (a picture, a value); the focus stays on `before`.
    explicit PicField(const std::function<void(SLEPic&)>& setup = {}, int bufferLength = 32) {
        xpp::clearAppEvents();
        before = xpp::test::make<xpp::XbpSle>(d.area(), {10, 150}, {200, 22});
        field = xpp::test::make<SLEPic>(d.area(), {10, 100}, {200, 22},
                                        [&](SLEPic& s) { s.bufferLength = bufferLength; });
        after = xpp::test::make<xpp::XbpSle>(d.area(), {10, 50}, {200, 22});
        if (setup) setup(*field);
        EXPECT_TRUE(xpp::test::GuiDriver::focus(*before));
        xpp::test::GuiDriver::settle();
    }

    // Enters the field as a click would: its focus handling prepares the text.
    void enter() {
        EXPECT_TRUE(xpp::test::GuiDriver::focus(*field));
        xpp::test::GuiDriver::settle();
        xpp::clearToneRecord();
    }
    // Puts `text` in the field as it stands (no formatting) with the cursor at `cursor` (0: after the text)
    // and the focus in it, without running the entering step.
    void start(const std::string& text, int cursor = 0) {
        enter();
        field->xpp::XbpSle::setData(text);
        const int c = cursor == 0 ? int(text.size()) + 1 : cursor;
        field->setMarked({c, c});
        xpp::clearToneRecord();
    }
    void keys(const std::vector<int>& codes) { xpp::test::PressKeys(codes); }
    void type(const std::string& s) { xpp::test::TypeText(s); }
    // Leaves the field with Tab, as a user would.
    void leave() { keys({9}); }

    std::string text() const { return field->editBuffer(); }
    int cursor() const { return field->queryMarked().second; }
    std::pair<int, int> marked() const { return field->queryMarked(); }
    bool hasFocus() const { return xpp::setAppFocus().get() == field.get(); }
    static std::size_t tones() { return xpp::toneRecord().size(); }
};

inline std::vector<int> Codes(const std::string& s) {
    std::vector<int> v;
    for (unsigned char c : s) v.push_back(c);
    return v;
}

}  // namespace zy::test
