/*
 * Dates are kept as Julian day numbers, and makeDate and splitDate convert them to and from year,
 * month and day; the text and calendar functions build on these two. dtos and stod use a fixed
 * layout, while dtoc and ctod read the format, century and epoch settings at each call, so a
 * changed setting acts on the next one. parseFormat breaks the format into fields that writing and
 * reading both follow, with digitsOf giving the field widths. Input that names no existing day
 * becomes the empty date, which has to be tested for before splitDate is called.
 */
#include "platform/value/date.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/value/settings.h"

namespace xpp {

namespace {

// Indexed by dow() - 1, so Sunday must stay first.
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

bool isLeap(int y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// The month must be 1..12, as it indexes the table. validDate tests the month before it calls
// this.
int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

char partOf(char c) {
    switch (c) {
        case 'y':
        case 'Y':
            return 'Y';
        case 'm':
        case 'M':
            return 'M';
        case 'd':
        case 'D':
            return 'D';
        default:
            return 0;
    }
}

// One element of the date format: a part (with the number of letters written) or a literal character.
struct Field {
    char part;  // 'Y', 'M', 'D' or 0 for a literal
    int width;
    char literal;
};

// A run of the same part letter, in either case, becomes one field, and each other character
// becomes a literal of its own. "mm/dd/yyyy" gives M of width 2, '/', D of width 2, '/', Y of
// width 4.
std::vector<Field> parseFormat(std::string_view fmt) {
    std::vector<Field> out;
    for (std::size_t i = 0; i < fmt.size();) {
        const char p = partOf(fmt[i]);
        if (!p) {
            out.push_back({0, 1, fmt[i++]});
            continue;
        }
        std::size_t j = i;
        while (j < fmt.size() && partOf(fmt[j]) == p) ++j;
        out.push_back({p, int(j - i), 0});
        i = j;
    }
    return out;
}

std::string formatText() {
    const Value f = set(SET_DATEFORMAT);
    return f.isString() && !f.str().empty() ? f.str() : std::string("mm/dd/yyyy");
}

bool centuryOn() {
    const Value c = set(SET_CENTURY);
    // Only a logical false turns the century off; a setting of another type counts as on.
    return !c.isLogical() || c.log();
}

int epoch() {
    const Value e = set(SET_EPOCH);
    return e.isNumber() ? int(e.num()) : 1900;
}

// Digits written for a part: years 4 or 2 by the century rule, months and days the letters of the format
// (at least 2).
int digitsOf(const Field& f, bool century) {
    if (f.part == 'Y') return f.width >= 3 && century ? 4 : 2;
    return f.width < 2 ? 2 : f.width;
}

// Takes an unsigned char because, where char is signed, bytes from 0x80 up would be negative and
// fail the upper tests. The result does not depend on the process locale.
bool isLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x8A || c == 0x8C || c == 0x8E ||
           c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Needs one to four digits, which ctod ensures. Three digits are taken as written, so "007" is the
// year 7.
int yearFromText(const std::string& digits) {
    const int y = std::stoi(digits);
    if (digits.size() > 2) return y;
    const int e = epoch();
    // Starts in the century of the epoch and moves on by 100 years when that falls before it. With
    // epoch 1930, "30" is 1930, while "29" first gives 1929 and then 2029.
    int full = e / 100 * 100 + y;
    if (full < e) full += 100;
    return full;
}

}  // namespace

DateLayout dateLayout() {
    DateLayout l;
    const auto fields = parseFormat(formatText());
    int n = 0;
    bool fourDigitYear = false;
    for (const Field& f : fields) {
        if (f.part == 0) {
            if (l.separator.empty()) l.separator = std::string(1, f.literal);
            continue;
        }
        if (f.part == 'Y' && f.width >= 3) fourDigitYear = true;
        // A part that appears again keeps its first position, and only new parts take a slot in
        // the order.
        bool seen = false;
        for (int k = 0; k < n; ++k) seen = seen || l.order[k] == f.part;
        if (!seen && n < 3) l.order[n++] = f.part;
    }
    l.century = fourDigitYear && centuryOn();
    return l;
}

bool validDate(int y, int m, int d) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

Date makeDate(int y, int m, int d) {
    if (!validDate(y, m, d)) return Date{};
    // January and February count as months 11 and 12 of the year before, which puts the leap day
    // at the end of the counted year.
    const int a = m <= 2 ? -1 : 0;
    // The integer divisions drop their remainders on purpose, so the terms cannot be merged or
    // reordered. For 1 January 2000 they give 2483334 + 336 - 51 + 1 - 32075 = 2451545.
    const int jd = (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
                   (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075;
    return Date{jd};
}

void splitDate(Date date, int& y, int& m, int& d) {
    int l = date.jd + 68569;
    // n counts centuries, and the next line leaves fewer than 36525 days, so the product with 4000
    // below stays within an int.
    const int n = (4 * l) / 146097;
    l = l - (146097 * n + 3) / 4;
    const int i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const int j = (80 * l) / 2447;
    d = l - (2447 * j) / 80;
    // This is 1 for January and February, which were counted at the end of the previous year, and
    // 0 otherwise. It brings the month back to 1 or 2 and adds the year. Day 2451545 gives j = 11,
    // so month 1 of 2000.
    l = j / 11;
    m = j + 2 - 12 * l;
    y = 100 * (n - 49) + i + l;
}

Date today() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return makeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

bool writeDtos(Date d, char* out) {
    if (d.empty()) {
        std::memset(out, ' ', 8);
        return true;
    }
    int y = 0, m = 0, dd = 0;
    splitDate(d, y, m, dd);
    if (y < 0 || y > 9999) return false;
    // Fills the year from its last digit backwards and uses y up on the way.
    for (int i = 3; i >= 0; --i, y /= 10) out[i] = char('0' + y % 10);
    out[4] = char('0' + m / 10);
    out[5] = char('0' + m % 10);
    out[6] = char('0' + dd / 10);
    out[7] = char('0' + dd % 10);
    return true;
}

std::string dtos(Date d) {
    char text[8];
    // Years that do not fit four digits go on to snprintf, which lets the text grow wider.
    if (writeDtos(d, text)) return std::string(text, sizeof text);
    int y, m, dd;
    splitDate(d, y, m, dd);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, dd);
    return buf;
}

Date stod(std::string_view s) {
    if (s.size() < 8) return Date{};
    s = s.substr(0, 8);  // a padded field or a longer text: its first eight characters
    // Checking the digits first means stoi below cannot throw. Eight blanks fail here too, so the
    // text dtos writes for the empty date reads back as the empty date.
    for (char c : s)
        if (c < '0' || c > '9') return Date{};
    const std::string t(s);
    return makeDate(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)));
}

std::string dtoc(Date d) {
    const bool century = centuryOn();
    int y = 0, m = 0, dd = 0;
    if (!d.empty()) splitDate(d, y, m, dd);
    std::string out;
    for (const Field& f : parseFormat(formatText())) {
        if (f.part == 0) {
            out += f.literal;
            continue;
        }
        const int digits = digitsOf(f, century);
        // Blanks take the width the digits would have, so an empty date lines up with the others:
        // "mm/dd/yyyy" gives "  /  /    ".
        if (d.empty()) {
            out.append(std::size_t(digits), ' ');
            continue;
        }
        int v = f.part == 'Y' ? y : (f.part == 'M' ? m : dd);
        if (f.part == 'Y' && digits == 2) v %= 100;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", digits, v);
        out += buf;
    }
    return out;
}

Date ctod(std::string_view s) {
    std::vector<std::string> groups;
    std::string cur;
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Any other character that is no digit, a minus included, merely ends a group of digits.
        if (isLetter(c)) return Date{};
        if (c >= '0' && c <= '9') {
            cur += ch;
        } else if (!cur.empty()) {
            groups.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) groups.push_back(cur);

    const auto fields = parseFormat(formatText());
    std::vector<Field> parts;
    bool hasLiteral = false;
    for (const Field& f : fields) {
        if (f.part) {
            parts.push_back(f);
        } else {
            hasLiteral = true;
        }
    }
    // Groups and parts are paired by position below, so the format must have exactly three parts.
    if (parts.size() != 3) return Date{};

    if (groups.size() == 1 && !hasLiteral) {
        // A format without separators: the digits by the widths of its parts, the year as written.
        const std::string all = groups[0];
        groups.clear();
        std::size_t pos = 0;
        const bool century = centuryOn();
        for (const Field& f : parts) {
            // The same widths as dtoc writes: under "yyyymmdd", "20240315" splits into 2024, 03
            // and 15, but with the century off the year takes two digits and "240315" is expected.
            std::size_t w = std::size_t(digitsOf(f, century));
            if (pos + w > all.size()) return Date{};
            groups.push_back(all.substr(pos, w));
            pos += w;
        }
        // Digits left over reject the text instead of being dropped.
        if (pos != all.size()) return Date{};
    }
    if (groups.size() != 3) return Date{};
    int y = 0, m = 0, d = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        // Also keeps the numbers small enough for stoi.
        if (groups[k].size() > 4) return Date{};
        switch (parts[k].part) {
            case 'Y':
                y = yearFromText(groups[k]);
                break;
            case 'M':
                m = std::stoi(groups[k]);
                break;
            default:
                d = std::stoi(groups[k]);
                break;
        }
    }
    // A format that repeats a part leaves another at 0, which makeDate turns into the empty date,
    // as it does a day like 30 February.
    return makeDate(y, m, d);
}

int year(Date d) {
    if (d.empty()) return 0;
    int y, m, dd;
    splitDate(d, y, m, dd);
    return y;
}

int month(Date d) {
    if (d.empty()) return 0;
    int y, m, dd;
    splitDate(d, y, m, dd);
    return m;
}

int day(Date d) {
    if (d.empty()) return 0;
    int y, m, dd;
    splitDate(d, y, m, dd);
    return dd;
}

int dow(Date d) {
    // Day 2451545, 1 January 2000, gives (2451546 % 7) + 1 = 7, a Saturday.
    return d.empty() ? 0 : (d.jd + 1) % 7 + 1;
}

std::string cdow(Date d) {
    return d.empty() ? std::string() : kDayNames[dow(d) - 1];
}

std::string cmonth(Date d) {
    return d.empty() ? std::string() : kMonthNames[month(d) - 1];
}

std::string timeText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string clockText(DateTime t) {
    if (t.empty()) return std::string(8, ' ');
    // A time outside the day is shown as midnight. 45,296,789 ms gives "12:34:56".
    const int ms = t.ms >= 0 && t.ms < 86400000 ? t.ms : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
    return buf;
}

std::string dateTimeText(DateTime t) {
    return dtoc(Date{t.jd}) + " " + clockText(t);
}

double seconds() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The fraction comes from the same clock reading as the whole seconds, so the two cannot
    // straddle a tick. to_time_t may round up on some platforms, which would make the fraction
    // negative; it is then taken as 0.
    double frac = duration<double>(now.time_since_epoch()).count() - double(t);
    if (frac < 0) frac = 0;
    return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
}

}  // namespace xpp
