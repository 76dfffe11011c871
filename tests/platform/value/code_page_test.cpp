// The code pages of a table's text against Unicode and against the program's text (Windows-1252).
#include "platform/value/code_page.h"

#include <gtest/gtest.h>

namespace {

using xpp::codePageBytes;
using xpp::codePageText;
using xpp::programText;
using xpp::tableText;

// "Müller ß é Ж" as the table of each code page stores it (a "?" where the code page lacks the letter,
// which the round trip then leaves out).
TEST(CodePageTest, EachCodePageHoldsItsOwnLettersAtTheBytesOtherProgramsWriteThem) {
    const struct {
        int cp;
        std::u32string text;
        std::string bytes;
    } cases[] = {
        {437, U"M\u00fcller \u00df \u00e9 \u2591", "M\x81ller \xe1 \x82 \xb0"},
        {850, U"S\u00f8ren \u00e9", "S\x9bren \x82"},
        {852, U"\u0141\u00f3d\u017a",
         "\x9d\xa2"
         "d\xab"},
        {866, U"\u0418\u0432\u0430\u043d", "\x88\xa2\xa0\xad"},
        {1250, U"\u0141\u00f3d\u017a \u0160",
         "\xa3\xf3"
         "d\x9f \x8a"},
        {1251, U"\u0418\u0432\u0430\u043d \u20ac", "\xc8\xe2\xe0\xed \x88"},
        {1252, U"M\u00fcller \u20ac", "M\xfcller \x80"},
        {xpp::kCodePageUtf8, U"M\u00fcller \u65e5", "M\xc3\xbcller \xe6\x97\xa5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        EXPECT_EQ(codePageText(c.cp, c.bytes), c.text);
        EXPECT_EQ(codePageBytes(c.cp, c.text), c.bytes);
        EXPECT_TRUE(xpp::convertsCodePage(c.cp));
    }
}

TEST(CodePageTest, ACharacterTheCodePageLacksIsNamedAndNothingIsConverted) {
    const struct {
        int cp;
        std::u32string text;
        std::string unheld;
    } cases[] = {
        {437, U"\u20ac uro \u00e9 \u20ac", "<U+20AC>"},
        {1251, U"M\u00fcller", "<U+00FC>"},
        {866, U"\u00e9\u00df", "<U+00E9><U+00DF>"},
        {xpp::kCodePageUtf8, U"\u65e5\u672c", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        EXPECT_EQ(xpp::unheldLetters(c.cp, c.text), c.unheld);
        EXPECT_EQ(codePageBytes(c.cp, c.text).has_value(), c.unheld.empty());
    }
}

TEST(CodePageTest, TheProgramsTextGoesToATableAndBackUnchangedWhereBothHoldIt) {
    // "café Müller" in the program's text (Windows-1252 bytes).
    const std::string typed = "caf\xe9 M\xfcller";
    const struct {
        int cp;
        std::string stored;
    } cases[] = {
        {437, "caf\x82 M\x81ller"},
        {850, "caf\x82 M\x81ller"},
        {1252, typed},
        {xpp::kCodePageUtf8, "caf\xc3\xa9 M\xc3\xbcller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        EXPECT_EQ(tableText(c.cp, typed), c.stored);
        bool whole = false;
        EXPECT_EQ(programText(c.cp, c.stored, &whole), typed);
        EXPECT_TRUE(whole);
    }
    std::string unheld;
    EXPECT_EQ(tableText(437, "\x80 5", &unheld), std::nullopt);  // the euro sign
    EXPECT_EQ(unheld, "<U+20AC>");
}

TEST(CodePageTest, TextTheProgramCannotShowBecomesQuestionMarksAndSaysSo) {
    bool whole = true;
    EXPECT_EQ(programText(1251, "\xc8\xe2\xe0\xed", &whole), "????");
    EXPECT_FALSE(whole);
    // A UTF-8 field cut inside a character by another program: the part left is one unknown character.
    EXPECT_EQ(programText(xpp::kCodePageUtf8, "M\xc3", &whole), "M?");
    EXPECT_FALSE(whole);
}

TEST(CodePageTest, ACodePageTheProgramDoesNotConvertIsTakenByteForByte) {
    // 932 (Japanese) is multi-byte: its bytes go through untouched, as the program's text.
    EXPECT_FALSE(xpp::convertsCodePage(932));
    EXPECT_EQ(programText(932, "\x82\xa0 a"), "\x82\xa0 a");
    EXPECT_EQ(tableText(932, "\xe9"), "\xe9");
}

TEST(CodePageTest, CodePagesAreNamedAsMessagesShowThem) {
    EXPECT_EQ(xpp::codePageName(437), "MS-DOS 437");
    EXPECT_EQ(xpp::codePageName(1251), "Windows-1251");
    EXPECT_EQ(xpp::codePageName(xpp::kCodePageUtf8), "UTF-8");
}

}  // namespace
