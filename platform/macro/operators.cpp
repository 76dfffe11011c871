/*
 * Applies the language's operators to values by testing the operand types pair by pair; a pair
 * that no rule accepts ends in operandError. Numeric results pass through numberOrOverflow, which
 * refuses infinities and NaN and attaches the decimals, and date results through a range check.
 * Text comparison depends on SET EXACT, read at each comparison. Errors do not unwind here: the
 * substitute from raiseEval or operandError is returned as the operator's result.
 */
#include "platform/macro/operators.h"

#include <algorithm>
#include <cmath>

#include "platform/macro/macro_error.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace xpp::macro {

namespace {

// Negative decimals mean "not fixed" and count as 0, so they cannot lower the sums and maxima
// built from them.
int decOf(const Value& v) {
    return std::max<int>(0, v.numInfo().dec);
}

Value dateOrOverflow(double jd, std::string_view op, const Value& a, const Value& b) {
    // Written as a negated range test so that NaN, which fails both comparisons, also raises the
    // overflow. One day after kLastDay gives 5373485 and is refused.
    if (!(jd >= kFirstDay && jd <= kLastDay))
        return raiseEval(XPP_ERR_NUM_OVERFLOW, std::string(op), Value::array({a, b}));
    return Value(Date{std::int32_t(jd)});
}

// Date +/- days: the whole days of the number; the empty date stays empty.
Value shiftDate(const Value& date, double days, std::string_view op, const Value& a, const Value& b) {
    // Must come before the range check, which is meant for real day numbers.
    if (date.date().empty()) return date;
    // Truncation is toward zero, so adding 1.9 moves one day forward and adding -1.9 one day back.
    // The sum is made in double, where a huge number of days cannot overflow an integer.
    return dateOrOverflow(double(date.date().jd) + std::trunc(days), op, a, b);
}

bool isText(const Value& v) {
    return v.isString();
}

}  // namespace

Value numberOrOverflow(double v, int dec, std::string_view op, const Value& a, const Value& b) {
    // The operands travel with the error as its arguments, in their written order.
    if (!std::isfinite(v)) return raiseEval(XPP_ERR_NUM_OVERFLOW, std::string(op), Value::array({a, b}));
    return Value(numberResult(v, dec));
}

// Called before a text is built, so an oversized result costs no allocation.
bool textFits(std::size_t length, std::string_view op, Value& substitute) {
    if (length <= kMaxTextLength) return true;
    substitute = raiseEval(XPP_ERR_MEMORY, std::string(op), Value::array({Value(double(length))}));
    return false;
}

Value opAdd(Value a, Value b) {
    // The result keeps the larger number of decimals: 1.5 + 2.25 has two.
    if (a.isNumber() && b.isNumber())
        return numberOrOverflow(a.num() + b.num(), std::max(decOf(a), decOf(b)), "+", a, b);
    if (isText(a) && isText(b)) {
        Value sub;
        if (!textFits(a.str().size() + b.str().size(), "+", sub)) return sub;
        // A memo operand is not extended in place; the sum is built as a new text value.
        if (a.isMemo()) return Value(a.str() + b.str());
        a.str() += b.str();
        return a;
    }
    if (a.isDate() && b.isNumber()) return shiftDate(a, b.num(), "+", a, b);
    if (a.isNumber() && b.isDate()) return shiftDate(b, a.num(), "+", a, b);
    return operandError("+", a, b);
}

// For texts, "ab  " - "cd" gives "abcd  ": two characters are kept, the right text follows, and
// the two blanks go last. The total length is that of a plain join, so the size check is the same
// as for +.
Value opSub(Value a, Value b) {
    if (a.isNumber() && b.isNumber())
        return numberOrOverflow(a.num() - b.num(), std::max(decOf(a), decOf(b)), "-", a, b);
    if (isText(a) && isText(b)) {
        Value sub;
        if (!textFits(a.str().size() + b.str().size(), "-", sub)) return sub;
        const std::string& l = a.str();
        const std::size_t kept = l.find_last_not_of(' ') + 1;  // npos + 1 == 0 for all blanks
        std::string r;
        r.reserve(l.size() + b.str().size());
        r.append(l, 0, kept);
        r += b.str();
        r.append(l.size() - kept, ' ');
        return Value(std::move(r));
    }
    // The day count is negated before truncation, so a date minus 1.9 goes back one day. A number
    // minus a date has no rule and is an operand error.
    if (a.isDate() && b.isNumber()) return shiftDate(a, -b.num(), "-", a, b);
    if (a.isDate() && b.isDate()) return Value(double(a.date().jd) - double(b.date().jd));
    return operandError("-", a, b);
}

Value opMul(const Value& a, const Value& b) {
    // Decimals add up, as in written multiplication: 1.5 * 2.25 is 3.375 with three.
    if (a.isNumber() && b.isNumber())
        return numberOrOverflow(a.num() * b.num(), decOf(a) + decOf(b), "*", a, b);
    return operandError("*", a, b);
}

Value opDiv(const Value& a, const Value& b) {
    if (!a.isNumber() || !b.isNumber()) return operandError("/", a, b);
    // Tested first so that a zero divisor gets its own error; otherwise the infinite quotient
    // would be reported as an overflow.
    if (b.num() == 0) return raiseEval(XPP_ERR_ZERODIV, "/", Value::array({a, b}));
    return numberOrOverflow(a.num() / b.num(), -1, "/", a, b);
}

Value opMod(const Value& a, const Value& b) {
    if (!a.isNumber() || !b.isNumber()) return operandError("%", a, b);
    if (b.num() == 0) return raiseEval(XPP_ERR_NUM_INVALID, "%", Value::array({a, Value(0)}));
    // fmod takes the sign of the left operand: -7 % 3 is -1 and 7 % -3 is 1.
    return numberOrOverflow(std::fmod(a.num(), b.num()), std::max(decOf(a), decOf(b)), "%", a, b);
}

Value opPow(const Value& a, const Value& b) {
    if (!a.isNumber() || !b.isNumber()) return operandError("**", a, b);
    return numberOrOverflow(std::pow(a.num(), b.num()), -1, "**", a, b);
}

Value opNegate(Value a) {
    if (!a.isNumber()) return operandError("-", a);
    Number n = a.numInfo();
    // Negating zero directly would give a negative zero.
    n.v = n.v == 0 ? 0.0 : -n.v;
    // The result keeps its operand's width (a negated field writes as the field does), one wider when the
    // minus sign would not fit in it.
    if (n.len >= 0 && n.v < 0 && str(n.v, n.len, n.dec)[0] == '*' && str(-n.v, n.len, n.dec)[0] != '*')
        ++n.len;
    return Value(n);
}

Value opUnaryPlus(Value a) {
    if (!a.isNumber()) return operandError("+", a);
    return a;
}

// Takes logicals only; numbers are not read as true or false.
Value opNot(const Value& a) {
    if (!a.isLogical()) return operandError(".NOT.", a);
    return Value(!a.log());
}

namespace {

const char* cmpName(Cmp op) {
    switch (op) {
        case Cmp::Eq:
            return "=";
        case Cmp::ExactEq:
            return "==";
        case Cmp::Ne:
            return "!=";
        case Cmp::Lt:
            return "<";
        case Cmp::Le:
            return "<=";
        case Cmp::Gt:
            return ">";
        default:
            return ">=";
    }
}

// Outcome of an ordered comparison: c < 0, 0, > 0, with `equal` for the = relation.
Value ordered(Cmp op, int c, bool equal) {
    switch (op) {
        case Cmp::Eq:
        case Cmp::ExactEq:
            return Value(equal);
        case Cmp::Ne:
            return Value(!equal);
        case Cmp::Lt:
            return Value(c < 0 && !equal);
        case Cmp::Le:
            return Value(c < 0 || equal);
        case Cmp::Gt:
            return Value(c > 0 && !equal);
        default:
            return Value(c > 0 || equal);
    }
}

// Texts: exactly one of <, =, > holds. = is the non-exact equality (over the right-hand length) with SET
// EXACT off and the blank-padded one with it on; texts that are not equal are ordered by their blank-padded
// bytes, and where those are the same (the right-hand text is longer by trailing blanks) the shorter text
// comes first.
Value textOrdered(Cmp op, const std::string& l, const std::string& r) {
    // A setting that is not a logical value counts as off.
    const Value exact = set(SET_EXACT);
    const int padded = textCompare(l, r);
    const bool equal = exact.isLogical() && exact.log() ? padded == 0 : textEqual(l, r, false);
    // Only `equal` matters for these two relations, so the order is passed as 0.
    if (op == Cmp::Eq || op == Cmp::Ne) return ordered(op, 0, equal);
    const int c = padded != 0 ? padded : (l.size() < r.size() ? -1 : 1);
    return ordered(op, c, equal);
}

template <class T>
int threeWay(T x, T y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

// NIL = 5 is .F. and NIL != 5 is .T., but NIL < 5 is an operand error.
Value opCompare(Cmp op, const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        const int c = threeWay(a.num(), b.num());
        return ordered(op, c, c == 0);
    }
    if (isText(a) && isText(b)) {
        const std::string& l = a.str();
        const std::string& r = b.str();
        // == bypasses SET EXACT and blank padding: "ab" == "ab " is .F.
        if (op == Cmp::ExactEq) return Value(l == r);
        return textOrdered(op, l, r);
    }
    if (a.isDate() && b.isDate()) {
        const int c = threeWay(a.date().jd, b.date().jd);
        return ordered(op, c, c == 0);
    }
    if (a.isDateTime() && b.isDateTime()) {
        const int c = threeWay(a.dateTime(), b.dateTime());
        return ordered(op, c, c == 0);
    }
    if (a.isLogical() && b.isLogical()) {
        // As integers, .F. sorts before .T.
        const int c = threeWay(int(a.log()), int(b.log()));
        return ordered(op, c, c == 0);
    }
    const bool equality = op == Cmp::Eq || op == Cmp::ExactEq || op == Cmp::Ne;
    if (equality && (a.isNil() || b.isNil())) {
        const bool eq = a.isNil() && b.isNil();
        return Value(op == Cmp::Ne ? !eq : eq);
    }
    // Two separately built arrays with the same elements are not identical. With any other
    // operator these types fall through to the operand error.
    if (op == Cmp::ExactEq && a.type() == b.type() && (a.isArray() || a.isBlock() || a.isObject()))
        return Value(a.identical(b));
    return operandError(cmpName(op), a, b);
}

Value opContains(const Value& a, const Value& b) {
    if (!isText(a) || !isText(b)) return operandError("$", a, b);
    return Value(contains(a.str(), b.str()));
}

}  // namespace xpp::macro
