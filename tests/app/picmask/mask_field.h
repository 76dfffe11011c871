// A dialog with three entry fields (before, field, after) whose middle field carries a keyboard mask; keys
// are typed into it through the GUI driver and the resulting events handled, as when a user types.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/xbp_sle.h"
#include "platform/sys/events.h"
#include "platform/sys/tone.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace zy::test {

using Mask = std::function<void(int nKey, xpp::XbpSle& o)>;

struct MaskField {
    xpp::test::DialogScope d{{400, 200}};
    std::shared_ptr<xpp::XbpSle> before, field, after;

    explicit MaskField(Mask mask, int bufferLength = xpp::XbpSle::kDefaultBufferLength) {
        xpp::clearAppEvents();
        before = xpp::test::make<xpp::XbpSle>(d.area(), {10, 150}, {200, 22});
        field = xpp::test::make<xpp::XbpSle>(d.area(), {10, 100}, {200, 22},
                                             [&](xpp::XbpSle& s) { s.bufferLength = bufferLength; });
        after = xpp::test::make<xpp::XbpSle>(d.area(), {10, 50}, {200, 22});
        field->keyboard = [mask](const xpp::Value& mp1, const xpp::Value&, xpp::XbpPartHandler& self) {
            mask(int(mp1.num()), static_cast<xpp::XbpSle&>(self));
        };
        EXPECT_TRUE(xpp::test::GuiDriver::focus(*field));
        xpp::test::GuiDriver::settle();
        xpp::clearToneRecord();
    }

    // Puts `text` in the field with the cursor at `cursor` (0: after the text).
    void start(const std::string& text, int cursor = 0) {
        field->setData(text);
        const int c = cursor == 0 ? int(text.size()) + 1 : cursor;
        field->setMarked({c, c});
        xpp::clearToneRecord();
    }

    // Presses the keys one after the other and handles everything they cause.
    void keys(const std::vector<int>& codes) {
        for (int code : codes) {
            ASSERT_TRUE(xpp::test::GuiDriver::pressKey(code));
            xpp::test::GuiDriver::settle();
        }
    }
    void type(const std::string& text) {
        std::vector<int> codes;
        for (unsigned char ch : text) codes.push_back(ch);
        keys(codes);
    }

    std::string text() const { return field->editBuffer(); }
    int cursor() const { return field->queryMarked().second; }
    static int refusals() {
        int n = 0;
        for (const xpp::ToneRecord& t : xpp::toneRecord())
            if (t.frequency == 400) ++n;
        return n;
    }
};

// One typing case: the field starts with `text` and the cursor at `cursor` (0 = after the text), the keys
// are typed; then the text, the cursor and the number of refusal tones are as given.
struct TypingCase {
    const char* name;
    int bufferLength;
    std::string startText;
    int startCursor;
    std::vector<int> keys;
    std::string text;
    int cursor;
    int tones;
};

inline std::vector<int> Keys(const std::string& s) {
    std::vector<int> v;
    for (unsigned char ch : s) v.push_back(ch);
    return v;
}

inline void RunTypingCases(const Mask& mask, const std::vector<TypingCase>& cases) {
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        MaskField f(mask, c.bufferLength);
        f.start(c.startText, c.startCursor);
        f.keys(c.keys);
        EXPECT_EQ(f.text(), c.text);
        EXPECT_EQ(f.cursor(), c.cursor);
        EXPECT_EQ(MaskField::refusals(), c.tones);
    }
}

}  // namespace zy::test
