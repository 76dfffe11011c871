/*
 * Turns expression text into a flat list of tokens in one pass from left to right. Each round of
 * the loop in tokenize skips a blank or recognises one token by its first character, trying names,
 * numbers, strings and dot words before the operators. The only context it uses is the previous
 * token, which decides whether an opening bracket starts a string. Errors leave by exception, so a
 * returned list covers the whole text.
 */
#include "platform/macro/lexer.h"

#include <charconv>
#include <cmath>

#include "platform/macro/macro_error.h"

namespace xpp::macro {

namespace {

// Plain range comparisons accept ASCII letters only, whatever the locale, and work for negative
// char values, which the <cctype> functions do not allow.
bool isIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isIdentChar(char c) {
    return isIdentStart(c) || isDigit(c);
}

[[noreturn]] void syntax(std::size_t pos, std::string_view what) {
    throw CompileError{XPP_ERR_SYNTAX, pos, std::string(what)};
}

// A token after which an operand has ended, so "[" cannot open a string there.
bool endsOperand(Tok k) {
    // In a + [text] the bracket follows an operator and opens a string; in a[1] it follows a name
    // and becomes LBracket. Inc and Dec are listed because they can stand after an operand, as in
    // a++.
    switch (k) {
        case Tok::Ident:
        case Tok::Number:
        case Tok::String:
        case Tok::True:
        case Tok::False:
        case Tok::RParen:
        case Tok::RBrace:
        case Tok::Inc:
        case Tok::Dec:
            return true;
        default:
            return false;
    }
}

Tok dotWord(std::string_view w) {
    if (equalsIgnoreCase(w, "T") || equalsIgnoreCase(w, "Y")) return Tok::True;
    if (equalsIgnoreCase(w, "F") || equalsIgnoreCase(w, "N")) return Tok::False;
    if (equalsIgnoreCase(w, "AND")) return Tok::And;
    if (equalsIgnoreCase(w, "OR")) return Tok::Or;
    if (equalsIgnoreCase(w, "NOT")) return Tok::Not;
    // End doubles as the mark for an unknown word, which the caller turns into a syntax error.
    return Tok::End;
}

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    // Also moves i past the token, so a branch that uses push must not advance i itself.
    auto push = [&](Tok k, std::size_t start, std::size_t len) {
        Token t;
        t.kind = k;
        t.pos = start;
        // The text is a view into the source, not a copy, so the source must outlive the tokens.
        t.text = s.substr(start, len);
        out.push_back(t);
        i = start + len;
    };
    while (i < n) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const char next = i + 1 < n ? s[i + 1] : '\0';
        if (isIdentStart(c)) {
            std::size_t j = i + 1;
            while (j < n && isIdentChar(s[j])) ++j;
            push(Tok::Ident, i, j - i);
            continue;
        }
        if (isDigit(c) || (c == '.' && isDigit(next))) {
            std::size_t j = i;
            while (j < n && isDigit(s[j])) ++j;
            int decimals = 0;
            // The point belongs to the number only when a digit follows, so 1.AND.2 splits into 1,
            // .AND. and 2. For .5 the loop above finds no digits and this step reads the point and
            // one decimal.
            if (j + 1 < n && s[j] == '.' && isDigit(s[j + 1])) {
                std::size_t k = j + 1;
                while (k < n && isDigit(s[k])) ++k;
                decimals = int(k - j - 1);
                j = k;
            }
            double v = 0;
            auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + j, v);
            // The parse must use up exactly the scanned digits. Exponents are not part of a number
            // here: 1e5 gives the number 1 and then the name e5.
            if (ec != std::errc() || ptr != s.data() + j || !std::isfinite(v)) syntax(i, s.substr(i, j - i));
            push(Tok::Number, i, j - i);
            out.back().number = v;
            out.back().decimals = decimals;
            continue;
        }
        // A string runs to the next closing delimiter with no escape form, so a text containing
        // one kind of quote has to be written with another delimiter.
        if (c == '"' || c == '\'' || (c == '[' && (out.empty() || !endsOperand(out.back().kind)))) {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = s.find(close, i + 1);
            if (end == std::string_view::npos) syntax(i, s.substr(i));
            Token t;
            t.kind = Tok::String;
            t.pos = i;
            t.text = s.substr(i + 1, end - i - 1);
            // Added without push because the text leaves out the delimiters, while i has to move
            // past both of them.
            out.push_back(t);
            i = end + 1;
            continue;
        }
        if (c == '.') {
            std::size_t j = i + 1;
            while (j < n && isIdentStart(s[j])) ++j;
            // The word counts only with its closing point; without one, as in .AND at the end of
            // the text, it is a syntax error.
            Tok k = (j < n && s[j] == '.') ? dotWord(s.substr(i + 1, j - i - 1)) : Tok::End;
            if (k == Tok::End) syntax(i, s.substr(i, std::min<std::size_t>(j - i + 1, n - i)));
            push(k, i, j - i + 1);
            continue;
        }
        // Two-character operators are tested before their one-character beginnings, so a--b
        // contains Dec and not two Minus tokens; a blank between the signs keeps them apart.
        switch (c) {
            case '+':
                next == '+' ? push(Tok::Inc, i, 2) : push(Tok::Plus, i, 1);
                break;
            case '-':
                if (next == '>')
                    push(Tok::Arrow, i, 2);
                else if (next == '-')
                    push(Tok::Dec, i, 2);
                else
                    push(Tok::Minus, i, 1);
                break;
            case '*':
                next == '*' ? push(Tok::Power, i, 2) : push(Tok::Star, i, 1);
                break;
            case '^':
                push(Tok::Power, i, 1);
                break;
            case '/':
                push(Tok::Slash, i, 1);
                break;
            case '%':
                push(Tok::Percent, i, 1);
                break;
            case '=':
                next == '=' ? push(Tok::EqEq, i, 2) : push(Tok::Eq, i, 1);
                break;
            case '!':
                next == '=' ? push(Tok::Ne, i, 2) : push(Tok::Not, i, 1);
                break;
            case '#':
                push(Tok::Ne, i, 1);
                break;
            case '<':
                if (next == '=')
                    push(Tok::Le, i, 2);
                else if (next == '>')
                    push(Tok::Ne, i, 2);
                else
                    push(Tok::Lt, i, 1);
                break;
            case '>':
                next == '=' ? push(Tok::Ge, i, 2) : push(Tok::Gt, i, 1);
                break;
            case '$':
                push(Tok::Dollar, i, 1);
                break;
            case ':':
                if (next != '=') syntax(i, ":");
                push(Tok::Assign, i, 2);
                break;
            case '(':
                push(Tok::LParen, i, 1);
                break;
            case ')':
                push(Tok::RParen, i, 1);
                break;
            case '{':
                push(Tok::LBrace, i, 1);
                break;
            case '}':
                push(Tok::RBrace, i, 1);
                break;
            case '|':
                push(Tok::Pipe, i, 1);
                break;
            case ',':
                push(Tok::Comma, i, 1);
                break;
            case '[':
                // Reached only after an operand, since any other opening bracket was read as a
                // string above.
                push(Tok::LBracket, i, 1);
                break;
            default:
                syntax(i, s.substr(i, 1));
        }
    }
    // The list always closes with an End token, so it is never empty. Its position is the length
    // of the source, which places an error about a premature end just behind the last character.
    Token end;
    end.kind = Tok::End;
    end.pos = n;
    out.push_back(end);
    return out;
}

}  // namespace xpp::macro
