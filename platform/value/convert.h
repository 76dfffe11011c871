// Number and value conversions: STR, STRZERO, VAL, INT, ROUND, VAR2CHAR, EMPTY, comparisons.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// STR(n): a number with no width uses its carried width and decimals; a computed number (len < 0) is
// written with 10 integer places and its decimals (so STR(71) is "        71", STR(1.5) "         1.5").
std::string str(const Value& n);
// STR(n, len [, dec]): right-aligned, rounded half away from zero; "*" * len when the number does not fit.
std::string str(double n, int len, int dec = 0);
std::string strZero(double n, int len, int dec = 0);
// VAL(text): skips leading blanks, reads a sign, digits and one point, stops at the first other character;
// 0 when no digit. The result carries the width and decimals of the text read.
Value val(std::string_view s);
double intPart(double n);  // INT: truncates toward zero
double round(double n, int dec);

// Width and decimals of computed numbers: + and - take the larger decimals, * the sum, / and other
// operations SET(3) decimals when the result is fractional; literals carry their written decimals.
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
