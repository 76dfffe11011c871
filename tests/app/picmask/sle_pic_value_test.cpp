/*
 * Checks how a picture string is split into its parts, how typed values become field text and come
 * back, and when the field counts as changed. No focus moves here: the field's own setData puts in
 * a typed value, while the base class's setData replaces the text alone, as editing would. The
 * value set first also fixes the type by which getData reads later text, so the number cases begin
 * with a number. Date formats are set before the pictures and values that depend on them.
 */
#include "app/picmask/sle_pic.h"

#include <gtest/gtest.h>

#include "pic_field.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"

namespace zy {
namespace {

using test::PicDateFormat;
using test::PicField;

TEST(SLEPicPicture, SetUpSplitsFunctionTemplateAndFillCharacter) {
    struct Case {
        const char* format;
        std::string picture, cFunc, cMask, cLMask, Picture;
        bool isAtR, IsatK;
        std::string DataType;
    };
    // "@D" alone derives its template from the date format, so yyyy/mm/dd gives 9999/99/99, and it
    // leaves cFunc empty. With a template of its own it stays a function and the type remains "C".
    // A leading 0 moves out of the template into cLMask, so "0999" leaves "999", whereas a leading
    // "*" is noted as the fill and also stays in the template.
    const Case cases[] = {
        {"dd/mm/yyyy", "@R 999-99-9999", "@R", "999-99-9999", "", "@R 999-99-9999", true, false, "C"},
        {"dd/mm/yyyy", "@D", "", "99/99/9999", "", "@D", false, false, "D"},
        {"yyyy/mm/dd", "@D", "", "9999/99/99", "", "@D", false, false, "D"},
        {"mm/dd/yy", "@D", "", "99/99/99", "", "@D", false, false, "D"},
        {"dd/mm/yyyy", "@D 99.99.9999", "@D", "99.99.9999", "", "@D 99.99.9999", false, false, "C"},
        {"dd/mm/yyyy", "@L 0999", "@L", "999", "0", "@L 0999", false, false, "C"},
        {"dd/mm/yyyy", "*99,999.99", "", "*99,999.99", "*", "*99,999.99", false, false, "C"},
        {"dd/mm/yyyy", "@!", "@!", "", "", "@!", false, false, "C"},
        {"dd/mm/yyyy", "@K 999", "", "999", "", "999", false, true, "C"},
        {"dd/mm/yyyy", "@K", "", "", "", "", false, true, "C"},
        {"dd/mm/yyyy", "@KR 999", "", "R 999", "", "R 999", false, true, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        PicDateFormat f(c.format);
        PicField p;
        // The picture is set after construction, so the defaults of a plain field are what each
        // case starts from.
        p.field->setPicture(c.picture);
        EXPECT_EQ(p.field->cFunc, c.cFunc);
        EXPECT_EQ(p.field->cMask, c.cMask);
        EXPECT_EQ(p.field->cLMask, c.cLMask);
        EXPECT_EQ(p.field->Picture(), c.Picture);
        EXPECT_EQ(p.field->isAtR, c.isAtR);
        EXPECT_EQ(p.field->IsatK, c.IsatK);
        EXPECT_EQ(p.field->DataType, c.DataType);
    }
}

TEST(SLEPicPicture, ALaterPictureKeepsTheFillCharacterAndTheDateType) {
    PicField p;
    p.field->setPicture("@L *999");
    // A picture without a fill character does not reset the earlier one, and the "X" further down
    // does not turn the date type back. Code that reuses a field for another picture inherits
    // both.
    p.field->setPicture("999");
    EXPECT_EQ(p.field->cLMask, "*");
    p.field->setPicture("@D");
    p.field->setPicture("X");
    EXPECT_EQ(p.field->DataType, "D");
}

TEST(SLEPicValue, ValuesGoInFormattedAndComeBackTyped) {
    PicDateFormat f("mm/dd/yyyy");
    {
        PicField p([](SLEPic& s) { s.setPicture("99,999.99"); }, 9);
        p.field->setData(xpp::Value(1234.5));
        // 1,234.50 takes eight characters and the template has nine, so one blank leads. The
        // formatted text also becomes the reference for changed().
        EXPECT_EQ(p.text(), " 1,234.50");
        EXPECT_EQ(p.field->orgValue, " 1,234.50");
        const xpp::Value v = p.field->getData();
        ASSERT_TRUE(v.isNumber());
        EXPECT_DOUBLE_EQ(v.num(), 1234.5);
    }
    {
        // No picture: a date is shown by the date format and the picture becomes "@D" (the template stays).
        PicField p;
        p.field->setData(xpp::Value(xpp::ctod("12/31/2003")));
        EXPECT_EQ(p.text(), "12/31/2003");
        EXPECT_EQ(p.field->Picture(), "@D");
        EXPECT_EQ(p.field->cMask, "");
        EXPECT_EQ(p.field->DataType, "D");
        EXPECT_EQ(xpp::dtoc(p.field->getData().date()), "12/31/2003");
    }
    {
        PicField p([](SLEPic& s) { s.setPicture("Y"); }, 1);
        p.field->setData(xpp::Value(true));
        EXPECT_EQ(p.text(), "Y");
        EXPECT_EQ(p.field->DataType, "L");
        // Only the locale's true text reads as true.
        EXPECT_FALSE(p.field->getData().log());
        p.field->xpp::XbpSle::setData("T");
        EXPECT_TRUE(p.field->getData().log());
    }
    {
        // A logical with no picture shows the locale's texts; a longer field never reads true.
        PicField p({}, 3);
        p.field->setData(xpp::Value(true));
        EXPECT_EQ(p.text(), "T");
        EXPECT_FALSE(p.field->getData().log());
    }
}

TEST(SLEPicValue, NumbersAreReadWithoutFillSeparatorsCurrencyAndParentheses) {
    struct Case {
        const char* picture;
        const char* text;
        double value;
    };
    // Separators, fill characters, currency signs and parentheses are dropped before the number is
    // read: "$1,234.00" gives 1234. With "@R" the template's literals go too, so "1x23" under
    // "9x99" gives 123.
    const Case cases[] = {
        {"*99,999.99", "**12.50", 12.5},
        {"99,999.99", "12,345.67", 12345.67},
        {"$99,999.99", "$1,234.00", 1234.0},
        {"99999.99", "(12.50)", 12.5},
        {"@R 999 999", "123 456", 123456.0},
        {"@R 99-999", "12-345", 12.0},  // "-" stays, so the number ends there
        {"@R 9x99", "1x23", 123.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " / " + c.text);
        // Ten characters hold the longest pictures here, such as "*99,999.99".
        PicField p([&](SLEPic& s) { s.setPicture(c.picture); }, 10);
        // Makes the field numeric before the raw text goes in. No case expects 0.5, so a stale
        // value cannot pass for a parsed one.
        p.field->setData(xpp::Value(0.5));
        p.field->xpp::XbpSle::setData(c.text);
        const xpp::Value v = p.field->getData();
        ASSERT_TRUE(v.isNumber());
        EXPECT_DOUBLE_EQ(v.num(), c.value);
    }
}

TEST(SLEPicValue, AnAtRTextLosesItsLiteralsButKeepsItsData) {
    {
        PicField p([](SLEPic& s) { s.setPicture("@R (999) 999-9999"); }, 14);
        p.field->setData(xpp::Value("5551234567"));
        EXPECT_EQ(p.text(), "(555) 123-4567");
        EXPECT_EQ(p.field->getData().str(), "5551234567");
        // The literals are taken out by position, 1, 5, 6 and 10, even where the padded text has
        // only a blank. Fourteen characters less four leave ten: 5551 and six blanks.
        p.field->xpp::XbpSle::setData("(555) 1");
        EXPECT_EQ(p.field->getData().str(), "5551      ");  // padded to 14, four literals out
    }
    {
        // "!" and "Y" positions hold data.
        PicField p([](SLEPic& s) { s.setPicture("@R !!-Y"); }, 4);
        p.field->setData(xpp::Value("abY"));
        // "!" turns the letters to upper case, and only the "-" is a literal, so three characters
        // come back.
        EXPECT_EQ(p.text(), "AB-Y");
        EXPECT_EQ(p.field->getData().str(), "ABY");
    }
}

TEST(SLEPicValue, ATextComesBackPaddedToTheTemplateAndThroughTheDataLink) {
    xpp::Value written;
    PicField p([&](SLEPic& s) {
        s.setPicture("XXXXXX");
        // The link works both ways: setData() calls it without arguments to fetch the value, and
        // getData() calls it with the value to store.
        s.dataLink = xpp::makeBlock([&](std::span<const xpp::Value> a) {
            if (a.empty()) return xpp::Value("ab");
            written = a[0];
            return a[0];
        });
    });
    p.field->setData();
    EXPECT_EQ(p.text(), "ab");
    EXPECT_EQ(p.field->bufferLength, 32);
    p.field->xpp::XbpSle::setData("abc");
    // The padding goes to the buffer length of 32, not to the six template positions: three
    // letters and 29 blanks.
    EXPECT_EQ(p.field->getData().str(), std::string("abc") + std::string(29, ' '));
    EXPECT_EQ(written.str(), std::string("abc") + std::string(29, ' '));
}

TEST(SLEPicValue, SetDataRaisesTheBufferLengthToTheTemplateAndNeverLowersIt) {
    PicField p([](SLEPic& s) { s.setPicture("XXXXXXXX"); }, 4);
    p.field->setData(xpp::Value("abcdefgh"));
    // Without raising the length from 4 to 8, the field would have no room for the whole text. The
    // shorter template set below leaves it at 8.
    EXPECT_EQ(p.field->bufferLength, 8);
    EXPECT_EQ(p.text(), "abcdefgh");
    p.field->setPicture("XX");
    p.field->setData(xpp::Value("ab"));
    EXPECT_EQ(p.field->bufferLength, 8);
}

TEST(SLEPicChange, ChangedComparesNonExactlyWithTheReferenceText) {
    PicField p;
    p.field->setData(xpp::Value("abcdef"));
    struct Case {
        const char* text;
        bool changed;
    };
    // The comparison ends with the current text, so any leading part of the reference counts as
    // unchanged, even an empty text. "abcdefg" is longer than the reference and "xbcdef" differs
    // at once, so both count as changed.
    for (const Case& c : {Case{"abcdef", false}, Case{"", false}, Case{"abc", false}, Case{"abcdefg", true},
                          Case{"xbcdef", true}}) {
        SCOPED_TRACE(c.text);
        p.field->xpp::XbpSle::setData(c.text);
        EXPECT_EQ(p.field->changed(), c.changed);
    }
    p.field->xpp::XbpSle::setData("xyz");
    // Both calls return the reference as it was before the call. True leaves it at "abcdef"; false
    // makes the current text "xyz" the new one, after which the field counts as unchanged.
    EXPECT_EQ(p.field->setChanged(true), "abcdef");
    EXPECT_EQ(p.field->orgValue, "abcdef");
    EXPECT_EQ(p.field->setChanged(false), "abcdef");
    EXPECT_EQ(p.field->orgValue, "xyz");
    EXPECT_FALSE(p.field->changed());
}

TEST(SLEPicChange, CountChrComparesNonExactly) {
    EXPECT_EQ(CountChr("1,234,567", ","), 2);
    // Each character is compared with the search text: an empty one matches all three, while "ab"
    // is longer than a single character and matches none.
    EXPECT_EQ(CountChr("abc", ""), 3);
    EXPECT_EQ(CountChr("abc", "ab"), 0);
}

}  // namespace
}  // namespace zy
