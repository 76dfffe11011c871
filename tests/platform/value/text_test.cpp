/*
 * Checks the text functions: case conversion, trimming, substrings, searching, padding, replacing,
 * character classes, descending keys and the splitting of memo text into lines. The functions take
 * their input as arguments and no settings are stored, so plain tests without a fixture are
 * enough. Positions count from 1 and 0 means not found. For memo text, mlCount gives the number of
 * lines and memoLine fetches one of them, and the two must split the text in the same way.
 */
#include "platform/value/text.h"

#include <gtest/gtest.h>

using namespace xpp;

// Upper and lower case are not a fixed distance apart in this code page: E9 goes to C9, but 9A
// goes to 8A and FF to 9F. Sharp s and the micro sign have no capital in it and stay as they are.
// lower is fed the upper case column, so each row is a way there and back.
TEST(Text, UpperAndLowerCoverAsciiAndWindows1252Letters) {
    struct Case {
        const char* mixed;
        const char* up;
        const char* low;
    } cases[] = {
        {"abc XyZ 123!", "ABC XYZ 123!", "abc xyz 123!"},
        {"\xE9t\xE9", "\xC9T\xC9", "\xE9t\xE9"},                       // e acute
        {"\xFC\xDC", "\xDC\xDC", "\xFC\xFC"},                          // u diaeresis
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},  // s/z caron, oe, y diaeresis
        {"\xDF\xD7\xF7\xB5", "\xDF\xD7\xF7\xB5", "\xDF\xD7\xF7\xB5"},  // sharp s, times, divide, micro
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upper(c.mixed), c.up) << c.mixed;
        EXPECT_EQ(lower(c.up), c.low) << c.mixed;
    }
}

TEST(Text, UpperOfEveryByteAtEveryPlaceOfALongerTextIsTheOneByteUpper) {
    // Texts of every length up to 40, each byte of them every byte value in turn, among ASCII letters, the
    // characters next to them ('`', '{', '@', '[') and letters beyond ASCII.
    std::string one[256];
    // The results for single bytes are the reference: a byte must convert the same way whatever
    // its neighbours, its position or the text's length.
    for (int c = 0; c < 256; ++c) one[c] = upper(std::string(1, char(c)));
    // The literal is split because a hex escape takes in all hex digits that follow, so an "A"
    // right after \x9A would become part of the escape.
    const std::string around =
        "a`{z@[Zb\xE0m\x9A"
        "A";
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, ' ');
            // The 12 characters are taken in steps of 7, which shares no factor with 12, so 12
            // places in a row show each of them once. Adding the length shifts the pattern from
            // one length to the next.
            for (std::size_t i = 0; i < length; ++i) text[i] = around[(i * 7 + length) % around.size()];
            for (int c = 0; c < 256; ++c) {
                text[at] = char(c);
                std::string expected;
                // The cast is needed where char is signed: bytes from 128 up would otherwise be
                // negative indexes.
                for (char ch : text) expected += one[static_cast<unsigned char>(ch)];
                ASSERT_EQ(upper(text), expected) << "length " << length << ", byte " << c << " at " << at;
                std::string inPlace = text;
                upperInPlace(inPlace);
                ASSERT_EQ(inPlace, expected) << "length " << length << ", byte " << c << " at " << at;
            }
        }
    }
}

// The two ends differ: rtrim takes off blanks only, while ltrim also takes tabs and line breaks.
TEST(Text, Trims) {
    EXPECT_EQ(rtrim("  a b  "), "  a b");
    EXPECT_EQ(rtrim("a\t"), "a\t");  // only blanks at the end
    EXPECT_EQ(ltrim(" \t\r\n a "), "a ");
    EXPECT_EQ(alltrim("\t a b  "), "a b");
    EXPECT_EQ(alltrim("   "), "");
}

// In substr a count of -1 means up to the end, start 0 acts as 1, and a negative start counts from
// the end: -2 in "abcdef" starts at "e". A start before the text is moved to its first character,
// so -10 with count 2 gives "ab".
TEST(Text, SubstringsAndPositions) {
    struct Case {
        long start, count;
        const char* expected;
    } subs[] = {
        {1, 3, "abc"}, {2, -1, "bcdef"}, {0, 2, "ab"}, {-2, -1, "ef"}, {-3, 2, "de"},
        {6, 5, "f"},   {7, 1, ""},       {3, 0, ""},   {-10, 2, "ab"},
    };
    for (const auto& c : subs)
        EXPECT_EQ(substr("abcdef", c.start, c.count), c.expected) << c.start << "," << c.count;
    EXPECT_EQ(left("abcdef", 2), "ab");
    EXPECT_EQ(left("ab", 5), "ab");
    EXPECT_EQ(left("ab", -1), "");
    EXPECT_EQ(right("abcdef", 4), "cdef");
    EXPECT_EQ(right("ab", 5), "ab");
    EXPECT_EQ(right("ab", 0), "");

    EXPECT_EQ(at("\\", "c:\\a\\b.dbf"), 3u);
    EXPECT_EQ(rat("\\", "c:\\a\\b.dbf"), 5u);
    EXPECT_EQ(at("CDX", "DBFCDX"), 4u);
    EXPECT_EQ(at("x", "abc"), 0u);
    // Empty search text is never found, neither by at and rat nor by contains.
    EXPECT_EQ(at("", "abc"), 0u);
    EXPECT_EQ(rat("", "abc"), 0u);
    // The last match may overlap earlier ones: "aa" fits "aaaa" at 1, 2 and 3.
    EXPECT_EQ(rat("aa", "aaaa"), 3u);
    EXPECT_TRUE(contains("NTX", "DBFNTX"));
    EXPECT_TRUE(contains("C", "C,M"));
    EXPECT_FALSE(contains("ntx", "DBFNTX"));
    EXPECT_FALSE(contains("", "abc"));
}

// Text that is too long loses its right end in all three functions, padl included. When padc
// cannot split the filling evenly, the extra character goes right: "ab" in 5 has three to place,
// one before and two after.
TEST(Text, PaddingCutsOrFills) {
    struct Case {
        const char* s;
        long n;
        const char* l;
        const char* r;
        const char* c;
    } cases[] = {
        {"7", 3, "007", "700", "070"},
        {"ab", 5, "000ab", "ab000", "0ab00"},
        {"abcdef", 3, "abc", "abc", "abc"},
        {"abc", 3, "abc", "abc", "abc"},
        {"abc", 0, "", "", ""},
        {"abc", -2, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(padl(c.s, c.n, '0'), c.l) << c.s << "," << c.n;
        EXPECT_EQ(padr(c.s, c.n, '0'), c.r) << c.s << "," << c.n;
        EXPECT_EQ(padc(c.s, c.n, '0'), c.c) << c.s << "," << c.n;
    }
    EXPECT_EQ(padr("NAME", 10), "NAME      ");
    EXPECT_EQ(space(3), "   ");
    EXPECT_EQ(space(-1), "");
    EXPECT_EQ(replicate("9", 4), "9999");
    EXPECT_EQ(replicate("ab", 2), "abab");
    EXPECT_EQ(replicate("ab", 0), "");
}

// The start argument is the number of the first match to replace, not a character position, and
// the text before it is kept: from 2 on, "a.b.c" becomes "a.b/c". A count of -1 replaces all the
// rest. Matches do not overlap and inserted text is not searched again, so replacing "b" by "bb"
// ends after one step.
TEST(Text, StrtranAndStuff) {
    struct Case {
        const char* s;
        const char* search;
        const char* repl;
        long start, count;
        const char* expected;
    } cases[] = {
        {"a.b.c", ".", "/", 1, -1, "a/b/c"},
        {"a.b.c", ".", "", 1, -1, "abc"},
        {"a.b.c", ".", "/", 2, -1, "a.b/c"},
        {"a.b.c", ".", "/", 1, 1, "a/b.c"},
        {"x /DLL y /DLL", "/DLL", "/DLL:DYNAMIC", 1, 1, "x /DLL:DYNAMIC y /DLL"},
        {"aaaa", "aa", "b", 1, -1, "bb"},
        {"abc", "", "x", 1, -1, "abc"},
        {"abc", "b", "bb", 1, -1, "abbc"},
        {"abc", "b", "x", 1, 0, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strtran(c.s, c.search, c.repl, c.start, c.count), c.expected) << c.s << " " << c.search;

    EXPECT_EQ(stuff("abcdef", 2, 3, "XY"), "aXYef");
    EXPECT_EQ(stuff("abcdef", 3, 0, "-"), "ab-cdef");
    // A start one past the end appends, and a count reaching beyond the end removes just what is
    // there.
    EXPECT_EQ(stuff("abc", 4, 0, "d"), "abcd");
    EXPECT_EQ(stuff("abc", 2, 10, ""), "a");
}

// Sharp s counts as a letter but as neither upper nor lower case, so a false isUpper does not
// imply isLower.
TEST(Text, CharacterClassesOfTheFirstCharacter) {
    struct Case {
        const char* s;
        bool alpha, digit, up, low;
    } cases[] = {
        {"Abc", true, false, true, false},  {"abc", true, false, false, true},
        {"1a", false, true, false, false},  {"", false, false, false, false},
        {" a", false, false, false, false}, {"\xC9", true, false, true, false},
        {"\xE9", true, false, false, true}, {"\xDF", true, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAlpha(c.s), c.alpha) << c.s;
        EXPECT_EQ(isDigit(c.s), c.digit) << c.s;
        EXPECT_EQ(isUpper(c.s), c.up) << c.s;
        EXPECT_EQ(isLower(c.s), c.low) << c.s;
    }
}

// Each byte is replaced by 256 minus its value, so "A" (65) gives 191 and "B" (66) gives 190 and
// now sorts first. Byte 0 stays 0. The comparison uses unsigned values because char may be signed.
TEST(Text, DescendReversesByteOrder) {
    EXPECT_EQ(descend("A"), std::string(1, char(256 - 'A')));
    EXPECT_EQ(descend(std::string(1, '\0')), std::string(1, '\0'));
    EXPECT_GT(static_cast<unsigned char>(descend("A")[0]), static_cast<unsigned char>(descend("B")[0]));
}

// In "the quick brown fox" at width 10, the blank after "quick" just fits as the tenth character
// and "brown" starts the next line. A word longer than the width first moves to a new line and is
// cut there. A line break at the very end adds no line, but two breaks in a row give an empty one.
TEST(Text, MemoLinesWrapWithinTheWidth) {
    struct Case {
        const char* text;
        long width;
        std::vector<const char*> lines;  // unpadded
    } cases[] = {
        {"", 10, {}},
        {"abc", 10, {"abc"}},
        {"the quick brown fox", 10, {"the quick ", "brown fox"}},
        {"abcdefghijklmno", 5, {"abcde", "fghij", "klmno"}},  // a long word is cut
        {"ab abcdefghij", 5, {"ab ", "abcde", "fghij"}},
        {"abcde fghij", 5, {"abcde", "fghij"}},    // the blank at the wrap point goes
        {"abcde   \r\nxyz", 5, {"abcde", "xyz"}},  // no empty line after a wrap
        {"one\r\ntwo\nthree", 10, {"one", "two", "three"}},
        {"one\r\n\r\ntwo", 10, {"one", "", "two"}},
        {"one\r\n", 10, {"one"}},
        {"a\tb", 10, {"a   b"}},  // tab to the next multiple of 4
        {"\tabcdefgh", 8, {"    ", "abcdefgh"}},
    };
    for (const auto& c : cases) {
        // The count must be right before single lines are fetched, since the loop below takes its
        // line numbers from the table.
        ASSERT_EQ(mlCount(c.text, c.width), long(c.lines.size())) << c.text;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const std::string got = memoLine(c.text, c.width, long(i + 1));
            EXPECT_EQ(got.size(), std::size_t(c.width)) << c.text;
            // Padding cannot be told from blanks that belong to the line, so both sides are
            // trimmed before comparing.
            EXPECT_EQ(rtrim(got), rtrim(c.lines[i])) << c.text << " line " << i + 1;
        }
    }
}

TEST(Text, MemoLineOfAMissingLineIsBlanks) {
    EXPECT_EQ(memoLine("", 40, 1), std::string(40, ' '));
    EXPECT_EQ(memoLine("abc", 10, 2), std::string(10, ' '));
    EXPECT_EQ(memoLine("abc", 10, 0), std::string(10, ' '));
    EXPECT_EQ(memoLine("first line\r\nsecond", 40, 1), "first line" + std::string(30, ' '));
}

TEST(Text, EveryWrappedLineFitsAndNoWordIsLost) {
    const std::string text =
        "Error while opening the file C:\\VERY\\LONG\\PATH\\NAME\\THAT\\EXCEEDS\\THE\\WIDTH.DBF\r\n"
        "Operation: DBUSEAREA  Subsystem: DBFNTX\ttabbed  words";
    for (long width : {10L, 20L, 50L}) {
        std::string joined;
        for (long i = 1; i <= mlCount(text, width); ++i) {
            const std::string line = memoLine(text, width, i);
            ASSERT_EQ(line.size(), std::size_t(width));
            joined += line;
        }
        // The words have at most ten characters, so even the narrowest width holds each one whole.
        // The long path is left out because it has to be cut.
        for (const char* word : {"Error", "opening", "DBUSEAREA", "Subsystem:", "DBFNTX", "tabbed", "words"})
            EXPECT_NE(joined.find(word), std::string::npos) << word << " at width " << width;
    }
}

TEST(Text, WithoutWrapLongLinesAreCut) {
    EXPECT_EQ(mlCount("abcdefgh\r\nxy", 5, 4, false), 2);
    EXPECT_EQ(memoLine("abcdefgh\r\nxy", 5, 1, 4, false), "abcde");
    EXPECT_EQ(memoLine("abcdefgh\r\nxy", 5, 2, 4, false), "xy   ");
    EXPECT_EQ(mlCount("one two three", 5, 4, false), 1);
}
