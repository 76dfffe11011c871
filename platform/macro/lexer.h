// Splits expression text into tokens. Names and dot words (.T., .AND., ...) ignore letter case.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace xpp::macro {

enum class Tok {
    End,
    Ident,
    Number,
    String,
    True,
    False,
    And,
    Or,
    Not,  // ! and .NOT.
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Power,  // ** and ^
    Eq,     // =
    EqEq,   // ==
    Ne,     // != <> #
    Lt,
    Le,
    Gt,
    Ge,
    Dollar,
    Assign,  // :=
    Inc,     // ++
    Dec,     // --
    Arrow,   // ->
    LParen,
    RParen,
    LBrace,
    RBrace,
    Pipe,
    Comma,
    LBracket,  // "[" where an operand ended: no string can start there
};

struct Token {
    Tok kind = Tok::End;
    std::size_t pos = 0;    // offset in the source
    std::string_view text;  // the token as written; for a String the text between the delimiters
    double number = 0;      // Number: its value
    int decimals = 0;       // Number: digits written after the point
};

// Tokenizes the whole text. Throws CompileError (syntax) for an unterminated string, an unknown dot word,
// a number too large to represent or a character that starts no token.
std::vector<Token> tokenize(std::string_view text);

}  // namespace xpp::macro
