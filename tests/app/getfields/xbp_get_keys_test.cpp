/*
 * Drives a picture-formatted entry field with real key codes and checks the edited text, the
 * marking, the converted value and what has been stored. Tests build a FieldScope around a start
 * value and a picture, give the field focus, send keys, and then read the result back. Typing
 * changes only the field's buffer and value; the bound variable is written when focus leaves, so
 * the stored list stays empty until then. Keys the field does not handle are expected in the
 * controller's key list. The insert or overstrike mode decides whether the cursor is a plain
 * position or a one-character marking.
 */
#include <gtest/gtest.h>

#include "platform/gui/xbp_clipboard.h"
#include "platform/value/date.h"
#include "tests/app/getfields/get_field_fixture.h"

namespace zy::gettest {
namespace {

using namespace xpp;

// Control codes are the letter's place in the alphabet: T is the 20th letter, U the 21st and Y the
// 25th.
constexpr int kCtrlT = 20, kCtrlU = 21, kCtrlY = 25;

// One row of a key table: the mode the field starts in, the keys sent, and the buffer and marking
// expected afterwards.
struct KeyCase {
    const char* name;
    bool insert;
    std::vector<int> keys;  // after Home
    // The whole buffer with its trailing blanks, since its length stays fixed while editing: a
    // deletion fills up with blanks on the right, an insertion drops one there.
    std::string text;
    // Two 1-based positions, the second one exclusive: {1, 3} marks the characters 1 and 2. Equal
    // numbers mean a plain cursor with nothing marked. When the second is smaller, the marking was
    // made leftwards: the first is the fixed end, the second the end that moves.
    std::pair<int, int> marked;
};

// Field "@!" holding "ABCDEF    "; every case starts with Home.
TEST(XbpGetKeys, EveryEditingKeyInInsertAndOverstrikeMode) {
    // In overstrike mode the cursor is itself a marking, so Home gives {1, 2} and two Rights give
    // {3, 4}. Shift+Left from there yields {4, 2}: the fixed end goes to the far side of C, so
    // that C stays marked and B joins it. Backspace from {3, 4} removes B, the character before
    // the cursor, while Delete removes the marked one.
    const KeyCase cases[] = {
        {"insert a character", true, {'x'}, "XABCDEF   ", {2, 2}},
        {"right twice, backspace", true, {KEY_RIGHT, KEY_RIGHT, KEY_BS}, "ACDEF     ", {2, 2}},
        {"delete at a plain cursor takes the next character", true, {KEY_DEL}, "BCDEF     ", {1, 1}},
        {"shift+right twice then a character replaces the marking",
         true,
         {KEY_SH_RIGHT, KEY_SH_RIGHT, 'z'},
         "ZCDEF     ",
         {2, 2}},
        {"ctrl+t deletes the word right", true, {kCtrlT}, "          ", {1, 1}},
        {"ctrl+y deletes to the end", true, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, kCtrlY}, "ABC       ", {4, 4}},
        {"ctrl+backspace deletes the word left",
         true,
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_CTRL_BS},
         "          ",
         {1, 1}},
        {"left at the start stays", true, {KEY_LEFT}, "ABCDEF    ", {1, 1}},
        {"insert key switches to overstrike", true, {KEY_INS}, "ABCDEF    ", {1, 2}},
        {"shift+end marks to the end", true, {KEY_SH_END}, "ABCDEF    ", {1, 11}},
        {"overstrike a character", false, {'x'}, "XBCDEF    ", {2, 3}},
        {"overstrike over two marked characters", false, {KEY_SH_RIGHT, 'z'}, "ZCDEF     ", {2, 3}},
        {"delete the marked character", false, {KEY_DEL}, "BCDEF     ", {1, 2}},
        {"backspace with the cursor marking", false, {KEY_RIGHT, KEY_RIGHT, KEY_BS}, "ACDEF     ", {2, 3}},
        {"shift+left turns the marking round",
         false,
         {KEY_RIGHT, KEY_RIGHT, KEY_SH_LEFT},
         "ABCDEF    ",
         {4, 2}},
        {"shift+home from a one-character marking",
         false,
         {KEY_RIGHT, KEY_RIGHT, KEY_SH_HOME},
         "ABCDEF    ",
         {4, 1}},
        {"right moves the cursor marking", false, {KEY_RIGHT}, "ABCDEF    ", {2, 3}},
        {"insert key switches to insert", false, {KEY_INS}, "ABCDEF    ", {1, 1}},
        {"right in insert mode", true, {KEY_RIGHT}, "ABCDEF    ", {2, 2}},
        {"left at the start in overstrike mode", false, {KEY_LEFT}, "ABCDEF    ", {1, 2}},
        {"shift+left in insert mode", true, {KEY_RIGHT, KEY_RIGHT, KEY_SH_LEFT}, "ABCDEF    ", {3, 2}},
        {"shift+right in overstrike mode", false, {KEY_SH_RIGHT}, "ABCDEF    ", {1, 3}},
        {"shift+end in overstrike mode", false, {KEY_SH_END}, "ABCDEF    ", {1, 11}},
        {"shift+home in insert mode", true, {KEY_RIGHT, KEY_RIGHT, KEY_SH_HOME}, "ABCDEF    ", {3, 1}},
        {"ctrl+t in overstrike mode", false, {kCtrlT}, "          ", {1, 2}},
        {"ctrl+y in overstrike mode", false, {KEY_RIGHT, kCtrlY}, "A         ", {2, 3}},
        {"ctrl+backspace in overstrike mode",
         false,
         {KEY_RIGHT, KEY_RIGHT, KEY_CTRL_BS},
         "CDEF      ",
         {1, 2}},
    };
    // A fresh field for each row, so that no row depends on the text, mode or undo state left by
    // the one before.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScope s(Value("ABCDEF    "), "@!", c.insert);
        ASSERT_TRUE(s.focus());
        s.keys({KEY_HOME});
        s.keys(c.keys);
        EXPECT_EQ(s.text(), c.text);
        EXPECT_EQ(s.marked(), c.marked);
        // The value follows the typed text (the picture's upper case included); nothing is stored yet.
        EXPECT_EQ(s.field->value.str(), c.text);
        // Moves and markings alone must not count as a change; only the rows that end with another
        // text do.
        EXPECT_EQ(s.field->changed(), c.text != "ABCDEF    ");
        EXPECT_TRUE(s.stored.empty());
        // An empty list proves that the field used up the keys itself and passed none on.
        EXPECT_TRUE(s.ctl->keys.empty());
    }
}

// Field "@!" holding "AB CD EF  ": End and the word moves of the entry field's own handling.
TEST(XbpGetKeys, EndAndWordMovesInBothModes) {
    // In "AB CD EF  " the words start at 1, 4 and 7 and the text ends at 8. End therefore marks
    // {9, 10} in overstrike mode, while the insert cursor stands at 10. Ctrl+Left goes back to 7
    // from either place, and Ctrl+Right goes from 1 to 4.
    const KeyCase cases[] = {
        {"end in insert mode stands behind the text", true, {KEY_END}, "AB CD EF  ", {10, 10}},
        {"end in overstrike mode marks the place after the text", false, {KEY_END}, "AB CD EF  ", {9, 10}},
        {"ctrl+right in insert mode", true, {KEY_CTRL_RIGHT}, "AB CD EF  ", {4, 4}},
        {"ctrl+right in overstrike mode", false, {KEY_CTRL_RIGHT}, "AB CD EF  ", {4, 5}},
        {"ctrl+left in insert mode", true, {KEY_END, KEY_CTRL_LEFT}, "AB CD EF  ", {7, 7}},
        {"ctrl+left in overstrike mode", false, {KEY_END, KEY_CTRL_LEFT}, "AB CD EF  ", {7, 8}},
        {"typing after a word move", true, {KEY_CTRL_RIGHT, 'x'}, "AB XCD EF ", {5, 5}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScope s(Value("AB CD EF  "), "@!", c.insert);
        ASSERT_TRUE(s.focus());
        s.keys({KEY_HOME});
        s.keys(c.keys);
        EXPECT_EQ(s.text(), c.text);
        EXPECT_EQ(s.marked(), c.marked);
        EXPECT_EQ(s.field->value.str(), c.text);
        EXPECT_TRUE(s.stored.empty());
    }
}

// Insert is a setting outside the field, so the test reads it back after each press. Two presses
// return to overstrike, which is why "xy" then replaces AB instead of pushing it right.
TEST(XbpGetKeys, InsertTogglesTheThreadSettingAndCtrlUUndoes) {
    FieldScope s(Value("ABCDEF    "), "@!", false);
    ASSERT_TRUE(s.focus());
    s.keys({KEY_HOME, KEY_INS});
    EXPECT_TRUE(set(SET_INSERT).log());
    s.keys({KEY_INS});
    EXPECT_FALSE(set(SET_INSERT).log());
    s.type("xy");
    EXPECT_EQ(s.text(), "XYCDEF    ");
    EXPECT_TRUE(s.field->changed());
    // Undo goes back to the value from before the editing, not by one key, and takes the changed
    // flag back with it.
    s.keys({kCtrlU});
    EXPECT_EQ(s.text(), "ABCDEF    ");
    EXPECT_EQ(s.field->value.str(), "ABCDEF    ");
    EXPECT_FALSE(s.field->changed());
    EXPECT_TRUE(s.stored.empty());
}

// The first digit replaces the old number, so "57" gives 57 and not a mix with the 12. The right
// alignment comes back only when the field is left, together with the one store.
TEST(XbpGetKeys, WholeNumberFieldClearsOnTheFirstDigitAndIsStoredRightAligned) {
    FieldScope s(Value(12), "9999");
    EXPECT_EQ(s.text(), "  12");
    ASSERT_TRUE(s.focus());
    s.type("57");
    EXPECT_EQ(s.field->value.num(), 57);
    EXPECT_TRUE(s.field->changed());
    ASSERT_TRUE(s.leave());
    EXPECT_EQ(s.text(), "  57");
    ASSERT_EQ(s.stored.size(), 1u);
    EXPECT_EQ(s.stored[0].num(), 57);
    EXPECT_FALSE(s.field->get()->hasFocus());
}

// While a number is being typed its buffer is just the digits so far: after "5" it is one
// character long with the cursor at 2. Shift+Left then has to mark {2, 1} within that short text,
// without the padding coming back and shifting the positions.
TEST(XbpGetKeys, ShiftMarkingHoldsInANumberTypedLeftAligned) {
    FieldScope s(Value(12), "9999");
    ASSERT_TRUE(s.focus());
    s.type("5");
    EXPECT_EQ(s.text(), "5");
    s.keys({KEY_SH_LEFT});
    EXPECT_EQ(s.marked(), (std::pair{2, 1}));
    s.type("7");  // replaces the marked digit
    EXPECT_EQ(s.text(), "7");
    EXPECT_EQ(s.field->value.num(), 7);
}

// A key the picture refuses while text is marked: the marked text stays, marked, and nothing counts as
// changed, in insert and in overstrike mode, for every kind of picture.
TEST(XbpGetKeys, AKeyThePictureRefusesLeavesTheMarkedTextAsItWas) {
    // A start value with its picture, the keys that mark part of it, and one key that the picture
    // does not accept at that place.
    struct Refused {
        const char* name;
        Value value;
        const char* picture;
        bool insert;
        std::vector<int> marking;  // after Home
        int key;
    };
    const Refused cases[] = {
        {"digits, two marked, a letter", Value("1234"), "9999", true, {KEY_SH_RIGHT, KEY_SH_RIGHT}, 'a'},
        {"digits, overstrike, a letter", Value("1234"), "9999", false, {KEY_SH_RIGHT, KEY_SH_RIGHT}, 'a'},
        {"letters, all marked, a digit", Value("abcd"), "AAAA", true, {KEY_SH_END}, '1'},
        {"letters and digits, a minus", Value("ab12"), "NNNN", true, {KEY_SH_END}, '-'},
        {"template with a literal, a letter", Value("12-34"), "99-99", true, {KEY_SH_END}, 'x'},
        {"number, all marked, a letter", Value(1234), "9999", true, {KEY_SH_END}, 'x'},
        {"number, overstrike, a letter", Value(1234), "9999", false, {KEY_SH_END}, 'x'},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScope s(c.value, c.picture, c.insert);
        ASSERT_TRUE(s.focus());
        s.keys({KEY_HOME});
        s.keys(c.marking);
        const std::string text = s.text();
        const auto marked = s.marked();
        // Guards the row itself: without a real marking the checks below would pass without
        // testing anything.
        ASSERT_NE(marked.first, marked.second);
        s.keys({c.key});
        EXPECT_EQ(s.text(), text);
        EXPECT_EQ(s.marked(), marked);
        EXPECT_FALSE(s.field->changed());
        // The next key the picture takes replaces the marked text.
        s.keys({c.value.isNumber() || std::string(c.picture)[0] == '9' ? int('7') : int('z')});
        // The key just sent is 7 for numbers and for pictures beginning with 9, otherwise z.
        // Neither occurs in the start texts, so a replaced marking must show as a different text.
        EXPECT_NE(s.text(), text);
    }
}

TEST(XbpGetKeys, PointAndCommaMoveToTheDecimalsOfANumber) {
    // Either separator ends the whole part, whichever one the display uses; the text shown has a
    // point in both runs.
    for (char sep : {'.', ','}) {
        FieldScope s(Value::number(3.5, 6, 2), "999.99");
        EXPECT_EQ(s.text(), "  3.50");
        ASSERT_TRUE(s.focus());
        s.type("12");
        s.type(std::string(1, sep));
        EXPECT_EQ(s.text(), " 12.00");
        // In " 12.00" the point is at 4, so {5, 6} is the first decimal. The 5 typed next
        // overwrites it and leaves the second decimal at 0.
        EXPECT_EQ(s.marked(), (std::pair{5, 6}));
        s.type("5");
        EXPECT_EQ(s.text(), " 12.50");
        EXPECT_DOUBLE_EQ(s.field->value.num(), 12.5);
        EXPECT_TRUE(s.stored.empty());
    }
}

// The field holds a single character, so the cursor stays on it after typing; {1, 2} means that a
// further letter would replace the N.
TEST(XbpGetKeys, LogicalFieldTakesOneLetterAndKeepsItsCursor) {
    FieldScope s(Value(true), "Y");
    EXPECT_EQ(s.text(), "Y");
    ASSERT_TRUE(s.focus());
    s.type("n");
    EXPECT_EQ(s.text(), "N");
    EXPECT_EQ(s.marked(), (std::pair{1, 2}));
    EXPECT_FALSE(s.field->value.log());
    ASSERT_TRUE(s.leave());
    ASSERT_EQ(s.stored.size(), 1u);
    EXPECT_FALSE(s.stored[0].log());
}

TEST(XbpGetKeys, ADateTypedWholeIsStoredOnLeaving) {
    FieldScope s(Value(makeDate(2024, 1, 15)), "");
    ASSERT_TRUE(s.focus());
    s.keys({KEY_HOME});
    // Four digits fill month and day, 03 and 02; the year is not typed and stays 2024.
    s.type("0302");
    EXPECT_EQ(s.field->value.date().jd, makeDate(2024, 3, 2).jd);
    ASSERT_TRUE(s.leave());
    ASSERT_EQ(s.stored.size(), 1u);
    EXPECT_EQ(s.stored[0].date().jd, makeDate(2024, 3, 2).jd);
}

TEST(XbpGetKeys, ClipboardCopyCutAndPaste) {
    XbpClipboard clip;
    ASSERT_TRUE(clip.open());
    // Ten digits, as long as the fields below, so that each paste has to cut something off.
    ASSERT_TRUE(clip.setBuffer(Value("0123456789")));
    clip.close();
    {  // paste over a three-character marking inserts three characters
        FieldScope s(Value("abcdef    "), "@!", true);
        ASSERT_TRUE(s.focus());
        s.keys({KEY_HOME, KEY_SH_RIGHT, KEY_SH_RIGHT, KEY_SH_RIGHT, KEY_SH_INS});
        EXPECT_EQ(s.text(), "012DEF    ");
        EXPECT_EQ(s.field->value.str(), "012DEF    ");
    }
    {  // at a plain cursor the whole text goes in as far as the buffer allows
        FieldScope s(Value("abcdef    "), "@!", true);
        ASSERT_TRUE(s.focus());
        s.keys({KEY_HOME, KEY_RIGHT, KEY_SH_INS});
        // From position 2 there is room for nine characters: the digits 0 to 8 go in, the 9 is
        // dropped and BCDEF is pushed out. The cursor ends at 11, one past the last place.
        EXPECT_EQ(s.text(), "A012345678");
        EXPECT_EQ(s.marked(), (std::pair{11, 11}));
    }
    {  // copy keeps the marking; cut takes the marked text away
        FieldScope s(Value("abcdef    "), "@!", true);
        ASSERT_TRUE(s.focus());
        s.keys({KEY_HOME, KEY_SH_RIGHT, KEY_SH_RIGHT, KEY_CTRL_INS});
        EXPECT_EQ(s.marked(), (std::pair{1, 3}));
        s.keys({KEY_END, KEY_SH_DEL});  // nothing marked: cut takes nothing
        EXPECT_EQ(s.text(), "ABCDEF    ");
        // Two Rights put the cursor at 3 and two Shift+Rights mark {3, 5}, so the cut takes CD.
        s.keys({KEY_HOME, KEY_RIGHT, KEY_RIGHT, KEY_SH_RIGHT, KEY_SH_RIGHT, KEY_SH_DEL});
        EXPECT_EQ(s.text(), "ABEF      ");
        s.keys({KEY_HOME, KEY_SH_INS});
        // The pasted CD shows that the cut replaced the AB copied earlier, and that the cut with
        // nothing marked put no text in its place that lasted.
        EXPECT_EQ(s.text(), "CDABEF    ");
        EXPECT_EQ(s.field->value.str(), "CDABEF    ");
    }
    {  // an empty clipboard: a 1000 Hz tone and nothing else
        ASSERT_TRUE(clip.open());
        ASSERT_TRUE(clip.clear());
        clip.close();
        FieldScope s(Value("abcdef    "), "@!", true);
        ASSERT_TRUE(s.focus());
        s.keys({KEY_HOME, KEY_SH_INS});
        EXPECT_EQ(s.text(), "ABCDEF    ");
        const auto tones = toneRecord();
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_EQ(tones[0].frequency, 1000);
    }
}

// Home and Right are still handled by the field and move the cursor to 3. Backspace, a character
// and Delete reach the controller in the order typed and leave both text and cursor alone.
TEST(XbpGetKeys, ANonEditableFieldMovesButHandsEditingKeysToItsController) {
    FieldScope s(Value("abcdef    "), "@!", true);
    ASSERT_TRUE(s.field->setEditable(false));
    ASSERT_TRUE(s.focus());
    s.keys({KEY_HOME, KEY_RIGHT, KEY_RIGHT, KEY_BS, 'x', KEY_DEL});
    EXPECT_EQ(s.text(), "ABCDEF    ");
    EXPECT_EQ(s.marked(), (std::pair{3, 3}));
    EXPECT_EQ(s.ctl->keys, (std::vector<int>{KEY_BS, 'x', KEY_DEL}));
}

TEST(XbpGetKeys, KeysNoRowNamesGoToTheControllerFirst) {
    FieldScope s(Value("abcdef    "), "@!", true);
    ASSERT_TRUE(s.focus());
    // The controller's answer decides what follows: a key it reports as consumed goes no further.
    // The flag has to be cleared again before leaving, because the field acts on Tab only when the
    // controller lets it through.
    s.ctl->consume = true;
    s.keys({KEY_TAB, KEY_ENTER, KEY_F1});
    EXPECT_EQ(s.ctl->keys, (std::vector<int>{KEY_TAB, KEY_ENTER, KEY_F1}));
    EXPECT_TRUE(s.field->hasInputFocus());  // consumed: the field's own Tab did not run
    s.ctl->consume = false;
    ASSERT_TRUE(s.leave());  // not consumed: the field's own Tab moves on
}

}  // namespace
}  // namespace zy::gettest
