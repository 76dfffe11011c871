#include "platform/value/transform.h"

#include <cmath>
#include <cstdio>

#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/locale.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

struct Picture {
    std::string functions;  // upper-cased function letters, without "@" and without the digits of "@S"
    std::string tmpl;
    bool has(char f) const { return functions.find(f) != std::string::npos; }
};

Picture parsePicture(std::string_view picture) {
    Picture p;
    if (picture.empty() || picture[0] != '@') {
        p.tmpl = std::string(picture);
        return p;
    }
    std::size_t i = 1;
    for (; i < picture.size() && picture[i] != ' '; ++i) {
        const char c = picture[i];
        if (c >= '0' && c <= '9') continue;  // the width of "@S"
        p.functions += c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    if (i < picture.size()) p.tmpl = std::string(picture.substr(i + 1));
    return p;
}

bool isTextInput(char c) {
    switch (c) {
        case 'A':
        case 'N':
        case 'X':
        case '9':
        case '#':
        case 'L':
        case 'Y':
        case '!':
        case 'a':
        case 'n':
        case 'x':
        case 'l':
        case 'y':
            return true;
        default:
            return false;
    }
}

bool isDigitPosition(char c) {
    return c == '9' || c == '#' || c == '*' || c == '$';
}

char upperChar(char c) {
    return upper(std::string_view(&c, 1))[0];
}

// A text laid out by a template: input positions take the next character (blanks after the end of the
// text); "!" and "Y" upper-case it. A literal takes the place of a character of the text, or with "@R" is
// inserted. The result has the template's length.
std::string textByTemplate(std::string_view s, std::string_view tmpl, bool insertLiterals, bool allUpper) {
    std::string out;
    std::size_t k = 0;
    for (char t : tmpl) {
        if (isTextInput(t)) {
            char c = k < s.size() ? s[k] : ' ';
            ++k;
            if (allUpper || t == '!' || t == 'Y' || t == 'y') c = upperChar(c);
            out += c;
        } else {
            out += t;
            if (!insertLiterals) ++k;
        }
    }
    return out;
}

// The template of the date format: "99/99/9999" for "mm/dd/yyyy" (two year digits when DTOC writes two).
std::string dateTemplate() {
    const std::string sample = dtoc(makeDate(2000, 1, 1));
    std::string t;
    for (char c : sample) t += c >= '0' && c <= '9' ? '9' : c;
    return t;
}

std::string formatText(std::string_view s, const Picture& p) {
    const bool allUpper = p.has('!');
    if (p.has('D') && p.tmpl.empty()) return textByTemplate(s, dateTemplate(), p.has('R'), allUpper);
    if (p.tmpl.empty()) return allUpper ? upper(s) : std::string(s);
    return textByTemplate(s, p.tmpl, p.has('R'), allUpper);
}

std::string formatDate(Date d, const Picture& p) {
    std::string text;
    if (p.has('E')) {  // day, month, year whatever the format's order
        const DateLayout l = dateLayout();
        const std::string sep = l.separator.empty() ? "/" : l.separator;
        const int yearDigits = l.century ? 4 : 2;
        if (d.empty()) {
            text = "  " + sep + "  " + sep + std::string(std::size_t(yearDigits), ' ');
        } else {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%02d%s%02d%s%0*d", day(d), sep.c_str(), month(d), sep.c_str(),
                          yearDigits, yearDigits == 4 ? year(d) : year(d) % 100);
            text = buf;
        }
    } else {
        text = dtoc(d);
    }
    if (p.tmpl.empty()) return text;
    return textByTemplate(text, p.tmpl, false, false);
}

std::string formatLogical(bool b, const Picture& p) {
    if (p.tmpl.empty()) return setLocale(b ? NLS_STRUE : NLS_SFALSE);
    std::string out;
    bool placed = false;
    for (char t : p.tmpl) {
        if (!isTextInput(t)) {
            out += t;
        } else if (placed) {
            out += ' ';
        } else {
            placed = true;
            out += (t == 'Y' || t == 'y') ? (b ? "Y" : "N") : setLocale(b ? NLS_STRUE : NLS_SFALSE);
        }
    }
    return out;
}

// The template that STR(n) would fill: its integer places, a point and its decimals.
std::string numberTemplate(const Value& n) {
    const std::string s = str(n);
    const std::size_t point = s.find('.');
    if (point == std::string::npos) return std::string(s.size(), '9');
    return std::string(point, '9') + "." + std::string(s.size() - point - 1, '9');
}

// A number that does not fit: every digit place and every thousands separator (a "," before the point) an
// asterisk, every other character of the template kept. A negative number shown in parentheses gives its
// first place to "(" (the ")" follows the template).
std::string overflowText(const std::string& tmpl, bool parenthesized) {
    const std::size_t point = tmpl.find('.');
    std::string out;
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        const char t = tmpl[i];
        const bool separator = t == ',' && (point == std::string::npos || i < point);
        out += isDigitPosition(t) || separator ? '*' : t;
    }
    if (parenthesized) {
        const std::size_t first = out.find('*');
        out = first == std::string::npos ? "(" + out : out.replace(first, 1, "(");
        out += ')';
    }
    return out;
}

// The digits of a number that fits laid out by the template: right-aligned in the integer places, the sign
// next to them (or first with zero fill), separators only with digits on their left, then the decimals.
std::string digitsByTemplate(const std::string& tmpl, const std::string& intDigits,
                             const std::string& decDigits, bool signInDigits, bool zeroFill) {
    const std::size_t point = tmpl.find('.');
    const std::size_t intEnd = point == std::string::npos ? tmpl.size() : point;
    std::string out(tmpl.size(), ' ');
    // Leading fill: "*" and "$" positions (and a separator next to them) show their own character.
    auto fillAt = [&](std::size_t j) {
        const char t = tmpl[j] == ',' && j > 0 ? tmpl[j - 1] : tmpl[j];
        return t == '*' ? '*' : (t == '$' ? '$' : (zeroFill ? '0' : ' '));
    };
    // Integer part, right to left from the point: digits, then the sign, then the fill.
    int next = int(intDigits.size()) - 1;
    bool signPlaced = !signInDigits;
    if (zeroFill && signInDigits) {  // the sign goes to the first digit position, zeros follow it
        for (std::size_t i = 0; i < intEnd; ++i)
            if (isDigitPosition(tmpl[i])) {
                out[i] = '-';
                signPlaced = true;
                break;
            }
    }
    for (std::size_t j = intEnd; j-- > 0;) {
        const char t = tmpl[j];
        if (out[j] == '-') continue;
        if (!isDigitPosition(t) && t != ',') {
            out[j] = t;
            continue;
        }
        if (next >= 0 && t != ',') {
            out[j] = intDigits[std::size_t(next--)];
        } else if (next >= 0 || (zeroFill && t == ',')) {
            out[j] = ',';  // a thousands separator shows only with digits on its left
        } else if (!signPlaced) {
            out[j] = '-';
            signPlaced = true;
        } else {
            out[j] = fillAt(j);
        }
    }
    if (point != std::string::npos) {
        out[point] = '.';
        std::size_t k = 0;
        for (std::size_t j = point + 1; j < tmpl.size(); ++j)
            out[j] = isDigitPosition(tmpl[j]) ? decDigits[k++] : tmpl[j];
    }
    return out;
}

std::string formatNumber(double v, const Picture& p, const std::string& tmpl) {
    const std::size_t point = tmpl.find('.');
    const std::size_t intEnd = point == std::string::npos ? tmpl.size() : point;
    int intPositions = 0;
    int decPositions = 0;
    for (std::size_t i = 0; i < tmpl.size(); ++i)
        if (isDigitPosition(tmpl[i])) (i < intEnd ? intPositions : decPositions)++;

    const double rounded = round(v, decPositions);
    const bool negative = rounded < 0;
    const bool signInDigits = negative && !p.has('(') && !p.has('X');
    const std::string digits = fixedText(std::fabs(rounded), decPositions);
    std::string intDigits = digits.substr(0, digits.find('.'));
    const std::string decDigits = decPositions > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    if (intDigits == "0" && (intPositions == 0 || (signInDigits && intPositions < 2))) intDigits.clear();
    if (p.has('Z') && rounded == 0) return std::string(tmpl.size(), ' ');

    const bool fits = int(intDigits.size()) + (signInDigits ? 1 : 0) <= intPositions;
    const bool parenthesized = negative && p.has('(');
    std::string out = fits ? digitsByTemplate(tmpl, intDigits, decDigits, signInDigits, p.has('L'))
                           : overflowText(tmpl, parenthesized);
    if (p.has('E'))
        for (char& c : out) c = c == '.' ? ',' : (c == ',' ? '.' : c);
    if (p.has('B')) {
        const std::string trimmed = ltrim(out);
        out = padr(trimmed, long(out.size()));
    }
    if (parenthesized && fits) out = "(" + out + ")";
    if (negative && p.has('X')) out += " DB";
    if (rounded > 0 && p.has('C')) out += " CR";
    return out;
}

}  // namespace

std::string transform(const Value& v, std::string_view picture) {
    const Picture p = parsePicture(picture);
    switch (v.type()) {
        case Type::Character:
        case Type::Memo:
            return formatText(v.str(), p);
        case Type::Numeric: {
            const std::string tmpl = p.tmpl.empty() ? numberTemplate(v) : p.tmpl;
            return formatNumber(v.num(), p, tmpl);
        }
        case Type::Date:
            return formatDate(v.date(), p);
        case Type::DateTime:  // the day as a date, then its time of day
            return formatDate(Date{v.dateTime().jd}, p) + " " + clockText(v.dateTime());
        case Type::Logical:
            return formatLogical(v.log(), p);
        default:
            return {};
    }
}

}  // namespace xpp
