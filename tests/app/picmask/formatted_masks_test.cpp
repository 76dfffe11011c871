/*
 * Types keys into masked entry fields and checks the text, cursor and number of refusal tones the
 * layout masks leave. Rows go through RunTypingCases, which builds a new dialog per row, so no row
 * depends on another. A row holds buffer length, start text, start cursor (0 means after the
 * text), keys, then expected text, cursor and tones. Cursors count from 1, so after the 13
 * characters of (123)456-7890 the cursor is 14.
 */
#include "app/picmask/formatted_masks.h"

#include <gtest/gtest.h>

#include "mask_field.h"
#include "platform/gui/keys.h"

namespace zy {
namespace {

using test::Keys;
using test::MaskField;
using test::RunTypingCases;
using xpp::test::GuiDriver;

// A literal is kept only at its own place: in (123)4- the dash comes seventh but belongs ninth, so
// it is removed with one tone. The last row needs buffer length 4, because only then does (123
// fill the field.
TEST(SLEPhonePerenth, DigitsFillTheLayoutAndLiteralsStayOnlyInPlace) {
    RunTypingCases(
        SLEPhonePerenth,
        {
            {"ten digits", 32, "", 0, Keys("1234567890"), "(123)456-7890", 14, 0},
            {"an opening bracket typed first stays", 32, "", 0, Keys("("), "(", 2, 0},
            {"the literals typed by hand", 32, "", 0, Keys("(123)456-7890"), "(123)456-7890", 14, 0},
            {"a closing bracket at the fourth place is removed", 32, "", 0, Keys("(12)"), "(12", 4, 1},
            {"a dash out of place is removed", 32, "", 0, Keys("(123)4-"), "(123)4", 7, 1},
            {"a full field: a bracket at the start replaces it", 4, "(123", 1, Keys("("), "(", 2, 0},
        });
}

TEST(FormattedMasks, EachLayout) {
    RunTypingCases(SLEPhoneDash,
                   {
                       {"dash: ten digits", 32, "", 0, Keys("1234567890"), "123-456-7890", 13, 0},
                       {"dash: a dash typed first is removed", 32, "", 0, Keys("-"), "", 1, 1},
                   });
    RunTypingCases(SLESSnumber,
                   {
                       {"dashed number: eight digits", 32, "", 0, Keys("12345678"), "12-34-5678", 11, 0},
                   });
    RunTypingCases(SLETime,
                   {
                       {"time: four digits", 32, "", 0, Keys("1230"), "12:30", 6, 0},
                       {"time: a colon as second character is removed", 32, "", 0, Keys("1:"), "1", 2, 1},
                   });
    RunTypingCases(SLEPhone, {
                                 {"phone: seven digits", 32, "", 0, Keys("5551234"), "555-1234", 9, 0},
                             });
    // This mask does not write the dash itself, so nine digits stay undivided; a typed dash is
    // kept as the sixth character.
    RunTypingCases(SLEZipLong, {
                                   {"long postal code: dash after five digits stays", 32, "", 0,
                                    Keys("12345-6789"), "12345-6789", 11, 0},
                                   {"long postal code: dash after four digits is removed", 32, "", 0,
                                    Keys("1234-"), "1234", 5, 1},
                                   {"long postal code: nine digits stay nine digits", 32, "", 0,
                                    Keys("123456789"), "123456789", 10, 0},
                               });
    RunTypingCases(
        SLEZip, {
                    {"postal code: a dash and a letter are removed", 32, "", 0, Keys("12-a3"), "123", 4, 2},
                    {"postal code: a full field is replaced by a digit at the start", 5, "12345", 1,
                     Keys("9"), "9", 2, 0},
                });
}

TEST(FormattedMasks, LettersAreRemovedAndEnterMovesOn) {
    const test::Mask masks[] = {SLEZip,          SLEZipLong,   SLEPhone,   SLETime,
                                SLEPhonePerenth, SLEPhoneDash, SLESSnumber};
    for (const test::Mask& mask : masks) {
        MaskField f(mask);
        // The 1 is taken and the x refused, hence one tone. Tones of the previous mask do not
        // count, since the MaskField constructor clears the record.
        f.type("1x");
        EXPECT_EQ(MaskField::refusals(), 1);
        f.keys({xpp::KEY_ENTER});
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f.after->hasInputFocus(); }));
    }
}

}  // namespace
}  // namespace zy
