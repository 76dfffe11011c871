/*
 * Tests the single-line entry field: typing, marking, clipboard, data link, focus and its look
 * while disabled. Input goes through the driver as real keys, clicks or clipboard text, and the
 * results are read from the edit buffer and the marked range once events have been handled.
 * Positions start at 1 and stand before a letter, so a text of n letters has its end at n + 1. A
 * marked range is a start and a cursor; the cursor may lie before the start, and equal values mean
 * that nothing is marked.
 */
#include "platform/gui/xbp_sle.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/create_control.h"
#include "platform/gui/keys.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/xbp_combo_box.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

// Holds one entry field in a dialog of its own. type() waits for a given text, while key() just
// settles, because many keys move the cursor without changing the text.
struct SleScope {
    DialogScope d;
    std::shared_ptr<XbpSle> sle;
    explicit SleScope(int bufferLength = XbpSle::kDefaultBufferLength) {
        clearAppEvents();
        // The length is set in the setup function handed to make(), so it is part of the field
        // from the start.
        sle = make<XbpSle>(d.area(), {10, 10}, {200, 22}, [&](XbpSle& s) { s.bufferLength = bufferLength; });
    }
    // Types into the field and handles the events until the buffer is `expect`.
    bool type(const std::string& text, const std::string& expect) {
        // This returns as soon as the buffer matches, even if further typed characters are still
        // waiting. A test that expects those to be refused has to settle afterwards.
        return GuiDriver::typeText(*sle, text) &&
               GuiDriver::pumpUntil([&] { return sle->editBuffer() == expect; });
    }
    bool key(int code) {
        if (!GuiDriver::pressKey(*sle, code)) return false;
        GuiDriver::settle();
        return true;
    }
};

TEST(XbpSle, KeyboardSlotSeesTheTextAfterTheKeyWasApplied) {
    SleScope s;
    std::vector<std::string> seen;
    s.sle->keyboard = [&](const Value& key, const Value& nil, XbpPartHandler& self) {
        EXPECT_TRUE(nil.isNil());
        EXPECT_EQ(&self, s.sle.get());
        seen.push_back(std::to_string(int(key.num())) + ":" + s.sle->editBuffer());
    };
    ASSERT_TRUE(s.type("ab", "ab"));
    ASSERT_TRUE(s.key(KEY_BS));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return seen.size() == 3; }));
    // An entry is the key code and the buffer after that key: 97 is "a", 98 is "b" and 8 is
    // Backspace, which leaves "a".
    EXPECT_EQ(seen, (std::vector<std::string>{"97:a", "98:ab", "8:a"}));
    EXPECT_TRUE(s.sle->changed());
}

TEST(XbpSle, AFullBufferRefusesCharactersButAMarkedRangeIsReplaced) {
    SleScope s(5);
    ASSERT_TRUE(s.type("abcdefg", "abcde"));
    // The buffer reads "abcde" before "f" and "g" are handled. Settling lets them arrive, so that
    // the next check shows they were refused.
    GuiDriver::settle();
    EXPECT_EQ(s.sle->editBuffer(), "abcde");
    // The range runs from before letter 2 to before letter 4 and so covers "bc". Replacing two
    // letters by one makes room in the full buffer and leaves the cursor at 3.
    ASSERT_TRUE(s.sle->setMarked({2, 4}));
    ASSERT_TRUE(s.type("X", "aXde"));
    EXPECT_EQ(s.sle->queryMarked(), (std::pair<int, int>{3, 3}));
}

TEST(XbpSle, EditingKeysFollowTheDefaultHandling) {
    // `marked` is the start and the cursor after the keys. Two Shift+Left from 14 give {14, 12}:
    // the start stays and the cursor moves. The words start at 1, 5 and 9, the stops of the word
    // keys.
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string text;
        std::pair<int, int> marked;
    };
    // Start: "one two three" with the cursor at the end (position 14).
    const Case cases[] = {
        {"home", {KEY_HOME}, "one two three", {1, 1}},
        {"left twice", {KEY_LEFT, KEY_LEFT}, "one two three", {12, 12}},
        {"shift+left marks backwards", {KEY_SH_LEFT, KEY_SH_LEFT}, "one two three", {14, 12}},
        {"shift+home", {KEY_SH_HOME}, "one two three", {14, 1}},
        {"ctrl+left by word", {KEY_CTRL_LEFT}, "one two three", {9, 9}},
        {"ctrl+left twice", {KEY_CTRL_LEFT, KEY_CTRL_LEFT}, "one two three", {5, 5}},
        {"ctrl+right from home", {KEY_HOME, KEY_CTRL_RIGHT}, "one two three", {5, 5}},
        {"backspace", {KEY_BS}, "one two thre", {13, 13}},
        {"delete at home", {KEY_HOME, KEY_DEL}, "ne two three", {1, 1}},
        {"ctrl+backspace deletes a word", {KEY_CTRL_BS}, "one two ", {9, 9}},
        {"marked then delete", {KEY_SH_LEFT, KEY_SH_LEFT, KEY_DEL}, "one two thr", {12, 12}},
        {"end after home", {KEY_HOME, KEY_END}, "one two three", {14, 14}},
        {"shift+end from home", {KEY_HOME, KEY_SH_END}, "one two three", {1, 14}},
    };
    for (const Case& c : cases) {
        // Each case gets a new field, so no cursor, mark or text carries over from the one before.
        SleScope s;
        ASSERT_TRUE(s.type("one two three", "one two three")) << c.name;
        for (int k : c.keys) ASSERT_TRUE(GuiDriver::pressKey(*s.sle, k));
        GuiDriver::settle();
        EXPECT_EQ(s.sle->editBuffer(), c.text) << c.name;
        EXPECT_EQ(s.sle->queryMarked(), c.marked) << c.name;
    }
}

TEST(XbpSle, MarkingAndTheClipboard) {
    SleScope s;
    s.sle->setData("Hello World");
    // "World" covers the letters 7 to 11, so the range ends at 12 and five letters are copied.
    ASSERT_TRUE(s.sle->setMarked({7, 12}));
    EXPECT_EQ(s.sle->queryMarked(), (std::pair<int, int>{7, 12}));
    EXPECT_EQ(s.sle->copyMarked(), 5);
    ASSERT_TRUE(s.sle->setMarked({6, 1}));
    EXPECT_EQ(s.sle->queryMarked(), (std::pair<int, int>{6, 1})) << "the end is the cursor, before the start";
    // Pasting replaces the marked "Hello" although the range was marked backwards, and returns the
    // number of letters that went in.
    EXPECT_EQ(s.sle->pasteMarked(), 5);
    EXPECT_EQ(s.sle->editBuffer(), "World World");
    // The range takes in "World" and the blank after it, which makes six letters.
    ASSERT_TRUE(s.sle->setMarked({1, 7}));
    EXPECT_EQ(s.sle->deleteMarked(), 6);
    EXPECT_EQ(s.sle->editBuffer(), "World");
    // The deletion left nothing marked, so there is nothing to delete and the count is 0.
    EXPECT_EQ(s.sle->deleteMarked(), 0);
    ASSERT_TRUE(s.sle->setMarked({1, 6}));
    // Shift+Del cuts the whole text to the clipboard, and Shift+Ins brings it back.
    ASSERT_TRUE(s.key(KEY_SH_DEL));
    EXPECT_EQ(s.sle->editBuffer(), "");
    ASSERT_TRUE(s.key(KEY_SH_INS));
    EXPECT_EQ(s.sle->editBuffer(), "World");
}

TEST(XbpSle, APastedTextOfSeveralLinesKeepsItsWordsApart) {
    // CR LF, a lone CR and a lone LF each become one blank. CR LF does not give two, and a break
    // at the very end still leaves its blank.
    const struct {
        const char* clip;
        const char* shown;
    } cases[] = {
        {"first line\nsecond line\nthird", "first line second line third"},
        {"one\r\ntwo\rthree\n", "one two three "},
    };
    for (const auto& c : cases) {
        for (const int key : {int(KEY_SH_INS), keyCtrl('V')}) {
            SCOPED_TRACE(std::string(c.clip) + " by key " + std::to_string(key));
            // The longest result has 28 letters. The length of 40 keeps truncation out of this
            // test.
            SleScope s(40);
            ASSERT_TRUE(GuiDriver::setClipboardText(c.clip));
            ASSERT_TRUE(s.key(key));
            EXPECT_EQ(s.sle->editBuffer(), c.shown);
        }
    }
}

// A text with letters Windows-1252 cannot hold, pasted or typed, is refused with a message that names
// them; the field keeps what it held, and no "?" stands for them.
TEST(XbpSle, LettersTheCodePageLacksArePastedOrTypedNeverAsQuestionMarks) {
    // Runs one way of entering text and expects the message, the answer given and an unchanged
    // buffer. The answer is arranged before `act` runs, because the box opens while the input is
    // handled. `act` says whether the input could be sent, not whether it was accepted.
    const auto refused = [](SleScope& s, const std::function<bool()>& act, const std::string& message) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(s.sle->setMarked({4, 4}));
        ASSERT_TRUE(act());
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        GuiDriver::settle();
        EXPECT_EQ(GuiDriver::messageBoxes()[0].text, message);
        EXPECT_EQ(GuiDriver::messageBoxes()[0].answer, "OK");
        EXPECT_EQ(s.sle->editBuffer(), "abcdef");
    };
    SleScope s;
    s.sle->setData("abcdef");
    ASSERT_TRUE(GuiDriver::setClipboardText("Gr\u00fc\u00dfe \u20ac \u2013 na\u00efve \u65e5\u672c end"));
    const std::string pasted =
        "Nothing was pasted: the table's code page (Windows-1252) cannot hold <U+65E5><U+672C>.";
    refused(
        s, [&] { return GuiDriver::pressKey(*s.sle, KEY_SH_INS); }, pasted);
    // Pasting by method call shows the same message as the key and returns 0, since no letter went
    // in.
    refused(
        s, [&] { return s.sle->pasteMarked() == 0; }, pasted);
    // typeUnicode() takes no control as argument, so the field is given the focus first.
    refused(
        s, [&] { return GuiDriver::focus(*s.sle) && GuiDriver::typeUnicode("\u65e5"); },
        "Nothing was typed: the table's code page (Windows-1252) cannot hold <U+65E5>.");
    refused(
        s, [&] { return GuiDriver::focus(*s.sle) && GuiDriver::commitText("\u65e5\u672c"); },
        "Nothing was typed: the table's code page (Windows-1252) cannot hold <U+65E5><U+672C>.");
    refused(
        s, [&] { return GuiDriver::dropText(*s.sle, "na\u00efve \u672c"); },
        "Nothing was pasted: the table's code page (Windows-1252) cannot hold <U+672C>.");
    // What the code page holds goes in whole.
    ASSERT_TRUE(GuiDriver::setClipboardText("Gr\u00fc\u00dfe \u20ac"));
    ASSERT_TRUE(s.sle->setMarked({4, 4}));
    ASSERT_TRUE(s.key(KEY_SH_INS));
    // The letters arrive as single Windows-1252 bytes. The literal is split because "e" and "d"
    // are hex digits and would otherwise be read as part of the \x escape before them.
    EXPECT_EQ(s.sle->editBuffer(),
              "abcGr\xfc\xdf"
              "e \x80"
              "def");
}

TEST(XbpSle, AClickPastTheLastNonBlankPutsTheCursorRightAfterItInEveryEntryField) {
    DialogScope d({400, 200});
    clearAppEvents();
    auto sle = make<XbpSle>(d.area(), {10, 150}, {300, 22});
    auto combo = make<XbpComboBox>(d.area(), {10, 20}, {300, 100});
    struct Case {
        const char* name;
        std::string text;
        int clickX;
        std::pair<int, int> marked;
    };
    // The expected position is the last non-blank letter plus 1: "AB" with 18 blanks gives 3, "A
    // B" gives 5 because inner blanks count, and blanks alone give 1.
    const Case cases[] = {
        {"blanks only", std::string(20, ' '), 200, {1, 1}},
        {"a padded text", "AB" + std::string(18, ' '), 200, {3, 3}},
        {"blanks inside the text", "A  B" + std::string(16, ' '), 250, {5, 5}},
        {"no blanks", "ABCD", 250, {5, 5}},
    };
    // The combo box's entry part has to behave like a plain entry field. The raw pointers stay
    // valid because `sle` and `combo` live until the end of the test.
    for (XbpSle* field : {sle.get(), combo->sle().get()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (field == sle.get() ? " (entry field)" : " (combo box)"));
            ASSERT_TRUE(field->setData(c.text));
            ASSERT_TRUE(GuiDriver::focus(*field));
            ASSERT_TRUE(GuiDriver::clickAt(*field, {c.clickX, 10}));
            EXPECT_EQ(field->queryMarked(), c.marked);
        }
        // A click on the text itself stays where it fell.
        ASSERT_TRUE(field->setData("ABCDEFGHIJKLMNOPQRST"));
        ASSERT_TRUE(GuiDriver::clickAt(*field, {30, 10}));
        const auto [m1, m2] = field->queryMarked();
        EXPECT_EQ(m1, m2);
        // The exact letter under x 30 depends on the font, so the check asks just for a place
        // behind the first letter and well before the end.
        EXPECT_GT(m1, 1);
        EXPECT_LT(m1, 10);
    }
}

TEST(XbpSle, DataLinkAndChangedFlag) {
    SleScope s(10);
    std::string field = "stored";
    // A call without an argument reads the variable; a string argument is stored first.
    s.sle->dataLink = makeBlock([&](std::span<const Value> a) -> Value {
        if (!a.empty() && a[0].isString()) field = a[0].str();
        return field;
    });
    ASSERT_TRUE(s.sle->setData());
    EXPECT_EQ(s.sle->editBuffer(), "stored");
    EXPECT_FALSE(s.sle->changed());
    // The text is cut to ten letters in the buffer alone. The linked variable keeps "stored" until
    // getData() writes the buffer through.
    ASSERT_TRUE(s.sle->setData("a text longer than ten"));
    EXPECT_EQ(s.sle->editBuffer(), "a text lon") << "cut to the buffer length";
    EXPECT_EQ(field, "stored") << "setData(text) does not write through the link";
    EXPECT_EQ(s.sle->getData(), "a text lon");
    EXPECT_EQ(field, "a text lon");
    ASSERT_TRUE(s.sle->setData("  padded  "));
    EXPECT_EQ(s.sle->editBuffer(), "  padded  ") << "the edit buffer is untrimmed";
    // The new limit applies to the text set afterwards: "abcdef" becomes "abc".
    ASSERT_TRUE(s.sle->setBufferLength(3));
    ASSERT_TRUE(s.sle->setData("abcdef"));
    EXPECT_EQ(s.sle->editBuffer(), "abc");
}

TEST(XbpSle, ReadOnlyFieldRefusesEditsButMoves) {
    SleScope s;
    s.sle->setData("fixed");
    ASSERT_TRUE(s.sle->setEditable(false));
    ASSERT_TRUE(GuiDriver::typeText(*s.sle, "zz"));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_BS));
    // Home still moves the cursor to 1, which shows that a read-only field refuses edits but not
    // keys as such.
    ASSERT_TRUE(GuiDriver::pressKey(KEY_HOME));
    GuiDriver::settle();
    EXPECT_EQ(s.sle->editBuffer(), "fixed");
    EXPECT_FALSE(s.sle->changed());
    EXPECT_EQ(s.sle->queryMarked(), (std::pair<int, int>{1, 1}));
}

TEST(XbpSle, PostedTabMovesTheFocusAndFocusSlotsRun) {
    SleScope s;
    std::vector<std::string> log;
    auto second = make<XbpSle>(s.d.area(), {10, 50}, {200, 22});
    s.sle->killInputFocus = [&](const Value& a, const Value& b, XbpPartHandler&) {
        EXPECT_TRUE(a.isNil() && b.isNil());
        log.push_back("kill first");
    };
    second->setInputFocus = [&](const Value&, const Value&, XbpPartHandler&) { log.push_back("set second"); };
    // The field needs the focus before Tab can take it away; otherwise its killInputFocus slot
    // would have nothing to report.
    ASSERT_TRUE(GuiDriver::focus(*s.sle));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return s.sle->hasInputFocus(); }));
    // The key is posted as an event to the field instead of pressed, and it has to move the focus
    // all the same.
    postAppEvent(EVENT_KEYBOARD, KEY_TAB, {}, s.sle);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return log.size() == 2; }));
    EXPECT_TRUE(second->hasInputFocus());
    EXPECT_EQ(log, (std::vector<std::string>{"kill first", "set second"}));
}

// The field controller's pattern: a subclass overrides the key handling, code still assigns, chains and
// restores the slot.
class UpperSle : public XbpSle {
  public:
    using XbpSle::XbpSle;
    void onKeyboard(int nKey) override {
        // Lower and upper case lie 32 apart: "a" is 97 and becomes 65. Other keys pass unchanged.
        if (nKey >= 'a' && nKey <= 'z') nKey -= 32;
        // The base method gets the changed code, so the buffer and the slot both see the
        // upper-case letter.
        XbpSle::onKeyboard(nKey);
    }
};

TEST(XbpSle, SubclassOverridesKeysWhileTheSlotIsChainedAndRestored) {
    DialogScope d;
    clearAppEvents();
    auto sle = make<UpperSle>(d.area(), {10, 10}, {200, 22});
    std::vector<std::string> log;
    sle->keyboard = [&](const Value& k, const Value&, XbpPartHandler&) {
        log.push_back("orig " + std::to_string(int(k.num())));
    };
    const Callback saved = sle->keyboard;
    // `saved` is captured by value and is a copy of the first slot. Calling sle->keyboard here
    // instead would call this same lambda again without end.
    sle->keyboard = [&, saved](const Value& k, const Value& m, XbpPartHandler& self) {
        log.push_back("chained");
        saved(k, m, self);
    };
    ASSERT_TRUE(GuiDriver::typeText(*sle, "a"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return sle->editBuffer() == "A"; }));
    sle->keyboard = saved;
    ASSERT_TRUE(GuiDriver::typeText(*sle, "b"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return sle->editBuffer() == "AB"; }));
    // The first key runs both slots, the second just the restored one. The codes 65 and 66 show
    // that the slot gets the key as the subclass changed it.
    EXPECT_EQ(log, (std::vector<std::string>{"chained", "orig 65", "orig 66"}));
}

// A field with colours of its own (the entry fields' white) looks disabled while it is: a user sees that a
// click there takes no keys. Enabled again, it has its colours back.
TEST(XbpSle, AFieldWithItsOwnColoursLooksDisabledWhileItIs) {
    DialogScope d;
    auto sle = createControl<XbpSle>(d.area(), {10, 10}, {200, 22}, PresParams{{PP_BGCLR, CLR_WHITE}});
    ASSERT_TRUE(sle);
    // The point lies in the middle of an empty field, away from the border, so it shows the
    // background.
    const auto inside = [&] { return GuiDriver::pixelAt(*sle, {100, 11}); };
    // The field has to be seen white first; without that, the later change of colour would prove
    // nothing.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return inside() == 0xFFFFFF; }));
    ASSERT_TRUE(sle->disable());
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return inside() != 0xFFFFFF; }))
        << "a disabled field is not drawn white";
    ASSERT_TRUE(sle->enable());
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return inside() == 0xFFFFFF; })) << "enabled, it is white again";
}

}  // namespace
}  // namespace xpp
