// Number and conversion functions of the expression library.
#include <algorithm>
#include <cmath>

#include "platform/macro/functions.h"
#include "platform/macro/macro_error.h"
#include "platform/macro/operators.h"
#include "platform/value/convert.h"
#include "platform/value/transform.h"

namespace xpp::macro {

namespace {

// Turns an infinite or NaN result into a numeric overflow error before it can become a Value.
// EXP(1000), for example, exceeds the range of a double, so std::exp returns infinity and the
// error is raised here.
Value overflowCheck(const Args& a, double v, int dec) {
    if (!std::isfinite(v)) return a.error(XPP_ERR_NUM_OVERFLOW);
    return Value(numberResult(v, dec));
}

// STR and STRZERO: width and decimals from the arguments, or the number's own when omitted.
template <bool Zero>
Value strOf(Args& a) {
    double len = 0, dec = 0;
    if (!a.number(0) || !a.optNumber(1, len) || !a.optNumber(2, dec)) return a.error();
    // std::clamp would pass a NaN through, and converting NaN to an integer is undefined, so it
    // becomes 0 before the length check.
    if (std::isnan(len)) len = 0;
    // Without a width, STR returns the number's own text and ignores any decimals given. STRZERO
    // takes only the width from that text and still honours given decimals; the number's own count
    // can be negative, hence the floor of 0.
    if (!a.given(1)) {
        if (!Zero) return Value(str(a[0]));
        len = double(str(a[0]).size());
        if (!a.given(2)) dec = std::max<int>(a[0].numInfo().dec, 0);
    }
    Value sub;
    // The clamp comes before the cast because a width such as 1e300 does not fit in size_t. The
    // upper bound is one above the limit, so an oversized width still fails the check.
    if (!textFits(std::size_t(std::clamp(len, 0.0, double(kMaxTextLength) + 1)), a.name(), sub)) return sub;
    const int width = int(std::max(0L, toLong(len)));
    // Decimals are held to 0..width, so a width of 5 with 9 decimals uses 5. The width is already
    // at least 0, which std::clamp needs for its bounds to be in order.
    const int decimals = int(std::clamp(toLong(dec), 0L, long(width)));
    return Value(Zero ? strZero(a[0].num(), width, decimals) : str(a[0].num(), width, decimals));
}

Value fnVal(Args& a) {
    if (!a.text(0)) return a.error();
    return val(a[0].str());
}

Value fnInt(Args& a) {
    if (!a.number(0)) return a.error();
    return Value(intPart(a[0].num()));
}

Value fnRound(Args& a) {
    if (!a.number(0) || !a.number(1)) return a.error();
    const int dec = int(std::clamp(toLong(a[1].num()), -20L, 20L));
    // Negative places are passed to the rounding, but the result then reports 0 decimals.
    return overflowCheck(a, round(a[0].num(), dec), std::max(dec, 0));
}

Value fnAbs(Args& a) {
    if (!a.number(0)) return a.error();
    // Works on a copy of the number with its format details, so only the value changes and the
    // argument stays as it was.
    Number n = a[0].numInfo();
    n.v = std::fabs(n.v);
    return Value(n);
}

// Returns one of the two arguments itself, so the result keeps that argument's own format. On a
// tie the first one wins; a number paired with a date is an error.
template <bool Max>
Value minMax(Args& a) {
    const Value& x = a[0];
    const Value& y = a[1];
    if (x.isNumber() && y.isNumber()) return (Max ? x.num() >= y.num() : x.num() <= y.num()) ? x : y;
    if (x.isDate() && y.isDate()) return (Max ? x.date() >= y.date() : x.date() <= y.date()) ? x : y;
    return a.error();
}

// MOD(a, b): the remainder with the sign of the divisor.
Value fnMod(Args& a) {
    if (!a.number(0) || !a.number(1)) return a.error();
    const double x = a[0].num(), y = a[1].num();
    if (y == 0) return a.error(XPP_ERR_ZERODIV);
    double r = std::fmod(x, y);
    // std::fmod takes the sign of the dividend, so a nonzero remainder of the wrong sign is moved
    // by one divisor: MOD(-7, 3) goes from -1 to 2, and MOD(7, -3) from 1 to -2.
    if (r != 0 && ((r < 0) != (y < 0))) r += y;
    return overflowCheck(a, r, std::max<int>(std::max<int>(a[0].numInfo().dec, a[1].numInfo().dec), 0));
}

Value fnSqrt(Args& a) {
    if (!a.number(0)) return a.error();
    // Zero and negative arguments give 0 rather than an error.
    return overflowCheck(a, a[0].num() > 0 ? std::sqrt(a[0].num()) : 0.0, -1);
}

Value fnExp(Args& a) {
    if (!a.number(0)) return a.error();
    return overflowCheck(a, std::exp(a[0].num()), -1);
}

Value fnLog(Args& a) {
    if (!a.number(0)) return a.error();
    if (a[0].num() <= 0) return a.error(XPP_ERR_NUM_OVERFLOW);
    return overflowCheck(a, std::log(a[0].num()), -1);
}

Value fnTransform(Args& a) {
    const Value& v = a[0];
    if (!(v.isString() || v.isNumber() || v.isDate() || v.isDateTime() || v.isLogical()) || !a.text(1))
        return a.error();
    return Value(transform(v, a[1].str()));
}

Value fnValtype(Args& a) {
    return Value(std::string(1, a[0].valtype()));
}

Value fnType(Args& a) {
    if (!a.text(0)) return a.error();
    return Value(typeOfExpression(a[0].str()));
}

Value fnEmpty(Args& a) {
    return Value(empty(a[0]));
}

const Builtin kNumber[] = {
    {"ABS", fnAbs},
    {"EMPTY", fnEmpty},
    {"EXP", fnExp},
    {"INT", fnInt},
    {"LOG", fnLog},
    {"MAX", minMax<true>},
    {"MIN", minMax<false>},
    {"MOD", fnMod},
    {"ROUND", fnRound},
    {"SQRT", fnSqrt},
    {"STR", strOf<false>},
    {"STRZERO", strOf<true>},
    {"TRANSFORM", fnTransform},
    {"TYPE", fnType},
    {"VAL", fnVal},
    {"VALTYPE", fnValtype},
};

}  // namespace

std::span<const Builtin> numberFunctions() {
    return kNumber;
}

}  // namespace xpp::macro
