// Number and value conversions: STR, STRZERO, VAL, INT, ROUND, VAR2CHAR, EMPTY, comparisons.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// Numbers carry a width and decimals (Number::len, Number::dec):
// - read from a field: the field's width and decimals;
// - from VAL: the characters read (at least what is needed to write the number back) and the digits after
//   the point;
// - literals and computed numbers have no width (len < 0) and the decimals given by numberResult.
// STR(n): a number with a width is written in it (as STR(n, len, dec)); one without is written with 10
// integer places and its decimals, so STR(71) is "        71", STR(1.5) "         1.5"; a number with more
// than 10 integer places widens the text instead of giving asterisks. "" for a value that is no number.
std::string str(const Value& n);
// NTRIM: STR(n) without its leading blanks: 71 -> "71", -5 -> "-5", 0 -> "0", 100/3 -> "33.33".
std::string ntrim(const Value& n);
// STR(n, len [, dec]): right-aligned, rounded half away from zero; "*" * len when the number does not fit.
// len < 1 counts as 1; decimals that leave no room for a digit and the point are reduced to len - 2.
std::string str(double n, int len, int dec = 0);
// STRZERO: STR with leading zeros instead of blanks; a minus sign goes first (-5, 4 gives "-005").
std::string strZero(double n, int len, int dec = 0);
// VAL(text): skips leading blanks, reads a sign, digits and one point, stops at the first other character;
// 0 when no digit. The result carries the width and decimals of the text read.
Value val(std::string_view s);
double intPart(double n);  // INT: truncates toward zero
// ROUND: half away from zero on the shortest decimal digits that read back as n (at most 17 significant
// digits), so 2.675 -> 2.68 as written although the double is slightly below, and a number already exact at
// those places comes back unchanged; negative dec rounds to tens, hundreds, ...
double round(double n, int dec);
// The plain text of n rounded as ROUND does, with exactly `dec` places after the point (none when dec <= 0):
// the shortest digits of the number, then zeros; never "-0". STR and TRANSFORM write numbers with it.
std::string fixedText(double n, int dec);

// Numbers written and read the same under every locale. The C library's printf and strtod follow the
// process's LC_NUMERIC, which a desktop set to German or French makes a comma, so that "3.75" would read as 3
// and 3.75 write as "3,75": every number that goes into or comes out of a file, a key, an expression or a
// picture goes through these instead.
// printf("%.*f") as in the C locale: the exact value of n with `dec` places, rounded to nearest (no xBase
// rounding of its own); "-0.00" keeps its sign as printf does.
std::string cFixed(double n, int dec);
// printf("%.*g") as in the C locale: `digits` significant digits, trailing zeros dropped.
std::string cGeneral(double n, int digits);
// strtod as in the C locale: leading white space, a sign, digits with at most one point, an exponent; "inf"
// and "nan". 0 when no number starts the text; `used` (when given) is the characters read, 0 then. A number
// beyond the range of a double is infinite, one below it 0.
double cNumber(std::string_view text, std::size_t* used = nullptr);

// Width and decimals of computed numbers: + and - take the larger decimals, * the sum, / and other
// operations SET(3) decimals when the result is fractional; literals carry their written decimals.
// The result has no width (len = -1). dec < 0 asks for the rule of / : 0 for a whole result, else SET(3)
// (so 100/3 gives 33.33, 11/4 2.75, 10/2 5); decimals are kept within 0..15.
Number numberResult(double v, int dec);

// EMPTY(): blank text (blanks, tabs, CR, LF), 0, empty date, .F., NIL, empty array.
bool empty(const Value& v);

// Text comparison by the bytes of the code page. Non-exact (=, !=, EXACT off): compares over the length of
// the right-hand text, so "" equals everything. Exact (==): whole texts.
bool textEqual(std::string_view left, std::string_view right, bool exact);
// -1, 0, 1 by bytes (unsigned), shorter text padded with blanks (xBase order).
int textCompare(std::string_view a, std::string_view b);

// VAR2CHAR(): any value as text. Texts as they are, numbers as STR trimmed, dates as DTOC, logicals
// ".T."/".F.", NIL "NIL", arrays "{1, "a"}", blocks their source text, objects "<ClassName>".
std::string var2char(const Value& v);

}  // namespace xpp
