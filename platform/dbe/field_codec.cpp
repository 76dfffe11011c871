/*
 * Converts table field values to and from the bytes of a record, choosing the form by the field's
 * type letter and length. Writing goes through encodeFault, which reports a misfit as a code:
 * encodeField turns that code into a raised error, while fieldFault runs the same writer on a
 * scratch buffer to learn the code alone. Varying-length fields kept in the record also need bits
 * in the null-flags bytes, so markFieldWritten has to follow encodeField, and blankNullFlags goes
 * with blankField for a new record. decodeRecordField reads those bits, while decodeField sees
 * just the field's own bytes.
 */
#include "platform/dbe/field_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/sys/error.h"
#include "platform/value/convert.h"

namespace xpp {

namespace {

[[noreturn]] void fieldError(int genCode, const FieldDesc& f, const Value& v) {
    ErrorRef e = makeError(genCode, 0,
                           genCode == XPP_ERR_FIELD_TYPE ? "Invalid data type for database field"
                                                         : "Length of database field was exceeded",
                           "FIELDPUT", Value::array({Value(f.name), v}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

// Going through unsigned char keeps bytes from 0x80 up from sign-extending into the higher ones,
// and the shifts make the result independent of the host's byte order.
std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
           std::uint32_t(u[3]) << 24;
}

void putLe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

bool validCivil(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes the table below.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Gives -1 at the first byte that is no digit, so a blank date is told apart from zeros. The
// callers pass at most four digits, which cannot overflow.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The usual case: optional blanks, sign, up to 15 digits with one point. False for anything else.
bool quickNumber(const char* p, std::uint32_t n, double& out) {
    std::uint32_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    // A field of blanks alone, or of no length, counts as the number 0.
    if (i == n) {
        out = 0;
        return true;
    }
    bool negative = p[i] == '-';
    if (negative) ++i;
    std::int64_t v = 0;
    // decimals stays -1 until the point is met, then counts the digits after it. For "-12.50", v
    // becomes 1250 and decimals 2, so the result is -(1250 / 100) = -12.5.
    int digitsSeen = 0, decimals = -1;
    for (; i < n; ++i) {
        char c = p[i];
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            // Fifteen digits keep v below 1e15, which a double holds exactly, and keep decimals
            // within the scale table. Leading zeros count too.
            if (++digitsSeen > 15) return false;
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            // A trailing blank, a comma, a second point or an asterisk ends up here and leaves the
            // field to the slower path in decodeNumber.
            return false;
        }
    }
    if (digitsSeen == 0) return false;
    static const double scale[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double d = double(v);
    // Both operands are exact, so this single division rounds once and gives the double nearest to
    // the written decimal.
    if (decimals > 0) d /= scale[decimals];
    out = negative ? -d : d;
    return true;
}

Value decodeNumber(const FieldDesc& f, const char* bytes) {
    double quick;
    if (quickNumber(bytes, f.len, quick)) return Value::number(quick, int(f.len), int(f.dec));
    char tmp[64];
    // Field bytes carry no terminator, so they are copied and ended here; a field wider than 63
    // bytes is read by its first 63.
    std::size_t n = std::min<std::size_t>(f.len, sizeof tmp - 1);
    std::memcpy(tmp, bytes, n);
    tmp[n] = 0;
    char* p = tmp;
    while (*p == ' ') ++p;
    double v = 0;
    // A field filled with asterisks reads as 0, and a decimal comma is taken as a point.
    if (*p && *p != '*') {
        for (char* q = p; *q; ++q)
            if (*q == ',') *q = '.';
        v = cNumber(p);
        if (!std::isfinite(v)) v = 0;
    }
    return Value::number(v, int(f.len), int(f.dec));
}

// Days a date-time may name: 0001-01-01 .. 9999-12-31; milliseconds in a day.
constexpr std::int32_t kFirstDay = 1721426;
constexpr std::int32_t kLastDay = 5373484;
constexpr std::int32_t kDayMs = 86400000;

const double kPowers[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                          1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};

double powerOf10(std::uint32_t dec) {
    return dec < std::size(kPowers) ? kPowers[dec] : std::pow(10.0, double(dec));
}

// Signed little-endian integer of `len` (1..8) bytes.
std::int64_t readSigned(const char* p, std::uint32_t len) {
    std::uint64_t u = 0;
    for (std::uint32_t i = 0; i < len; ++i) u |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    // Fills the bytes above the field with its sign bit: the single byte FE becomes -2. Eight
    // bytes need no filling, and shifting by 64 would be undefined.
    if (len < 8 && (u >> (8 * len - 1)) & 1) u |= ~std::uint64_t(0) << (8 * len);
    return std::int64_t(u);
}

// The width STR gives an integer field: sign, its largest number of digits, and the point with decimals.
int integerWidth(const FieldDesc& f) {
    // Indexed by the field's length in bytes. Four bytes have 10 digits; with 2 decimals that
    // leaves 8 whole digits, so the width is 1 + 8 + 3 = 12. At least one whole digit is kept.
    static const int digits[] = {0, 3, 5, 7, 10, 12, 15, 17, 19};
    int whole = std::max(digits[f.len] - int(f.dec), 1);
    return 1 + whole + (f.dec ? int(f.dec) + 1 : 0);
}

// The stored integer is the value times 10^dec: 1234 with 2 decimals reads as 12.34.
Value decodeInteger(const FieldDesc& f, const char* bytes) {
    const double v = double(readSigned(bytes, f.len));
    return Value::number(f.dec ? v / powerOf10(f.dec) : v, integerWidth(f), int(f.dec));
}

int encodeInteger(const FieldDesc& f, const Value& v, char* bytes) {
    const double r = std::round(v.num() * powerOf10(f.dec));  // half away from zero
    const double limit = std::ldexp(1.0, int(8 * f.len - 1));
    // Must precede the cast, which is undefined for a double out of range. One byte takes -128 to
    // 127; written as a negated test, it refuses NaN as well.
    if (!(r >= -limit && r < limit)) return XPP_ERR_FIELD_LEN;
    const auto u = std::uint64_t(std::int64_t(r));
    for (std::uint32_t i = 0; i < f.len; ++i) bytes[i] = char((u >> (8 * i)) & 0xFF);
    return 0;
}

}  // namespace

// A T or @ field shorter than eight bytes is handled as text by decodeField and encodeFault, and
// blankField fills it with blanks.
bool isDateTimeField(const FieldDesc& f) {
    return (f.type == 'T' || f.type == '@') && f.len >= 8;
}

std::int32_t julianDay(int y, int m, int d) {
    if (!validCivil(y, m, d)) return 0;
    // January and February count as months of the previous year, which puts the leap day at the
    // year's end. 2000-01-01 gives 2483334 + 336 - 51 + 1 - 32075 = 2451545.
    int a = m <= 2 ? -1 : 0;
    return (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 - (3 * ((y + 4900 + a) / 100)) / 4 +
           d - 32075;
}

// Inverse of julianDay, in integer arithmetic: 2451545 gives 2000, 1, 1. It does not check jd, so
// an empty date must be sorted out before the call, as encodeFault does.
void civilDate(std::int32_t jd, int& y, int& m, int& d) {
    long l = long(jd) + 68569;
    long n = (4 * l) / 146097;
    l = l - (146097 * n + 3) / 4;
    long i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    long j = (80 * l) / 2447;
    d = int(l - (2447 * j) / 80);
    l = j / 11;
    m = int(j + 2 - 12 * l);
    y = int(100 * (n - 49) + i + l);
}

bool isMemoField(const FieldDesc& f) {
    switch (f.type) {
        case 'V':
            return !f.inRecordVar();
        case 'M':
        case 'G':
        case 'P':
        case 'W':
            return true;
        default:
            return false;
    }
}

bool formatNumber(double v, int len, int dec, std::string& out) {
    if (!std::isfinite(v) || len <= 0) return false;
    std::string text;
    double scale = std::pow(10.0, dec);
    double r = std::fabs(v) * scale;
    // Above this, close to 2^53, a double has no fraction left to round, so the value is formatted
    // as it is.
    if (r < 9e15) {
        // Half away from zero, counting a product within 15 significant digits of a half as the half (so
        // that 1.005 stores as 1.01, as STR() gives it).
        double whole = std::floor(r);
        double frac = r - whole;
        // 1.005 * 100 comes out just below 100.5; the tolerance, about 5e-13 here, still lifts it
        // to 101, hence 1.01.
        r = frac >= 0.5 || std::fabs(frac - 0.5) <= 5e-15 * std::max(1.0, r) ? whole + 1 : whole;
        // Drops the sign of a value that rounds to zero, so -0.004 with 2 decimals gives "0.00"
        // and not "-0.00".
        if (r == 0) v = 0;
        text = (v < 0 ? "-" : "") + cFixed(r / scale, dec);
    } else {
        text = cFixed(v, dec);
    }
    // Digits are never cut to make a number fit, and `out` is untouched on failure. With room,
    // 12.5 in width 8 with 2 decimals becomes three blanks and "12.50".
    if (text.size() > std::size_t(len)) return false;
    out.assign(std::size_t(len) - text.size(), ' ');
    out.append(text);
    return true;
}

Value decodeField(const FieldDesc& f, const char* bytes) {
    switch (f.type) {
        case 'N':
        case 'F':
            return decodeNumber(f, bytes);
        case 'D': {
            if (f.len < 8) return Value(Date{});
            int y = digits(bytes, 4), m = digits(bytes + 4, 2), d = digits(bytes + 6, 2);
            if (y < 0 || m < 0 || d < 0) return Value(Date{});
            // julianDay returns 0 for a day that does not exist, such as 20230230, which makes the
            // date empty.
            return Value(Date{julianDay(y, m, d)});
        }
        case 'L': {
            char c = f.len ? bytes[0] : ' ';
            return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
        }
        case 'I':
        case '+':
            // Leaving the switch, here and in the length checks below, returns the raw bytes as
            // text.
            if (f.len > 8) break;
            return decodeInteger(f, bytes);
        case 'B': {
            if (f.len < 8) break;
            double d;
            std::memcpy(&d, bytes, 8);
            return Value::number(std::isfinite(d) ? d : 0, 20, int(f.dec));
        }
        case 'Y': {
            if (f.len < 8) break;
            std::int64_t i;
            std::memcpy(&i, bytes, 8);
            // The integer counts ten-thousandths: 123456 reads as 12.3456.
            return Value::number(double(i) / 10000.0, 20, 4);
        }
        case 'T':
        case '@': {
            if (f.len < 8) break;
            DateTime t{std::int32_t(le32(bytes)), std::int32_t(le32(bytes + 4))};
            if (t.jd < kFirstDay || t.jd > kLastDay) return Value(DateTime{});
            // A time outside the day is read as midnight, so the valid day is kept.
            if (t.ms < 0 || t.ms >= kDayMs) t.ms = 0;
            return Value(t);
        }
        default:
            break;
    }
    return Value(std::string(bytes, f.len));
}

namespace {

// Writes the bytes of a non-memo field as encodeField does; the genCode encodeField raises instead (62, 63),
// with nothing written then, or 0.
int encodeFault(const FieldDesc& f, const Value& v, char* bytes) {
    // Every check stands before the first write to `bytes`. encodeField's promise that a refused
    // value leaves the record unchanged rests on this order, so keep it when adding a type.
    switch (f.type) {
        case 'N':
        case 'F': {
            if (!v.isNumber()) return XPP_ERR_FIELD_TYPE;
            std::string s;
            if (!formatNumber(v.num(), int(f.len), int(f.dec), s)) return XPP_ERR_FIELD_LEN;
            // On success formatNumber has padded the text to exactly f.len characters, so this
            // copy fills the field.
            std::memcpy(bytes, s.data(), f.len);
            return 0;
        }
        case 'D': {
            if (!v.isDate()) return XPP_ERR_FIELD_TYPE;
            char buf[16];
            // Tested first because civilDate would turn the empty day number into a meaningless
            // date.
            if (v.date().empty()) {
                std::memset(bytes, ' ', f.len);
                return 0;
            }
            int y, m, d;
            civilDate(v.date().jd, y, m, d);
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", y % 10000, m, d);
            std::memset(bytes, ' ', f.len);
            std::memcpy(bytes, buf, std::min<std::size_t>(8, f.len));
            return 0;
        }
        case 'L':
            if (!v.isLogical()) return XPP_ERR_FIELD_TYPE;
            if (f.len) bytes[0] = v.log() ? 'T' : 'F';
            return 0;
        case 'I':
        case '+':
            // As in decodeField, an unexpected length drops to the text branch below, which then
            // demands a string.
            if (f.len > 8) break;
            if (!v.isNumber()) return XPP_ERR_FIELD_TYPE;
            return encodeInteger(f, v, bytes);
        case 'B': {
            if (f.len < 8) break;
            if (!v.isNumber()) return XPP_ERR_FIELD_TYPE;
            double d = v.num();
            std::memcpy(bytes, &d, 8);
            return 0;
        }
        case 'Y': {
            if (f.len < 8) break;
            if (!v.isNumber()) return XPP_ERR_FIELD_TYPE;
            double r = std::round(v.num() * 10000.0);
            // The bounds are -2^63 and 2^63, the upper one excluded because it does not fit the
            // integer. NaN fails the comparison too.
            if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return XPP_ERR_FIELD_LEN;
            std::int64_t i = std::int64_t(r);
            std::memcpy(bytes, &i, 8);
            return 0;
        }
        case 'T':
        case '@': {
            if (f.len < 8) break;
            DateTime t;
            if (v.isDateTime())
                t = v.dateTime();
            else if (v.isDate())
                t.jd = v.date().jd;
            else
                return XPP_ERR_FIELD_TYPE;
            if (t.empty()) t.ms = 0;
            // Days outside this range are refused because decodeField would read them back as
            // empty.
            if ((!t.empty() && (t.jd < kFirstDay || t.jd > kLastDay)) || t.ms < 0 || t.ms >= kDayMs)
                return XPP_ERR_FIELD_LEN;
            putLe32(bytes, std::uint32_t(t.jd));
            putLe32(bytes + 4, std::uint32_t(t.ms));
            std::memset(bytes + 8, 0, f.len - 8);
            return 0;
        }
        default:
            break;
    }
    if (!v.isString()) return XPP_ERR_FIELD_TYPE;
    const std::string& s = v.str();
    if (f.inRecordVar()) {
        // Left-aligned; a shorter value is padded (blanks for V, zeros for Q) and its length ends the field.
        const std::size_t n = std::min<std::size_t>(s.size(), f.len);
        // "abc" in a 10-byte V becomes "abc", six blanks and a last byte of 3. A value that fills
        // the field leaves no room for a length, so the length bit set by markFieldWritten has to
        // tell the two cases apart.
        std::memcpy(bytes, s.data(), n);
        if (n < f.len) {
            std::memset(bytes + n, f.type == 'Q' ? 0 : ' ', f.len - n);
            bytes[f.len - 1] = char(n);
        }
        return 0;
    }
    std::size_t n = std::min<std::size_t>(s.size(), f.len);
    std::memcpy(bytes, s.data(), n);
    std::memset(bytes + n, ' ', f.len - n);
    return 0;
}

}  // namespace

void encodeField(const FieldDesc& f, const Value& v, char* bytes) {
    if (const int fault = encodeFault(f, v, bytes)) fieldError(fault, f, v);
}

int fieldFault(const FieldDesc& f, const Value& v) {
    if (isMemoField(f)) return v.isString() ? 0 : XPP_ERR_FIELD_TYPE;
    // At least one byte, so that a field of length 0 still gets a usable pointer.
    std::vector<char> scratch(std::max<std::uint32_t>(f.len, 1));
    return encodeFault(f, v, scratch.data());
}

void blankField(const FieldDesc& f, char* bytes) {
    if (f.inRecordVar()) {
        std::memset(bytes, f.type == 'Q' ? 0 : ' ', f.len);
        // A stored length of 0, which takes effect through the length bit that blankNullFlags
        // sets.
        bytes[f.len - 1] = 0;
        return;
    }
    // Blanks in a binary field would read as data: four of them make the integer 538976288. A
    // 4-byte memo reference is binary as well, while a longer one is text.
    bool binary = f.type == 'I' || f.type == '+' || f.type == 'B' || f.type == 'Y' || isDateTimeField(f) ||
                  f.type == '0' || (isMemoField(f) && f.len == 4);
    std::memset(bytes, binary ? 0 : ' ', f.len);
}

namespace {

bool nullFlag(const TableLayout& layout, const char* record, int bit) {
    // A field without such a bit (-1), or a table without the flags column, reads as not set.
    // Otherwise bit 10 is bit 2 of the second byte.
    if (bit < 0 || std::uint32_t(bit) >= 8 * layout.nullFlagsLength) return false;
    return (static_cast<unsigned char>(record[layout.nullFlagsOffset + std::uint32_t(bit) / 8]) >>
            (bit % 8)) &
           1;
}

void setNullFlag(const TableLayout& layout, char* record, int bit, bool on) {
    // The same bounds as nullFlag, so the marking functions can be called for any field and do
    // nothing where there is no bit.
    if (bit < 0 || std::uint32_t(bit) >= 8 * layout.nullFlagsLength) return;
    char& byte = record[layout.nullFlagsOffset + std::uint32_t(bit) / 8];
    const auto mask = static_cast<unsigned char>(1u << (bit % 8));
    byte = char(on ? static_cast<unsigned char>(byte) | mask : static_cast<unsigned char>(byte) & ~mask);
}

}  // namespace

Value decodeRecordField(const TableLayout& layout, const FieldDesc& f, const char* record) {
    const char* bytes = record + f.offset;
    if (!f.inRecordVar()) return decodeField(f, bytes);
    // With the length bit clear, the value takes the whole field. With it set, the last byte is
    // the length, capped at f.len - 1 so that the length byte itself is never part of the text.
    std::size_t n = f.len;
    if (nullFlag(layout, record, f.lengthBit))
        n = std::min<std::size_t>(static_cast<unsigned char>(bytes[f.len - 1]), f.len - 1);
    return Value(std::string(bytes, n));
}

bool recordFieldIsNull(const TableLayout& layout, const FieldDesc& f, const char* record) {
    return nullFlag(layout, record, f.nullBit);
}

void markFieldNull(const TableLayout& layout, const FieldDesc& f, char* record) {
    setNullFlag(layout, record, f.nullBit, true);
}

void markFieldWritten(const TableLayout& layout, const FieldDesc& f, const Value& v, char* record) {
    setNullFlag(layout, record, f.nullBit, false);
    // A string as long as the field, or longer and so cut, clears the bit; otherwise its last
    // character would be read as a length.
    if (f.inRecordVar()) setNullFlag(layout, record, f.lengthBit, !v.isString() || v.str().size() < f.len);
}

void blankNullFlags(const TableLayout& layout, char* record) {
    if (layout.nullFlagsLength == 0) return;
    std::memset(record + layout.nullFlagsOffset, 0, layout.nullFlagsLength);
    for (const FieldDesc& f : layout.fields)
        if (f.inRecordVar()) setNullFlag(layout, record, f.lengthBit, true);
}

bool readMemoBlock(const FieldDesc& f, const char* bytes, std::uint32_t& block) {
    block = 0;
    if (f.len == 4) {
        block = le32(bytes);
        return true;
    }
    std::uint32_t i = 0;
    auto blank = [&](std::uint32_t k) { return bytes[k] == ' ' || bytes[k] == 0; };
    while (i < f.len && blank(i)) ++i;
    std::uint64_t v = 0;
    for (; i < f.len && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        v = v * 10 + std::uint64_t(bytes[i] - '0');
        // Checked after each digit, so the 64-bit v cannot overflow however long the run is.
        if (v > 0xFFFFFFFFu) return false;
    }
    while (i < f.len && blank(i)) ++i;
    // Anything left after the digits, as in "12 34" or "12a", is no reference. A field of blanks
    // alone gets through with block 0.
    if (i < f.len) return false;
    block = std::uint32_t(v);
    return true;
}

std::uint32_t memoBlock(const FieldDesc& f, const char* bytes) {
    std::uint32_t block = 0;
    return readMemoBlock(f, bytes, block) ? block : 0;
}
void setMemoBlock(const FieldDesc& f, char* bytes, std::uint32_t block) {
    if (f.len == 4) {
        putLe32(bytes, block);
        return;
    }
    std::memset(bytes, ' ', f.len);
    // No memo is written as blanks here and as four zero bytes above; readMemoBlock reads both as
    // 0.
    if (block == 0) return;
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%u", block);
    // Right-aligned: block 1234 in a 10-byte field is six blanks and "1234".
    if (std::uint32_t(n) <= f.len) std::memcpy(bytes + f.len - std::uint32_t(n), buf, std::size_t(n));
}

}  // namespace xpp
