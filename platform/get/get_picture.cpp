/*
 * Splits a picture into function letters, scroll width and template, and decides for one mask
 * character at a time what may be typed there. The constructor does the split once; has then looks
 * letters up in the stored list. isEditable and accept are static and keep no state, so the caller
 * passes the value type and mask character, and accept refuses whatever isEditable calls a
 * literal.
 */
#include "platform/get/get_picture.h"

#include "platform/value/text.h"

namespace xpp {

namespace {

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// Letters of the Windows-1252 code page: ASCII letters and the accented letters above 0x7F.
bool isLetterChar(char c) {
    // char may be signed, so the codes above 0x7F have to be made unsigned before the range tests.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
    switch (u) {
        case 0x83:
        case 0x8A:
        case 0x8C:
        case 0x8E:
        case 0x9A:
        case 0x9C:
        case 0x9E:
        case 0x9F:
        case 0xAA:
        case 0xB5:
        case 0xBA:
            return true;
        default:
            return u >= 0xC0 && u != 0xD7 && u != 0xF7;
    }
}

char upperChar(char c) {
    return upper(std::string_view(&c, 1))[0];
}

// The typed letter is reduced to yes or no and written in the mask's own pair, so "t" under Y
// gives "Y" and "n" under L gives "F".
std::optional<char> logicalLetter(char c, char maskChar) {
    const char u = upperChar(c);
    if (u != 'T' && u != 'F' && u != 'Y' && u != 'N') return std::nullopt;
    const bool yes = (u == 'T' || u == 'Y');
    if (maskChar == 'Y') return yes ? 'Y' : 'N';
    return yes ? 'T' : 'F';
}

}  // namespace

GetPicture::GetPicture(std::string_view picture) : text_(picture) {
    std::string_view rest = picture;
    if (!rest.empty() && rest.front() == '@') {
        const auto blank = rest.find(' ');
        // With "@R 99-99" the functions are "R" and the template is "99-99"; without a blank the
        // whole rest is functions and the template stays empty.
        std::string_view fns = rest.substr(1, blank == std::string_view::npos ? rest.size() - 1 : blank - 1);
        for (size_t i = 0; i < fns.size(); ++i) {
            const char f = upperChar(fns[i]);
            functions_ += f;
            if (f == 'S') {
                // The width's digits are consumed here and do not reach functions_: "@S20K" gives
                // the letters "SK" and a width of 20.
                int n = 0;
                while (i + 1 < fns.size() && isDigitChar(fns[i + 1])) n = n * 10 + (fns[++i] - '0');
                scroll_ = n;
            }
        }
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    }
    templ_ = std::string(rest);
}

bool GetPicture::has(char fn) const {
    return functions_.find(fn) != std::string::npos;
}

bool GetPicture::isEditable(char type, char m) {
    switch (type) {
        case 'C':
            return std::string_view("ANX9#!LY").find(m) != std::string_view::npos;
        case 'N':
            return m == '9' || m == '#' || m == '$' || m == '*';
        case 'D':
            return m == '9' || m == '#';
        case 'L':
            return m == 'L' || m == 'Y';
        default:
            return false;
    }
}

std::optional<char> GetPicture::accept(char type, char m, char c, bool upperFn) {
    if (!isEditable(type, m)) return std::nullopt;
    // The cast keeps accented letters, negative where char is signed, from being refused as
    // control characters.
    if (static_cast<unsigned char>(c) < 32 || c == 127) return std::nullopt;
    switch (type) {
        case 'N':
            if (isDigitChar(c) || c == '-' || c == '+') return c;
            if (c == ' ' && m == '#') return c;
            return std::nullopt;
        case 'D':
            if (isDigitChar(c)) return c;
            return std::nullopt;
        case 'L':
            return logicalLetter(c, m);
        default:
            break;
    }
    std::optional<char> r;
    switch (m) {
        case 'A':
            if (isLetterChar(c)) r = c;
            break;
        case 'N':
            if (isLetterChar(c) || isDigitChar(c)) r = c;
            break;
        case 'X':
            r = c;
            break;
        case '9':
            if (isDigitChar(c)) r = c;
            break;
        case '#':
            if (isDigitChar(c) || c == ' ' || c == '+' || c == '-') r = c;
            break;
        case '!':
            r = upperChar(c);
            break;
        case 'L': {
            // Unlike a logical value, text keeps the letter typed: "y" under L gives "Y", not "T".
            const char u = upperChar(c);
            if (u == 'T' || u == 'F' || u == 'Y' || u == 'N') return u;
            return std::nullopt;
        }
        case 'Y': {
            const char u = upperChar(c);
            if (u == 'Y' || u == 'N') return u;
            return std::nullopt;
        }
        default:
            break;
    }
    if (r && upperFn) r = upperChar(*r);
    return r;
}

}  // namespace xpp
