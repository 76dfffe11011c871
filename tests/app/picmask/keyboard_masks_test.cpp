/*
 * Drives the number, logical, plain text and focus-moving masks with real key presses and checks
 * what stays in the field. Typing rules are given as rows to RunTypingCases, while focus movement
 * and the changed flag are checked on a MaskField directly. Many rows depend on whether the start
 * text fills the buffer length, because a key at the start of a full field can replace the whole
 * text instead of being inserted.
 */
#include "app/picmask/keyboard_masks.h"

#include <gtest/gtest.h>

#include "mask_field.h"
#include "platform/gui/keys.h"

namespace zy {
namespace {

using test::Keys;
using test::MaskField;
using test::RunTypingCases;
using test::TypingCase;
using xpp::test::GuiDriver;

// Binds length and decimals so that the four-argument SLENumeric fits the two-argument Mask. The
// capture is by copy, since the returned function outlives this call.
test::Mask Numeric(int nlen, int ndec) {
    return [=](int k, xpp::XbpSle& o) { SLENumeric(k, o, nlen, ndec); };
}

// With length 10 and 2 decimals, 10 - 2 - 1 = 7 places lie before the point, so typing 12345678
// gives 1234567.8 and the cursor ends at 10. A minus uses one of the seven: -1234567 becomes
// -123456.7. For the deleted point, Backspace at cursor 9 leaves 12345678 with the cursor at 8,
// and putting the point back moves the cursor to 9 again.
TEST(SLENumeric, TypingIntoANumberField) {
    RunTypingCases(
        Numeric(10, 2),
        {
            {"a digit into an empty field", 10, "", 0, Keys("5"), "5", 2, 0},
            {"the point is inserted before the eighth character", 10, "", 0, Keys("12345678"), "1234567.8",
             10, 0},
            {"a typed point is kept and none inserted", 10, "", 0, Keys("1234567.89"), "1234567.89", 11, 0},
            {"a minus sign counts among the places", 10, "", 0, Keys("-1234567"), "-123456.7", 10, 0},
            {"a full field: a digit at the start replaces it", 10, "1234567.89", 1, Keys("7"), "7", 2, 0},
            {"a full field: a point at the start replaces it", 10, "1234567.89", 1, Keys("."), ".", 2, 0},
            {"a full field: a minus at the start replaces it", 10, "1234567.89", 1, Keys("-"), "-", 2, 0},
            {"a full field: a letter at the start changes nothing", 10, "1234567.89", 1, Keys("a"),
             "1234567.89", 1, 1},
            {"a minus after digits is removed", 10, "12", 0, Keys("-"), "12", 3, 1},
            {"a minus at the start stays", 10, "12", 1, Keys("-"), "-12", 2, 0},
            {"a second minus right after the first is removed", 10, "", 0, Keys("--"), "-", 2, 1},
            {"a minus in the last free place stays", 3, "12", 0, Keys("-"), "12-", 4, 0},
            {"a slash is removed", 10, "1", 0, Keys("/"), "1", 2, 1},
            {"plus, comma, blank and letters are removed", 10, "1", 0, Keys("+, x"), "1", 2, 4},
            {"a deleted point is put back", 10, "1234567.8", 9, {xpp::KEY_BS}, "1234567.8", 9, 0},
            {"backspace and delete edit as usual",
             10,
             "123",
             0,
             {xpp::KEY_BS, xpp::KEY_HOME, xpp::KEY_DEL},
             "2",
             1,
             0},
        });
}

// Zero decimals stops only the automatic point; one typed by hand is still kept, unlike in
// SLEInteger.
TEST(SLENumeric, WithoutDecimalsNoPointIsEverInserted) {
    RunTypingCases(Numeric(5, 0), {
                                      {"five digits", 5, "", 0, Keys("12345"), "12345", 6, 0},
                                      {"a typed point stays", 5, "", 0, Keys("1.5"), "1.5", 4, 0},
                                  });
}

// At the start of a full field a digit replaces the text, but a point is refused with one tone and
// leaves text and cursor alone. SLENumeric lets the point replace the text in the same situation.
TEST(SLEInteger, DigitsAndALeadingMinusOnly) {
    RunTypingCases(
        SLEInteger,
        {
            {"digits", 10, "", 0, Keys("123456789"), "123456789", 10, 0},
            {"a point is removed", 10, "12", 0, Keys("."), "12", 3, 1},
            {"a leading minus stays", 10, "", 0, Keys("-5"), "-5", 3, 0},
            {"a minus after a digit is removed", 10, "12", 0, Keys("-"), "12", 3, 1},
            {"a full field: a digit at the start replaces it", 4, "1234", 1, Keys("9"), "9", 2, 0},
            {"a full field: a point at the start is refused", 4, "1234", 1, Keys("."), "1234", 1, 1},
        });
}

// The field holds one upper-case letter even though the buffer has room for 32, so n typed after Y
// gives N and not YN. A cursor key counts as a refused key and sounds, while Tab passes silently.
TEST(SLELogical, YesAndNoLettersAnywhereAndNothingElse) {
    RunTypingCases(
        SLELogical,
        {
            {"y gives Y", 32, "", 0, Keys("y"), "Y", 2, 0},
            {"n replaces Y", 32, "Y", 0, Keys("n"), "N", 2, 0},
            {"Y at the start of N", 32, "N", 1, Keys("Y"), "Y", 2, 0},
            {"another letter is removed", 32, "Y", 0, Keys("x"), "Y", 2, 1},
            {"a cursor key is refused and leaves the letter", 32, "N", 1, {xpp::KEY_RIGHT}, "N", 1, 1},
            {"backspace on an empty field only sounds", 32, "", 0, {xpp::KEY_BS}, "", 1, 1},
            {"tab is left alone", 32, "Y", 0, {xpp::KEY_TAB}, "Y", 2, 0},
        });
}

// Whether the key replaces or inserts depends on the room left: z at the start of abc gives z with
// buffer length 3, but zabc with length 10.
TEST(SLEatK, TheFirstKeyReplacesAFullText) {
    RunTypingCases(
        SLEatK,
        {
            {"typing into an empty field", 10, "", 0, Keys("abc"), "abc", 4, 0},
            {"a full field: a key at the start replaces the text", 3, "abc", 1, Keys("z"), "z", 2, 0},
            {"a full field: key 255 replaces nothing", 3, "abc", 1, {255}, "abc", 1, 0},
            {"a field with room: a key at the start is inserted", 10, "abc", 1, Keys("z"), "zabc", 2, 0},
            {"nothing is refused", 10, "", 0, Keys("a-1/"), "a-1/", 5, 0},
        });
}

TEST(KeyboardMasks, EnterDownAndUpMoveTheFocusLikeTabAndShiftTab) {
    const test::Mask masks[] = {Numeric(10, 2), SLEInteger, SLELogical, SLEatK,
                                [](int k, xpp::XbpSle& o) { SLEMove(k, o); }};
    for (const test::Mask& mask : masks) {
        MaskField f(mask);
        // The text is set directly and not typed, so even SLELogical, which takes no digits,
        // starts with 1.
        f.start("1");
        f.keys({xpp::KEY_ENTER});
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f.after->hasInputFocus(); }));
        // Keys go to the control that has the focus, so the focus must come back to the masked
        // field before the next key is pressed.
        EXPECT_TRUE(GuiDriver::focus(*f.field));
        f.keys({xpp::KEY_DOWN});
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f.after->hasInputFocus(); }));
        EXPECT_TRUE(GuiDriver::focus(*f.field));
        f.keys({xpp::KEY_UP});
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f.before->hasInputFocus(); }));
        EXPECT_EQ(f.text(), "1");
        // Covers all three keys, because the tone record was last cleared in start.
        EXPECT_EQ(MaskField::refusals(), 0);
    }
}

TEST(KeyboardMasks, AReplacedTextCountsAsChangedByTheUser) {
    // Buffer length 3 makes abc fill the field, so the z takes the replacing path.
    MaskField f(SLEatK, 3);
    f.start("abc", 1);
    // Text set by the program must not count as a user change, or the check after the key would
    // prove nothing.
    EXPECT_FALSE(f.field->changed());
    f.type("z");
    EXPECT_EQ(f.text(), "z");
    EXPECT_TRUE(f.field->changed());
}

}  // namespace
}  // namespace zy
