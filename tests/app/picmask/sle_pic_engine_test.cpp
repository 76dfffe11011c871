/*
 * Checks how SLEPic edits its text under a picture: which keys a template takes, which literals it
 * writes itself, and how deleting, decimal points and marked ranges behave. Most tests hand rows
 * to RunKeyCases, which builds a new PicField, sets picture and data type, places the start text
 * and presses the keys. The last two tests work on a PicField directly, since they need a marked
 * range or a check after each key. Refused keys stay silent here, unlike in the keyboard masks of
 * plain entry fields.
 */
#include <gtest/gtest.h>

#include "app/picmask/sle_pic.h"
#include "pic_field.h"
#include "platform/gui/keys.h"

namespace zy {
namespace {

using test::Codes;
using test::PicDateFormat;
using test::PicField;

// One typing case: a field with `picture` holding `type`, whose text is `start` with the cursor at `cursor`
// (0: after the text); the keys are pressed; then text and cursor are as given, and no tone sounded.
struct KeyCase {
    const char* name;
    std::string picture;
    std::string type;
    std::string start;
    int cursor;
    std::vector<int> keys;
    std::string text;
    int endCursor;
    // When true, Delete and Backspace leave a blank in place of the character, so the rest keeps
    // its position; when false, the rest moves left.
    bool holdformat = true;
    int bufferLength = 32;
};

// Picture, type and Holdformat are set while the focus is still on the field before, so they are
// in place when start enters the SLEPic and puts the raw text in it.
void RunKeyCases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PicField p(
            [&](SLEPic& s) {
                s.setPicture(c.picture);
                s.DataType = c.type;
                s.Holdformat = c.holdformat;
                if (c.type == "N") s.setData(xpp::Value(0.0));  // a number field reads its text as a number
            },
            c.bufferLength);
        p.start(c.start, c.cursor);
        p.keys(c.keys);
        EXPECT_EQ(p.text(), c.text);
        // Comparing both ends also proves that no text is left marked.
        EXPECT_EQ(p.marked(), std::make_pair(c.endCursor, c.endCursor));
        // Counts tones of any frequency, where MaskField::refusals counts only those of 400; start
        // has cleared the record.
        EXPECT_EQ(PicField::tones(), 0u);
    }
}

// A digit typed on a literal's place first writes the literal: 5551 under 999-9999 gives 555-1
// with the cursor at 6. A literal typed by hand is not doubled, so 12 followed by -3 gives 12-3.
// In the logical rows t gives T and the other keys give F, which for picture Y includes y.
TEST(SLEPicEngine, TemplatesAcceptTheirKeysAndDropTheRestSilently) {
    RunKeyCases({
        {"literal written by the engine", "999-9999", "C", "", 1, Codes("5551"), "555-1", 6},
        {"AAA letters", "AAA", "C", "", 1, Codes("zZ"), "zZ", 3},
        {"AAA refuses a digit", "AAA", "C", "zZ", 0, Codes("1"), "zZ", 3},
        {"NNN digit and letter", "NNN", "C", "", 1, Codes("9a"), "9a", 3},
        {"NNN refuses the minus", "NNN", "C", "9a", 0, Codes("-"), "9a", 3},
        {"!!! upper-cases letters", "!!!", "C", "", 1, Codes("z1"), "Z1", 3},
        {"L true", "L", "L", "", 1, Codes("t"), "T", 2},
        {"L false", "L", "L", "", 1, Codes("f"), "F", 2},
        {"L anything else is the no letter", "L", "L", "", 1, Codes("x"), "F", 2},
        {"Y yes letter", "Y", "L", "", 1, Codes("t"), "T", 2},
        {"Y anything else", "Y", "L", "", 1, Codes("y"), "F", 2},
        {"9 refuses a letter", "99", "C", "1", 0, Codes("x"), "1", 2},
        {"# takes signs and the blank", "###", "C", "", 1, Codes("+ /"), "+ /", 4},
        {"number: slash and plus refused, minus written", "9999", "N", "", 1, Codes("/+-1"), "-1", 3},
        {"a key past the template is refused", "99", "C", "12", 0, Codes("3"), "12", 3},
        {"a literal typed as itself", "99-99", "C", "12", 0, Codes("-3"), "12-3", 5},
        {"point template writes the decimal point and goes on", "99.99", "C", "12", 0, Codes("5"), "12.5", 5},
        {"first key replaces the whole text", "XXXXX", "C", "hello", 1, Codes("Jo"), "Jo", 3},
        {"@! with no template: the platform inserts, then upper case", "@!", "C", "ab", 0, Codes("c"), "ABC",
         4},
        {"@! with a template", "@! XXX", "C", "", 1, Codes("ab"), "AB", 3},
    });
}

TEST(SLEPicEngine, DateSeparatorsComeFromTheLocale) {
    // Must exist before the fields are built and live until the rows are done; its destructor
    // resets the settings for later tests. Without the century the year has two digits, so the
    // full date is 8 characters long and the cursor ends at 9.
    PicDateFormat f("dd.mm.yy", false);
    RunKeyCases({
        {"digits step over the separators", "@D", "D", "", 1, Codes("311299"), "31.12.99", 9},
        {"a letter at a digit position is refused", "@D", "D", "3", 0, Codes("x"), "3", 2},
        {"any key on a separator position writes the separator", "@D", "D", "31", 0, Codes("x"), "31.", 4},
        {"a digit on a separator position", "@D", "D", "31", 0, Codes("1"), "31.1", 5},
    });
}

// Numbers stay right-aligned: removing the 2 from 123.45 leaves 13.45 with one more blank in
// front. With thousands, 1,234.00 losing its 2 also loses the separator, so two blanks fill the
// front. Backspace just after the separator passes over it and removes the 1. Text pictures do not
// realign; there Holdformat decides between blanking and removing.
TEST(SLEPicEngine, DeleteAndBackspace) {
    const int del = xpp::KEY_DEL, bs = xpp::KEY_BS;
    RunKeyCases({
        {"number: Delete closes the gap right-aligned", "9999.99", "N", " 123.45", 3, {del}, "  13.45", 4},
        {"number: Delete on the point keeps the number", "9999.99", "N", " 123.45", 5, {del}, " 123.45", 6},
        {"number: Backspace right-aligned", "9999.99", "N", " 123.45", 4, {bs}, "  13.45", 4},
        {"number with thousands: Backspace", "9,999.99", "N", "1,234.00", 4, {bs}, "  134.00", 4},
        {"number with thousands: Backspace after the separator",
         "9,999.99",
         "N",
         "1,234.00",
         3,
         {bs},
         "  234.00",
         2},
        {"Delete on a literal moves right", "99-99", "C", "12-34", 3, {del}, "12-34", 4},
        {"Backspace after a literal moves left", "99-99", "C", "12-34", 4, {bs}, "12-34", 3},
        {"Holdformat: Delete blanks", "99-99", "C", "12-34", 1, {del}, " 2-34", 2},
        {"no Holdformat: Delete removes", "99-99", "C", "12-34", 1, {del}, "2-34", 1, false},
        {"Holdformat: Backspace blanks", "XXXX", "C", "abcd", 3, {bs}, "a cd", 2},
        {"no Holdformat: Backspace removes", "XXXX", "C", "abcd", 3, {bs}, "acd", 2, false},
        {"Backspace at the start goes to the field's editing", "XXXX", "C", "abcd", 1, {bs}, "abcd", 1},
    });
}

// A typed point moves the integer part up against its decimal place: under 9,999.99 five places
// lie before the point, so 1 becomes four blanks, 1 and the point, with the cursor at 7. Without a
// decimal place to the right of the cursor the point is refused and nothing moves.
TEST(SLEPicEngine, DecimalPointAndThousands) {
    RunKeyCases({
        {"point on a separator position lays out the integer part", "9,999.99", "N", "1", 2, Codes("."),
         "    1.", 7},
        {"point at a digit position", "9999.99", "N", "12", 0, Codes("."), "  12.", 6},
        {"a second point is refused", "999.99", "N", "12.5", 2, Codes("."), "12.5", 2},
        {"no decimal place right of the cursor", "9999", "N", "12", 0, Codes("."), "12", 3},
        {"thousands written while typing", "9,999.99", "N", "", 1, Codes("1234.5"), "1,234.5", 8},
    });
}

// The end of a range is exclusive: {2, 4} blanks b and c, then z lands at 2 and one blank remains
// before def. A range at the end of the text leaves no trailing blanks, hence abcz. The reversed
// {4, 2} must give the same result as {2, 4}.
TEST(SLEPicEngine, AMarkedRangeIsBlankedAndTheKeyLandsAtItsStart) {
    for (const auto& [from, to, text, cursor] :
         {std::tuple{2, 4, "az def", 3}, std::tuple{4, 7, "abcz", 5}, std::tuple{4, 2, "az def", 3}}) {
        SCOPED_TRACE(text);
        PicField p([](SLEPic& s) { s.setPicture("XXXXXX"); });
        p.start("abcdef", 2);
        // Makes z count as a later key, so that only the marking decides what is replaced, not the
        // rule that the first key replaces the whole text.
        p.field->FirstTime = false;
        p.field->setMarked({from, to});
        p.type("z");
        EXPECT_EQ(p.text(), text);
        EXPECT_EQ(p.marked(), std::make_pair(cursor, cursor));
    }
}

TEST(SLEPicEngine, TextAndCursorAfterEachKeyOfAPhoneNumber) {
    // Buffer length 14 is exactly the length of the laid-out number, (999) 999-9999.
    PicField p([](SLEPic& s) { s.setPicture("@R (999) 999-9999"); }, 14);
    p.start("", 1);
    const struct {
        int key;
        const char* text;
        int cursor;
    } steps[] = {{'5', "(5", 3},      {'5', "(55", 4},     {'5', "(555", 5},
                 {'1', "(555) 1", 8}, {'x', "(555) 1", 8}, {xpp::KEY_BS, "(555)  ", 7}};
    // The steps build on one another in a single field. The first 5 brings the opening bracket
    // with it, and the 1 brings the closing bracket and the blank, so the cursor jumps from 5 to
    // 8. The refused x changes nothing, and Backspace blanks the 1, keeping the text at 7
    // characters.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        p.keys({s.key});
        EXPECT_EQ(p.text(), s.text);
        EXPECT_EQ(p.marked(), std::make_pair(s.cursor, s.cursor));
    }
    EXPECT_EQ(PicField::tones(), 0u);
}

}  // namespace
}  // namespace zy
