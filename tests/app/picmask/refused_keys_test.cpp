// A key that a field's mask refuses changes nothing: the text, the cursor and the marked range stay as they
// were, whichever kind of mask the field has (the keyboard masks of plain entry fields, the picture templates
// of SLEPic), whether the field is full or has room, and whether text was marked when the key came.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/picmask/date_masks.h"
#include "app/picmask/formatted_masks.h"
#include "app/picmask/keyboard_masks.h"
#include "app/picmask/sle_pic.h"
#include "mask_field.h"
#include "pic_field.h"
#include "platform/gui/keys.h"

namespace zy {
namespace {

// One refused key: the mask (a keyboard mask or a SLEPic picture with its data type), the field's buffer
// length, its text, the marked range {anchor, cursor} when the key comes (equal ends: the cursor alone) and
// the key.
struct RefusedKey {
    const char* name;
    test::Mask mask;       // a keyboard mask of a plain entry field; empty for a picture field
    std::string picture;   // the SLEPic's picture
    std::string dataType;  // and what its text holds
    int bufferLength;
    std::string text;
    std::pair<int, int> marked;
    int key;
};

test::Mask Numeric(int nlen, int ndec) {
    return [=](int k, xpp::XbpSle& o) { SLENumeric(k, o, nlen, ndec); };
}

RefusedKey Plain(const char* name, test::Mask mask, int bufferLength, std::string text,
                 std::pair<int, int> marked, int key) {
    return {name, std::move(mask), "", "", bufferLength, std::move(text), marked, key};
}

RefusedKey Picture(const char* name, std::string picture, std::string type, std::string text,
                   std::pair<int, int> marked, int key) {
    return {name, {}, std::move(picture), std::move(type), 32, std::move(text), marked, key};
}

std::pair<int, int> At(int p) {
    return {p, p};
}

TEST(RefusedKeys, LeaveTheTextTheCursorAndTheMarkingOfEveryMaskKind) {
    test::PicDateFormat format("mm/dd/yyyy");
    const std::vector<RefusedKey> cases = {
        // Dates of plain entry fields: a full field refuses the key itself, the mask then has nothing to
        // take back.
        Plain("date, full, letter after the end", SLEDate, 10, "12/16/2026", At(11), 'x'),
        Plain("date, full, letter at the start", SLEDate, 10, "12/16/2026", At(1), 'x'),
        Plain("date, full, dash in the middle", SLEDate, 10, "12/16/2026", At(5), '-'),
        Plain("date, room, separator out of place", SLEDate, 10, "12/1", At(5), '/'),
        Plain("date, day marked, letter", SLEDate, 10, "12/16/2026", {4, 6}, 'x'),
        Plain("date, all marked, letter", SLEDate, 10, "12/16/2026", {1, 11}, 'q'),
        Plain("month and year, full, letter", SLEMonthYear, 5, "12/99", At(6), 'a'),
        Plain("month and year, second separator", SLEMonthYear, 10, "12/9", At(5), '/'),
        // Numbers.
        Plain("number, full, letter at the start", Numeric(10, 2), 10, "1234567.89", At(1), 'a'),
        Plain("number, full, letter at the end", Numeric(10, 2), 10, "1234567.89", At(11), 'a'),
        Plain("number, room, slash", Numeric(10, 2), 10, "12", At(3), '/'),
        Plain("number, minus after digits", Numeric(10, 2), 10, "12", At(3), '-'),
        Plain("number, marked digits, letter", Numeric(10, 2), 10, "1234", {2, 4}, 'z'),
        Plain("whole number, full, point at the start", SLEInteger, 4, "1234", At(1), '.'),
        Plain("whole number, room, point", SLEInteger, 10, "12", At(2), '.'),
        // Logicals: every key but the yes and no letters.
        Plain("logical, another letter", SLELogical, 32, "Y", At(2), 'x'),
        Plain("logical, cursor key", SLELogical, 32, "N", At(1), xpp::KEY_RIGHT),
        Plain("logical, marked, another letter", SLELogical, 32, "Y", {1, 2}, 'q'),
        // Texts laid out with literals.
        Plain("postal code, letter", SLEZip, 32, "123", At(2), 'a'),
        Plain("long postal code, dash out of place", SLEZipLong, 32, "1234", At(5), '-'),
        Plain("phone, full, letter", SLEPhone, 8, "555-1234", At(9), 'a'),
        Plain("phone, room, letter in the middle", SLEPhone, 32, "555-12", At(3), 'a'),
        Plain("time, colon out of place", SLETime, 32, "1", At(2), ':'),
        Plain("bracketed phone, closing bracket out of place", SLEPhonePerenth, 32, "(12", At(4), ')'),
        Plain("dashed phone, marked digits, letter", SLEPhoneDash, 32, "123-456", {5, 8}, 'x'),
        Plain("dashed number, full, letter", SLESSnumber, 10, "12-34-5678", At(11), 'y'),

        // Picture templates of SLEPic fields, also with text marked.
        Picture("picture date, letter at the end", "99/99/9999", "D", "12/16/2026", At(11), 'x'),
        Picture("picture date, letter at the start", "99/99/9999", "D", "12/16/2026", At(1), 'x'),
        Picture("picture date, all marked, letter", "99/99/9999", "D", "12/16/2026", {1, 11}, 'x'),
        Picture("picture date, day marked, letter", "99/99/9999", "D", "12/16/2026", {4, 6}, 'x'),
        Picture("9 refuses a letter", "9999", "C", "1234", At(2), 'a'),
        Picture("9 marked, letter", "9999", "C", "1234", {2, 4}, 'a'),
        Picture("number 9 refuses a letter", "9999", "N", "1234", At(3), 'a'),
        Picture("number, all marked, letter", "9999", "N", "1234", {1, 5}, 'a'),
        Picture("number, thousands place refuses a letter", "999,999", "N", "123,456", At(4), 'a'),
        Picture("number, point place refuses the thousands", "99.99", "N", "12.34", At(3), ','),
        Picture("# refuses a letter", "###", "C", "1 2", At(2), 'q'),
        Picture("A refuses a digit", "AAA", "C", "abc", At(2), '1'),
        Picture("A marked, digit", "AAA", "C", "abc", {1, 3}, '1'),
        Picture("N refuses a minus", "NNN", "C", "a1b", At(2), '-'),
        Picture("X full, key past the end", "XXX", "C", "abc", At(4), 'd'),
        Picture("! full, key past the end", "!!!", "C", "ABC", At(4), 'd'),
        Picture("template with literals, letter at a digit", "999-9999", "C", "555-1234", At(5), 'a'),
        Picture("template with literals, marked, letter", "999-9999", "C", "555-1234", {2, 7}, 'a'),
        Picture("@R template, letter", "@R (999)", "C", "(123)", At(3), 'a'),
        Picture("@! with a template, digit at a letter", "@! AAA", "C", "ABC", At(2), '7'),
    };
    for (const RefusedKey& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mask) {
            test::MaskField f(c.mask, c.bufferLength);
            f.start(c.text);
            f.field->setMarked(c.marked);
            const bool changedBefore = f.field->changed();
            f.keys({c.key});
            EXPECT_EQ(f.text(), c.text);
            EXPECT_EQ(f.field->queryMarked(), c.marked);
            EXPECT_EQ(f.field->changed(), changedBefore);
            EXPECT_EQ(test::MaskField::refusals(), 1) << "the refusal is heard";
        } else {
            test::PicField p(
                [&](SLEPic& s) {
                    s.setPicture(c.picture);
                    s.DataType = c.dataType;
                    if (c.dataType == "N") s.setData(xpp::Value(0.0));
                },
                c.bufferLength);
            p.start(c.text);
            p.field->setMarked(c.marked);
            p.keys({c.key});
            EXPECT_EQ(p.text(), c.text);
            EXPECT_EQ(p.marked(), c.marked);
            // A key typed after the refused one is handled as if the refused one had not come.
            EXPECT_EQ(p.field->FirstTime, true);
        }
    }
}

}  // namespace
}  // namespace zy
