/*
 * Feeds short texts to tokenize and checks the tokens it returns or the CompileError it throws. A
 * successful result ends with an End token, which the tests count on top of the expected kinds.
 * The first two tests cover token kinds and number values with their decimals, and the last covers
 * the error code and position of texts that cannot be split.
 */
#include "platform/macro/lexer.h"

#include <gtest/gtest.h>

#include "platform/macro/macro_error.h"

using namespace xpp::macro;

// Some characters depend on their neighbours. In "1.AND..t." the first point belongs to .AND. and
// not to the number, and "[" opens a string where an operand may start but is a bracket right
// after an identifier, as in "x[".
TEST(Lexer, TokensOfTheLanguage) {
    struct Case {
        const char* text;
        std::vector<Tok> kinds;
    } cases[] = {
        {"a->b", {Tok::Ident, Tok::Arrow, Tok::Ident}},
        {"1.AND..t.", {Tok::Number, Tok::And, Tok::True}},
        {".not. !x", {Tok::Not, Tok::Not, Tok::Ident}},
        {"a != b <> c # d", {Tok::Ident, Tok::Ne, Tok::Ident, Tok::Ne, Tok::Ident, Tok::Ne, Tok::Ident}},
        {"<= >= < > = ==", {Tok::Le, Tok::Ge, Tok::Lt, Tok::Gt, Tok::Eq, Tok::EqEq}},
        {"x := y++ - --z", {Tok::Ident, Tok::Assign, Tok::Ident, Tok::Inc, Tok::Minus, Tok::Dec, Tok::Ident}},
        {"2**3^4", {Tok::Number, Tok::Power, Tok::Number, Tok::Power, Tok::Number}},
        {"{||}", {Tok::LBrace, Tok::Pipe, Tok::Pipe, Tok::RBrace}},
        {"[a] + x[", {Tok::String, Tok::Plus, Tok::Ident, Tok::LBracket}},
        {"f([x])", {Tok::Ident, Tok::LParen, Tok::String, Tok::RParen}},
    };
    for (const auto& c : cases) {
        auto toks = tokenize(c.text);
        // The extra token is End. A wrong count must stop the test, because the loop below indexes
        // toks by the expected kinds.
        ASSERT_EQ(toks.size(), c.kinds.size() + 1) << c.text;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(toks[i].kind, c.kinds[i]) << c.text << " #" << i;
        EXPECT_EQ(toks.back().kind, Tok::End);
    }
}

// The decimals come from the digits as typed, not from the value: "1.50" is 1.5 with 2 decimals.
TEST(Lexer, NumbersKeepTheirWrittenDecimals) {
    auto toks = tokenize("12 1.50 .25");
    EXPECT_EQ(toks[0].number, 12);
    EXPECT_EQ(toks[0].decimals, 0);
    EXPECT_EQ(toks[1].number, 1.5);
    EXPECT_EQ(toks[1].decimals, 2);
    EXPECT_EQ(toks[2].number, 0.25);
    EXPECT_EQ(toks[2].decimals, 2);
    EXPECT_EQ(toks[3].kind, Tok::End);
}

// Positions are offsets from 0. An unclosed string reports its opening quote, so "x + \"ab" gives
// 4, while "7." reports the stray point at 1 and not the number before it.
TEST(Lexer, BadTextsReportWhere) {
    struct Case {
        const char* text;
        std::size_t pos;
    } cases[] = {{"'abc", 0},  {"x + \"ab", 4}, {"[ab", 0}, {"a .x. b", 2},
                 {"a ; b", 2}, {"a : b", 2},    {"`", 0},   {"7.", 1}};
    for (const auto& c : cases) {
        try {
            tokenize(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const CompileError& e) {
            EXPECT_EQ(e.genCode, xpp::XPP_ERR_SYNTAX) << c.text;
            EXPECT_EQ(e.pos, c.pos) << c.text;
        }
    }
}
