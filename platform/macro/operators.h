// The operators of the expression language on values. A type mismatch, a division by zero or a result out
// of range raises a run-time error through the thread's handler; the handler's substitute becomes the result.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/value/value.h"

namespace xpp::macro {

// Longest text an operator or function of the library builds (longer results raise genCode 15).
inline constexpr std::size_t kMaxTextLength = std::size_t(64) << 20;
// Day numbers of 0001-01-01 and 9999-12-31: date arithmetic outside raises a numeric overflow (genCode 10).
inline constexpr std::int32_t kFirstDay = 1721426;
inline constexpr std::int32_t kLastDay = 5373484;

// + : numbers, texts (joined), date + number, number + date.
Value opAdd(Value a, Value b);
// - : numbers, texts (the left text's trailing blanks move to the end), date - number, date - date.
Value opSub(Value a, Value b);
Value opMul(const Value& a, const Value& b);
Value opDiv(const Value& a, const Value& b);  // genCode 11 for a zero divisor, args {a, b}
Value opMod(const Value& a, const Value& b);  // genCode 12 for a zero divisor, operation "%", args {a, 0}
Value opPow(const Value& a, const Value& b);
Value opNegate(Value a);
Value opUnaryPlus(Value a);
Value opNot(const Value& a);

enum class Cmp { Eq, ExactEq, Ne, Lt, Le, Gt, Ge };
// Comparisons of two values of one type; texts compare by the bytes of the code page, "=" "!=" "<=" ">="
// "<" ">" over the right-hand text's length, "==" whole texts. NIL equals only NIL. Arrays, blocks and
// objects compare by identity with "==" only.
Value opCompare(Cmp op, const Value& a, const Value& b);
// $ : true when the left text occurs in the right text.
Value opContains(const Value& a, const Value& b);

// A number result with the decimals `dec` (negative: by SET DECIMALS when fractional); a result that is
// not finite raises genCode 10 for `op` with `args`.
Value numberOrOverflow(double v, int dec, std::string_view op, const Value& a, const Value& b);

// Raises genCode 15 when a text of `length` bytes would exceed kMaxTextLength; returns true when it fits,
// false after a substitute was stored in `substitute`.
bool textFits(std::size_t length, std::string_view op, Value& substitute);

}  // namespace xpp::macro
