/*
 * Tests the multi-line edit field: how its text passes through the data link, how typed and pasted
 * input changes it, and what it refuses. Input comes from the driver as keys, clipboard text,
 * input-method text or a drop, and events are pumped until the buffer, the keyboard slot or a
 * message box shows the result. Line breaks appear as CR LF in the buffer, whichever way they came
 * in.
 */
#include "platform/gui/xbp_mle.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/keys.h"
#include "platform/gui/xbp_sle.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

TEST(XbpMle, TextTravelsWithCrLfAndTheKeyboardSlotSeesTypedText) {
    DialogScope d;
    clearAppEvents();
    std::string memo = "line one\r\nline two";
    auto m = make<XbpMle>(d.area(), {10, 10}, {200, 100}, [&](XbpMle& e) {
        // Called without an argument, the block just reads; with one, it stores the value first.
        // setData() loads the field through it and getData() writes the text back.
        e.dataLink = makeBlock([&](std::span<const Value> a) -> Value {
            if (!a.empty()) memo = a[0].str();
            return memo;
        });
    });
    ASSERT_TRUE(m->setData());
    EXPECT_EQ(m->editBuffer(), "line one\r\nline two");
    EXPECT_FALSE(m->changed());
    std::vector<std::string> seen;
    m->keyboard = [&](const Value&, const Value&, XbpPartHandler&) { seen.push_back(m->editBuffer()); };
    // Positions start at 1 and stand before a letter. "line one" has eight letters, so 9 is the
    // end of the first line.
    ASSERT_TRUE(m->setMarked({9, 9}));
    ASSERT_TRUE(GuiDriver::typeText(*m, "!"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return seen.size() == 1; }));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ENTER));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], "line one!\r\nline two");
    EXPECT_EQ(seen[1], "line one!\r\n\r\nline two");
    EXPECT_TRUE(m->changed());
    EXPECT_EQ(m->getData(), "line one!\r\n\r\nline two");
    EXPECT_EQ(memo, "line one!\r\n\r\nline two");
    // A single undo takes back both the typed "!" and the line break.
    ASSERT_TRUE(m->undo());
    EXPECT_EQ(m->editBuffer(), "line one\r\nline two");
}

// Letters Windows-1252 cannot hold, pasted or typed into the text, are refused with a message that names
// them; the text keeps what it held. Line breaks pasted stay line breaks.
TEST(XbpMle, LettersTheCodePageLacksAreRefusedAndLinesArePastedAsLines) {
    DialogScope d;
    clearAppEvents();
    auto m = make<XbpMle>(d.area(), {10, 10}, {200, 100});
    ASSERT_TRUE(m->setData("memo"));
    const struct {
        const char* what;
        std::function<bool()> act;
        const char* message;
    } cases[] = {
        {"Shift+Insert",
         [] {
             return GuiDriver::setClipboardText("na\u00efve \u65e5\u672c") && GuiDriver::pressKey(KEY_SH_INS);
         },
         "Nothing was pasted: the table's code page (Windows-1252) cannot hold <U+65E5><U+672C>."},
        {"Ctrl+V", [] { return GuiDriver::pressKey(keyCtrl('V')); },
         "Nothing was pasted: the table's code page (Windows-1252) cannot hold <U+65E5><U+672C>."},
        {"typed", [] { return GuiDriver::typeUnicode("\u672c"); },
         "Nothing was typed: the table's code page (Windows-1252) cannot hold <U+672C>."},
        {"by an input method", [] { return GuiDriver::commitText("\u65e5\u672c"); },
         "Nothing was typed: the table's code page (Windows-1252) cannot hold <U+65E5><U+672C>."},
        {"dropped", [&] { return GuiDriver::dropText(*m, "na\u00efve \u65e5"); },
         "Nothing was pasted: the table's code page (Windows-1252) cannot hold <U+65E5>."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GuiDriver::clearMessageBoxes();
        // The answer is arranged before the input is sent, because the box opens while that input
        // is being handled.
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::focus(*m));
        // Each round puts the cursor inside the word, so a wrongly accepted letter would split
        // "memo".
        ASSERT_TRUE(m->setMarked({3, 3}));
        ASSERT_TRUE(c.act());
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        GuiDriver::settle();
        EXPECT_EQ(GuiDriver::messageBoxes()[0].text, c.message);
        EXPECT_EQ(m->editBuffer(), "memo");
    }
    ASSERT_TRUE(GuiDriver::setClipboardText("na\u00efve\none"));
    ASSERT_TRUE(GuiDriver::focus(*m));
    ASSERT_TRUE(m->setMarked({3, 3}));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_SH_INS));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return m->editBuffer() != "memo"; }));
    EXPECT_EQ(m->editBuffer(), "mena\xefve\r\nonemo");
}

TEST(XbpMle, ReadOnlyAndIgnoreTab) {
    DialogScope d;
    clearAppEvents();
    auto m = make<XbpMle>(d.area(), {10, 60}, {200, 100}, [](XbpMle& e) {
        e.editable = false;
        e.ignoreTab = true;
    });
    auto next = make<XbpSle>(d.area(), {10, 10}, {200, 22});
    m->setData("Results");
    ASSERT_TRUE(GuiDriver::typeText(*m, "xyz"));
    // With `ignoreTab` set, Tab is not text for this field but moves the focus. The key is sent
    // without naming a control, so it goes wherever the focus is.
    ASSERT_TRUE(GuiDriver::pressKey(KEY_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return next->hasInputFocus(); })) << "Tab moves on";
    EXPECT_EQ(m->editBuffer(), "Results");
}

}  // namespace
}  // namespace xpp
