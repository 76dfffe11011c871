/*
 * Decimal rounding here works on text, not on binary arithmetic. shortestDigits turns a double
 * into its shortest decimal digits, roundDigits cuts them, and layOut writes them out; fixedText
 * and round run that chain, and the STR functions add width and padding on top of it. Reading goes
 * the other way through cNumber, which val and round both use. Widths and decimals travel inside
 * the number values, so str(Value) can write a number as it was read. Settings come in through
 * numberResult, which reads SET_DECIMALS, and through the date texts that var2char asks for.
 */
#include "platform/value/convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/value/date.h"
#include "platform/value/settings.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

constexpr int kDefaultIntegerPlaces = 10;
constexpr int kMaxDecimals = 15;
constexpr long kSureDigits = 15;  // significant digits that arithmetic on doubles keeps free of error

// Both numberResult and str(Value) pass decimals through here, so the cast to 16 bits in
// numberResult cannot overflow.
int clampDecimals(int dec) {
    return dec < 0 ? 0 : (dec > kMaxDecimals ? kMaxDecimals : dec);
}

// The shortest decimal digits that read back as |n| (at most 17 significant digits), with the place of the
// point: |n| = 0.digits * 10^pointAt. Zero has no digits.
struct Digits {
    // Trailing zeros are not kept, since pointAt carries the magnitude: 1500 is "15" with pointAt
    // 4, and 0.05 is "5" with pointAt -1.
    std::string digits;
    int pointAt = 0;
};

Digits shortestDigits(double n) {
    Digits d;
    if (n == 0) return d;
    char buf[40];
    // Without a precision argument to_chars gives the shortest digits that read back. The
    // scientific form puts exactly one digit before the point, so the exponent plus 1 is pointAt.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::scientific);
    const std::string_view text(buf, std::size_t(r.ptr - buf));
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    d.pointAt = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    const std::size_t last = d.digits.find_last_not_of('0');
    d.digits.resize(last + 1);
    return d;
}

// Rounds the digits half away from zero to `dec` places after the point (negative: tens, hundreds, ...).
// False when nothing is cut: the value is exact at those places.
bool roundDigits(Digits& d, int dec) {
    // The number of leading digits that survive the cut. For 2.675 at 2 places, the digits are
    // "2675", pointAt is 1 and keep is 3, so the last 5 decides the rounding.
    const long keep = long(d.pointAt) + dec;
    if (keep >= long(d.digits.size())) return false;
    // The cut lies more than one place before the first digit, so the value is below a tenth of
    // the unit and rounds to zero, as 4 does to hundreds. With keep == 0 the first digit still
    // decides: 0.06 at 1 place becomes 0.1.
    if (keep < 0) {
        d.digits.clear();
        return true;
    }
    // Arithmetic leaves its error in the 16th and 17th digits: 1.15 * 3 is 3.4499999999999997. A cut within
    // the first 15 digits reads the digits as rounded to 15 first, so that such a number rounds as 3.45 does.
    bool up = d.digits[std::size_t(keep)] >= '5';
    if (!up && keep < kSureDigits && d.digits.size() > std::size_t(kSureDigits) &&
        d.digits[std::size_t(kSureDigits)] >= '5' && d.digits[std::size_t(keep)] == '4') {
        // True when the 4 is followed by nines up to the 15th digit; the 16th, already known to be
        // 5 or more, then carries through them and makes the 4 a 5. For 3.4499999999999997 at 1
        // place, keep is 2 and the first digit that is not 9 sits at index 16, so the result is
        // 3.5.
        up = d.digits.find_first_not_of('9', std::size_t(keep) + 1) >= std::size_t(kSureDigits);
    }
    d.digits.resize(std::size_t(keep));
    if (up) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        // The carry ran through every kept digit, or none was kept, so the number gains a place.
        // 9.96 at 1 place goes from "99" to "00", then to "100" with pointAt 2, which is 10.0.
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointAt;
        } else {
            ++d.digits[i - 1];
        }
    }
    const std::size_t last = d.digits.find_last_not_of('0');
    // Restores the rule of no trailing zeros after the cut or the carry. An empty string means the
    // value rounded to zero.
    d.digits.resize(last == std::string::npos ? 0 : last + 1);
    return true;
}

// The digits laid out with `dec` places after the point (none when dec <= 0); zeros pad both sides.
std::string layOut(const Digits& d, bool negative, int dec) {
    std::string out;
    // A value rounded to zero has no digits left and so loses its sign: -0.004 at 2 places is
    // "0.00".
    if (negative && !d.digits.empty()) out += '-';
    // Indexes outside the digits read as zero. That fills the gap after the point for small
    // numbers (0.05 has pointAt -1, so its first decimal is index -1) and the end of large ones
    // such as 1500.
    const auto digitAt = [&](long i) {
        return i >= 0 && i < long(d.digits.size()) ? d.digits[std::size_t(i)] : '0';
    };
    if (d.digits.empty() || d.pointAt <= 0) {
        out += '0';
    } else {
        for (long i = 0; i < d.pointAt; ++i) out += digitAt(i);
    }
    if (dec > 0) {
        out += '.';
        for (long i = 0; i < dec; ++i) out += digitAt(d.pointAt + i);
    }
    return out;
}

void appendVar(std::string& out, const Value& v, std::set<const Array*>& open);

}  // namespace

std::string fixedText(double n, int dec) {
    Digits d = shortestDigits(n);
    // The result can be ignored: when nothing is cut, layOut pads the untouched digits with zeros.
    roundDigits(d, dec);
    return layOut(d, n < 0, dec);
}

// Rounds the exact binary value, so it can differ from fixedText: 2.675 at 2 places gives "2.67"
// here and "2.68" there.
std::string cFixed(double n, int dec) {
    if (dec < 0) dec = 0;
    // The widest: 309 integer digits of DBL_MAX, a sign, the point and the decimals.
    std::string out(std::size_t(dec) + 320, '\0');
    const auto r = std::to_chars(out.data(), out.data() + out.size(), n, std::chars_format::fixed, dec);
    out.resize(std::size_t(r.ptr - out.data()));
    return out;
}

std::string cGeneral(double n, int digits) {
    char buf[64];
    // A precision below 1 is raised to 1, as printf treats "%.0g".
    const auto r =
        std::to_chars(buf, buf + sizeof buf, n, std::chars_format::general, digits < 1 ? 1 : digits);
    return std::string(buf, r.ptr);
}

double cNumber(std::string_view text, std::size_t* used) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double v = 0;
    // from_chars takes no sign of its own but a minus: the sign is applied below, so "--1" is no number.
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (first != last && *first == '-') r.ec = std::errc::invalid_argument;
    if (r.ec == std::errc::invalid_argument) {
        if (used) *used = 0;
        return 0;
    }
    // from_chars leaves v unchanged on a range error, so the value has to be chosen here: "1e-400"
    // gives 0 and "1e400" infinity.
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range: an exponent with a minus is below the smallest double, anything else above the
        // largest.
        const std::string_view read(first, std::size_t(r.ptr - first));
        const std::size_t e = read.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < read.size() && read[e + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    }
    // Counted from the start of the text, including skipped white space and the sign: " -12x"
    // gives 4.
    if (used) *used = std::size_t(r.ptr - text.data());
    return negative ? -v : v;
}

double round(double n, int dec) {
    if (!std::isfinite(n) || n == 0) return n;
    Digits d = shortestDigits(n);
    if (!roundDigits(d, dec)) return n;  // exact at those places: unchanged
    if (d.digits.empty()) return 0;
    // Reading the rounded text back gives the double nearest to the decimal result, with no
    // scaling by powers of ten to add an error. 1250 at -2 places becomes "1300" and then 1300.
    const double r = cNumber(layOut(d, n < 0, dec));
    return r == 0 ? 0.0 : r;
}

double intPart(double n) {
    return std::trunc(n);
}

std::string str(double n, int len, int dec) {
    if (len < 1) len = 1;
    if (dec < 0) dec = 0;
    // Keeps room for one digit and the point: length 5 with 4 decimals becomes 3 decimals, and
    // length 2 with 1 decimal becomes none.
    if (dec > 0 && dec > len - 2) dec = len - 2 > 0 ? len - 2 : 0;
    if (!std::isfinite(n)) return std::string(std::size_t(len), '*');
    std::string t = fixedText(n, dec);
    // The width is checked after rounding, because rounding can add a digit: 99.96 in width 4 with
    // 1 decimal becomes "100.0" and gives "****".
    if (t.size() > std::size_t(len)) return std::string(std::size_t(len), '*');
    return std::string(std::size_t(len) - t.size(), ' ') + t;
}

std::string str(const Value& n) {
    if (!n.isNumber()) return {};
    const Number& info = n.numInfo();
    if (info.len >= 0) return str(info.v, info.len, info.dec);
    const int dec = clampDecimals(info.dec);
    std::string t = fixedText(info.v, dec);
    // The point takes a place only when there are decimals: the width is 10 for none and 13 for
    // two.
    const std::size_t width = std::size_t(kDefaultIntegerPlaces + (dec > 0 ? dec + 1 : 0));
    if (t.size() >= width) return t;
    return std::string(width - t.size(), ' ') + t;
}

std::string ntrim(const Value& n) {
    return ltrim(str(n));
}

std::string strZero(double n, int len, int dec) {
    std::string s = str(n, len, dec);
    if (!s.empty() && s[0] == '*') return s;
    std::size_t first = s.find_first_not_of(' ');
    // The number fills the whole width, so a minus is already in front and there is nothing to
    // replace.
    if (first == std::string::npos || first == 0) return s;
    bool negative = s[first] == '-';
    for (std::size_t i = 0; i < first; ++i) s[i] = '0';
    // The minus moves from before the digits to the front, and a zero takes its old place: "  -5"
    // becomes "00-5", then "-005".
    if (negative) {
        s[first] = '0';
        s[0] = '-';
    }
    return s;
}

Value val(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::string digits;
    int intDigits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            (point ? decimals : intDigits)++;
        } else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    // Text such as "-" or "abc" gives a plain 0 without a width, so STR writes it in the default
    // 10 places.
    if (intDigits + decimals == 0) return Value::number(0, -1, 0);
    // The loop collected only digits and one point, so no exponent can reach cNumber: "1e5" reads
    // as 1.
    double v = cNumber(digits);
    if (negative) v = -v;
    // Width: the characters read, but at least what STR needs to write the number back.
    int need = (intDigits > 0 ? intDigits : 1) + (negative ? 1 : 0) + (decimals > 0 ? decimals + 1 : 0);
    // Leading blanks count, so "  12" has width 4. ".5" is two characters but is written back as
    // "0.5", so its width is 3.
    int len = int(i) > need ? int(i) : need;
    return Value::number(v, len, decimals);
}

Number numberResult(double v, int dec) {
    if (dec < 0) {
        const bool whole = std::isfinite(v) && v == std::trunc(v);
        const Value d = set(SET_DECIMALS);
        // Two decimals are used when the setting holds no number.
        dec = whole ? 0 : (d.isNumber() ? int(d.num()) : 2);
    }
    return Number{v, -1, std::int16_t(clampDecimals(dec))};
}

bool empty(const Value& v) {
    switch (v.type()) {
        case Type::Nil:
            return true;
        case Type::Character:
        case Type::Memo:
            return v.str().find_first_not_of(" \t\r\n") == std::string::npos;
        case Type::Numeric:
            return v.num() == 0;
        case Type::Date:
            return v.date().empty();
        case Type::DateTime:
            return v.dateTime().empty();
        case Type::Logical:
            return !v.log();
        case Type::Array:
            return v.arr()->empty();
        // Blocks and objects end up here, so they never count as empty.
        default:
            return false;
    }
}

bool textEqual(std::string_view left, std::string_view right, bool exact) {
    if (exact) return left == right;
    // The test is one-sided: "ABC" matches "AB", but "AB" does not match "ABC".
    if (left.size() < right.size()) return false;
    return left.substr(0, right.size()) == right;
}

int textCompare(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Padding makes "AB" equal to "AB  ", and a byte below the blank sorts before the end of a
        // text: "A" plus a tab comes before "A". The unsigned casts put bytes from 0x80 up after
        // ASCII.
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

namespace {

// Appends to one shared string while it descends into nested arrays. `open` holds the arrays on
// the current path by address, so two different arrays with equal contents are not confused.
void appendVar(std::string& out, const Value& v, std::set<const Array*>& open) {
    switch (v.type()) {
        case Type::Nil:
            out += "NIL";
            break;
        case Type::Character:
        case Type::Memo:
            out += v.str();
            break;
        case Type::Numeric:
            out += ntrim(v);
            break;
        case Type::Date:
            out += dtoc(v.date());
            break;
        case Type::DateTime:
            out += dateTimeText(v.dateTime());
            break;
        case Type::Logical:
            out += v.log() ? ".T." : ".F.";
            break;
        case Type::Block: {
            const std::string& t = v.block()->text();
            out += t.empty() ? "{||...}" : t;
            break;
        }
        case Type::Object:
            out += "<" + v.obj()->className() + ">";
            break;
        case Type::Array: {
            const Array* a = v.arr().get();
            if (!open.insert(a).second) {  // an array that contains itself
                out += "{...}";
                break;
            }
            out += '{';
            for (std::size_t i = 0; i < a->size(); ++i) {
                if (i) out += ", ";
                const Value& item = (*a)[i];
                // Strings are quoted only as array items; a string passed directly to var2char is
                // appended bare by the Character case.
                if (item.isString()) {
                    out += '"' + item.str() + '"';
                } else {
                    appendVar(out, item, open);
                }
            }
            out += '}';
            // The array leaves the set once it is written, so one that appears twice side by side
            // is written in full both times; only true nesting in itself gives "{...}".
            open.erase(a);
            break;
        }
    }
}

}  // namespace

std::string var2char(const Value& v) {
    std::string out;
    std::set<const Array*> open;
    appendVar(out, v, open);
    return out;
}

}  // namespace xpp
