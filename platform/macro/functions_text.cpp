// Text functions of the expression library.
#include <algorithm>

#include "platform/macro/functions.h"
#include "platform/macro/operators.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace xpp::macro {

namespace {

// Checks a text result's length before it is built; on overflow `sub` holds the handler's substitute.
bool fits(const Args& a, double length, Value& sub) {
    // With 0.0 as the first argument, std::max also turns a NaN into 0, as the comparison with NaN
    // is false.
    const double len = std::max(0.0, length);
    // A length above the limit is replaced by limit + 1 before the cast, which keeps the
    // conversion in range and still makes textFits see it as too long.
    return textFits(len > double(kMaxTextLength) ? kMaxTextLength + 1 : std::size_t(len), a.name(), sub);
}

Value fnUpper(Args& a) {
    if (!a.text(0)) return a.error();
    // The argument's own storage becomes the result (index keys call this once per record).
    std::string& s = a.take(0).str();
    upperInPlace(s);
    return Value(std::move(s));
}

Value fnLower(Args& a) {
    if (!a.text(0)) return a.error();
    return Value(lower(a[0].str()));
}

Value fnRtrim(Args& a) {
    if (!a.text(0)) return a.error();
    return Value(rtrim(a[0].str()));
}

Value fnLtrim(Args& a) {
    if (!a.text(0)) return a.error();
    return Value(ltrim(a[0].str()));
}

Value fnAlltrim(Args& a) {
    if (!a.text(0)) return a.error();
    return Value(alltrim(a[0].str()));
}

Value fnSubstr(Args& a) {
    double count = -1;
    if (!a.text(0) || !a.number(1) || !a.optNumber(2, count)) return a.error();
    // The call below passes -1 for an omitted count, so a negative count that was actually written
    // has to be answered here or it would look like an omitted one.
    if (a.given(2) && count < 0) return Value("");
    return Value(substr(a[0].str(), toLong(a[1].num()), a.given(2) ? toLong(count) : -1));
}

Value fnLeft(Args& a) {
    if (!a.text(0) || !a.number(1)) return a.error();
    const long n = toLong(a[1].num());
    return Value(n <= 0 ? std::string() : left(a[0].str(), n));
}

Value fnRight(Args& a) {
    if (!a.text(0) || !a.number(1)) return a.error();
    const long n = toLong(a[1].num());
    return Value(n <= 0 ? std::string() : right(a[0].str(), n));
}

Value fnLen(Args& a) {
    // The length is the number of bytes stored, so a character encoded in several bytes counts
    // more than once.
    if (a.text(0)) return Value(double(a[0].str().size()));
    if (a[0].isArray()) return Value(double(a[0].arr()->size()));
    return a.error();
}

Value fnAt(Args& a) {
    if (!a.text(0) || !a.text(1)) return a.error();
    return Value(double(at(a[0].str(), a[1].str())));
}

Value fnRat(Args& a) {
    if (!a.text(0) || !a.text(1)) return a.error();
    return Value(double(rat(a[0].str(), a[1].str())));
}

Value fnSpace(Args& a) {
    if (!a.number(0)) return a.error();
    Value sub;
    if (!fits(a, a[0].num(), sub)) return sub;
    return Value(space(toLong(a[0].num())));
}

Value fnReplicate(Args& a) {
    if (!a.text(0) || !a.number(1)) return a.error();
    Value sub;
    // The product is formed in double, where a huge count cannot wrap around as it could in an
    // integer, and it is checked before any text is allocated.
    if (!fits(a, double(a[0].str().size()) * a[1].num(), sub)) return sub;
    return Value(replicate(a[0].str(), toLong(a[1].num())));
}

// PADL/PADR/PADC: texts, or numbers, dates and logicals in their text form.
template <std::string (*Pad)(std::string_view, long, char)>
Value pad(Args& a) {
    // Values without a usable text form are refused here; what passes and is not text goes through
    // var2char at the end.
    if (a[0].isNil() || a[0].isArray() || a[0].isBlock() || a[0].isObject() || !a.number(1)) return a.error();
    if (a.given(2) && !a.text(2)) return a.error();
    Value sub;
    if (!fits(a, a[1].num(), sub)) return sub;
    const long n = toLong(a[1].num());
    if (n <= 0) return Value("");
    // Only the first byte of the fill text is used, and an empty fill text falls back to a blank.
    const char fill = a.given(2) && !a[2].str().empty() ? a[2].str()[0] : ' ';
    if (a.text(0)) return Value(Pad(a[0].str(), n, fill));
    return Value(Pad(var2char(a[0]), n, fill));
}

Value fnStrtran(Args& a) {
    double start = 1, count = -1;
    if (!a.text(0) || !a.text(1) || (a.given(2) && !a.text(2)) || !a.optNumber(3, start) ||
        !a.optNumber(4, count))
        return a.error();
    // These views point into the arguments' own strings, so the arguments must stay unchanged
    // until strtran has returned.
    const std::string_view s = a[0].str();
    const std::string_view search = a[1].str();
    const std::string_view repl = a.given(2) ? std::string_view(a[2].str()) : std::string_view();
    // A written count of zero or less means no replacement. It must be caught before the last
    // line, where -1 marks an omitted count.
    if (a.given(4) && count <= 0) return Value(std::string(s));
    // Only a replacement longer than the search text can make the result grow, so other calls skip
    // the check. The test for an empty search text also prevents a division by zero below.
    if (!search.empty() && repl.size() > search.size()) {
        Value sub;
        // An upper bound that does not subtract the replaced text: for 10 bytes, a search text of
        // 2 and a replacement of 5 it gives 10 + 5 * 5 = 35, while the longest real result is 25.
        const double most = double(s.size()) + double(s.size() / search.size()) * double(repl.size());
        if (!fits(a, most, sub)) return sub;
    }
    return Value(strtran(s, search, repl, std::max(1L, toLong(start)), a.given(4) ? toLong(count) : -1));
}

Value fnStuff(Args& a) {
    if (!a.text(0) || !a.number(1) || !a.number(2) || !a.text(3)) return a.error();
    Value sub;
    // The bound ignores the deleted part, so it covers a delete count of 0, when the whole insert
    // is added.
    if (!fits(a, double(a[0].str().size()) + double(a[3].str().size()), sub)) return sub;
    return Value(stuff(a[0].str(), toLong(a[1].num()), std::max(0L, toLong(a[2].num())), a[3].str()));
}

Value fnChr(Args& a) {
    if (!a.number(0)) return a.error();
    // Only the low eight bits count: 321 gives the same character as 65, and -1 gives byte 255.
    return Value(std::string(1, char(static_cast<unsigned long>(toLong(a[0].num())) & 0xFF)));
}

Value fnAsc(Args& a) {
    if (!a.text(0)) return a.error();
    const std::string& s = a[0].str();
    // The cast keeps bytes above 127 positive where char is signed, so the result is 0 to 255.
    // Empty text gives 0, the same as a leading zero byte.
    return Value(s.empty() ? 0 : int(static_cast<unsigned char>(s[0])));
}

template <bool (*Test)(std::string_view)>
Value charTest(Args& a) {
    if (!a.text(0)) return a.error();
    return Value(Test(a[0].str()));
}

// Maps a value so that sorting the results in ascending order sorts the originals in descending
// order. A date comes back as a negative number, not as a date, so a search value must go through
// the same function as the key.
Value fnDescend(Args& a) {
    const Value& v = a[0];
    if (v.isString()) return Value(descend(v.str()));
    // Zero is handled apart because negating it would give a negative zero.
    if (v.isNumber()) return Value(v.num() == 0 ? 0.0 : -v.num());
    if (v.isDate()) return Value(-double(v.date().jd));
    if (v.isLogical()) return Value(!v.log());
    return a.error();
}

// TRIM and RTRIM share one function. UPPER must keep this spelling, since keyShape recognises the
// call by its name.
const Builtin kText[] = {
    {"ALLTRIM", fnAlltrim},
    {"ASC", fnAsc},
    {"AT", fnAt},
    {"CHR", fnChr},
    {"DESCEND", fnDescend},
    {"ISALPHA", charTest<isAlpha>},
    {"ISDIGIT", charTest<isDigit>},
    {"ISLOWER", charTest<isLower>},
    {"ISUPPER", charTest<isUpper>},
    {"LEFT", fnLeft},
    {"LEN", fnLen},
    {"LOWER", fnLower},
    {"LTRIM", fnLtrim},
    {"PADC", pad<padc>},
    {"PADL", pad<padl>},
    {"PADR", pad<padr>},
    {"RAT", fnRat},
    {"REPLICATE", fnReplicate},
    {"RIGHT", fnRight},
    {"RTRIM", fnRtrim},
    {"SPACE", fnSpace},
    {"STRTRAN", fnStrtran},
    {"STUFF", fnStuff},
    {"SUBSTR", fnSubstr},
    {"TRIM", fnRtrim},
    {"UPPER", fnUpper},
};

}  // namespace

std::span<const Builtin> textFunctions() {
    return kText;
}

}  // namespace xpp::macro
