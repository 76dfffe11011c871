/*
 * Checks how a picture string is split into function letters, a template and a scroll width, and
 * which keys a template place takes. The first part goes through a GetPicture object. The second
 * calls the static accept() and isEditable(), which need no picture and decide from a type letter
 * and one mask character. An edit place is where a key may land at all, and accept() then judges
 * the key itself.
 */
#include "platform/get/get_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace xpp {
namespace {

// Function letters are found in upper case however they were written, so "@rz 99.9" answers to R
// and Z. Digits after S are its width, not functions: "@!S10 XXX" gives 10. A picture without "@"
// is all template.
struct ParseCase {
    const char* picture;
    const char* functions;  // letters that must be present
    const char* absent;     // letters that must not be present
    const char* templ;
    int scroll;
};

TEST(GetPicture, SplitsFunctionsAndTemplate) {
    const ParseCase cases[] = {
        {"", "", "!RKS", "", 0},
        {"@!", "!", "RK", "", 0},
        {"@R 999-9999", "R", "!", "999-9999", 0},
        {"@!S10 XXX", "!S", "R", "XXX", 10},
        {"@k", "K", "!", "", 0},
        {"@rz 99.9", "RZ", "K", "99.9", 0},
        {"999.99", "", "!R", "999.99", 0},
        {"@( 9,999", "(", "!", "9,999", 0},
        {"@E", "E", "D", "", 0},
        // A template keeps everything after the first blank, blanks included.
        {"@R 99 99", "R", "", "99 99", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const GetPicture p(c.picture);
        EXPECT_EQ(p.text(), c.picture);
        // has() is asked for one letter at a time, so the order of the letters does not matter,
        // and an empty string checks nothing.
        for (const char* f = c.functions; *f; ++f) EXPECT_TRUE(p.has(*f)) << *f;
        for (const char* f = c.absent; *f; ++f) EXPECT_FALSE(p.has(*f)) << *f;
        EXPECT_EQ(p.templ(), c.templ);
        EXPECT_EQ(p.scrollWidth(), c.scroll);
    }
}

// One key typed at one mask character. The type counts as much as the mask: a minus at '9' is
// taken for a number but refused for a text or a date.
struct AcceptCase {
    char type;
    char mask;
    char typed;
    // Forces upper case where the mask character does not: 'a' at X becomes 'A' with it. The '!'
    // mask does so without the flag.
    bool upper;
    // The character to put in the buffer, which may differ from the one typed: for a logical, 'y'
    // at L gives 'T' and 't' at Y gives 'Y'. No value means the key is refused.
    std::optional<char> result;
};

TEST(GetPicture, AcceptsOnlyWhatTheTemplateAllows) {
    const AcceptCase cases[] = {
        // text
        {'C', 'A', 'x', false, 'x'},
        {'C', 'A', '1', false, std::nullopt},
        {'C', 'A', '\xE9', false, '\xE9'},  // a Windows-1252 letter
        {'C', 'N', '1', false, '1'},
        {'C', 'N', '-', false, std::nullopt},
        {'C', 'X', '-', false, '-'},
        {'C', 'X', 'a', true, 'A'},
        {'C', 'X', '\t', false, std::nullopt},
        {'C', '9', 'a', false, std::nullopt},
        {'C', '9', '7', false, '7'},
        {'C', '#', ' ', false, ' '},
        {'C', '#', '+', false, '+'},
        {'C', '#', 'a', false, std::nullopt},
        {'C', '!', 'a', false, 'A'},
        {'C', 'L', 'y', false, 'Y'},
        {'C', 'L', 'q', false, std::nullopt},
        {'C', 'Y', 'n', false, 'N'},
        {'C', 'Y', 't', false, std::nullopt},
        {'C', '-', 'a', false, std::nullopt},  // a literal takes nothing
        // numbers
        {'N', '9', '5', false, '5'},
        {'N', '9', '-', false, '-'},
        {'N', '9', 'a', false, std::nullopt},
        {'N', '9', ' ', false, std::nullopt},
        {'N', '#', ' ', false, ' '},
        {'N', '*', '3', false, '3'},
        {'N', '$', '3', false, '3'},
        {'N', '.', '5', false, std::nullopt},
        {'N', 'X', '5', false, std::nullopt},
        // dates
        {'D', '9', '5', false, '5'},
        {'D', '9', '/', false, std::nullopt},
        {'D', '9', '-', false, std::nullopt},
        // logicals
        {'L', 'L', 'y', false, 'T'},
        {'L', 'L', 'n', false, 'F'},
        {'L', 'Y', 't', false, 'Y'},
        {'L', 'Y', 'F', false, 'N'},
        {'L', 'L', 'x', false, std::nullopt},
    };
    for (const auto& c : cases) {
        // The string comes first, so that each + after it appends. Starting from the bare char
        // would do arithmetic on its code instead.
        SCOPED_TRACE(std::string(1, c.type) + " mask '" + c.mask + "' typed '" + c.typed + "'");
        EXPECT_EQ(GetPicture::accept(c.type, c.mask, c.typed, c.upper), c.result);
    }
}

// The same character can be a place to edit for one type and a literal for another: X takes keys
// in a text, but not in a number or a logical. Type U has no edit place for X either.
TEST(GetPicture, EditPositionsPerType) {
    for (char m : std::string("ANX9#!LY")) EXPECT_TRUE(GetPicture::isEditable('C', m)) << m;
    for (char m : std::string("-/.,( ")) EXPECT_FALSE(GetPicture::isEditable('C', m)) << m;
    for (char m : std::string("9#$*")) EXPECT_TRUE(GetPicture::isEditable('N', m)) << m;
    for (char m : std::string(".,X!")) EXPECT_FALSE(GetPicture::isEditable('N', m)) << m;
    EXPECT_TRUE(GetPicture::isEditable('D', '9'));
    EXPECT_FALSE(GetPicture::isEditable('D', '/'));
    EXPECT_TRUE(GetPicture::isEditable('L', 'L'));
    EXPECT_TRUE(GetPicture::isEditable('L', 'Y'));
    EXPECT_FALSE(GetPicture::isEditable('L', 'X'));
    EXPECT_FALSE(GetPicture::isEditable('U', 'X'));
}

}  // namespace
}  // namespace xpp
