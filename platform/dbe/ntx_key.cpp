/*
 * Turns values into the bytes an index compares, and computes how many such keys fit a page.
 * encode checks the value against the key type before it writes out, then leaves numbers to number
 * and dates to dateText. The methods share no state.
 */
#include "platform/dbe/ntx_key.h"

#include <cmath>
#include <cstdio>

#include "platform/value/convert.h"

namespace xpp {

// For example, -12.5 with length 8 and 2 decimals gives the digits 12.50, padded to 00012.50 and
// then complemented to ,,,+*.', in which each digit lies below '0'. Negative keys thus sort before
// positive ones, and larger magnitudes first.
std::string NtxKey::number(double v, int length, int decimals) {
    if (decimals < 0) decimals = 0;
    std::string digits;
    double scale = std::pow(10.0, decimals);
    double scaled = std::fabs(v) * scale;
    bool negative = v < 0;
    char buf[400];
    if (scaled < 1e15) {
        // Half away from zero on the decimal digits the value was written with.
        long long n = static_cast<long long>(std::floor(scaled + 0.5 + 1e-9 * (scaled + 1)));
        // A negative value that rounds to zero must get the same key as zero, not a complemented
        // one.
        if (n == 0) negative = false;
        std::snprintf(buf, sizeof buf, "%lld", n);
        digits = buf;
        if (decimals > 0) {
            // Zeros are added until one digit stands before the point: 5 with 2 decimals becomes
            // 005, then 0.05.
            if (static_cast<int>(digits.size()) <= decimals)
                digits.insert(0, decimals + 1 - digits.size(), '0');
            digits.insert(digits.size() - decimals, ".");
        }
    } else {
        digits = cFixed(std::fabs(v), decimals);
    }
    std::string text = (negative ? "-" : "") + digits;
    // The sign counts towards the width, so the '0' that replaces it below has room.
    if (static_cast<int>(text.size()) > length) return std::string(length, '*');
    std::string key(length - text.size(), '0');
    if (negative) {
        key += '0';
        key += digits;
        for (char& c : key) c = static_cast<char>(0x5C - static_cast<unsigned char>(c));
    } else {
        key += digits;
    }
    return key;
}

std::string NtxKey::dateText(std::int32_t jd) {
    if (jd <= 0) return std::string(8, ' ');
    long l = jd + 68569;
    long n = (4 * l) / 146097;
    l = l - (146097 * n + 3) / 4;
    long i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    long j = (80 * l) / 2447;
    long d = l - (2447 * j) / 80;
    l = j / 11;
    // j counts months from March, so 11 and 12 are January and February of the next year; l
    // carries that year. Day 2451545 gives j = 11, l = 1 and the text 20000101.
    long m = j + 2 - 12 * l;
    long y = 100 * (n - 49) + i + l;
    if (y < 0 || y > 9999) return std::string(8, ' ');
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04ld%02ld%02ld", y, m, d);
    return buf;
}

bool NtxKey::encode(const Value& v, char type, int length, int decimals, bool prefix, std::string& out) {
    switch (type) {
        case 'C': {
            if (!v.isString()) return false;
            const std::string& s = v.str();
            out.assign(s, 0, std::min<std::size_t>(s.size(), length));
            // A prefix key stays short, so that it can stand for the start of longer keys.
            if (!prefix) out.resize(length, ' ');
            return true;
        }
        case 'N':
            if (!v.isNumber()) return false;
            out = number(v.num(), length, decimals);
            return true;
        case 'D':
            if (!v.isDate()) return false;
            out = dateText(v.date().jd);
            out.resize(length, ' ');
            return true;
        case 'L':
            if (!v.isLogical()) return false;
            out.assign(1, v.log() ? 'T' : 'F');
            out.resize(length, ' ');
            return true;
        default:
            return false;
    }
}

int NtxKey::maxItems(int keySize) {
    // Each item costs its key, 8 bytes of pointers and a 2-byte offset; one slot is set aside for
    // the right-most child. A 10-byte key gives 1020 / 20 = 51, half 25, so 50 items.
    int half = ((1020 / (keySize + 10)) - 1) / 2;
    if (half < 1) half = 1;
    return 2 * half;
}

}  // namespace xpp
