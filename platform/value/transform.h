// TRANSFORM(value, picture): functions @R @D @L @! @Z @B @X @C @( @E and templates 9 # X A N L Y ! , . * $
// and literal characters. A picture is "@" + function letters, a blank and a template, or a template alone
// (the digits of "@S" and the letter K are accepted and have no effect).
// Numbers: 9 # * $ are digit positions ("*" and "$" also fill), the first "." is the decimal point, "," a
// thousands separator shown only with digits on its left, every other character a literal. The number is
// rounded to the template's decimals and right-aligned with its minus sign next to the digits; one that does
// not fit gives asterisks for its digit places and thousands separators (the point and other literals kept).
// No template: the layout of STR(n). @Z blanks for 0, @B left-aligned, @L leading zeros, @( a negative as
// "(" + text + ")", @X " DB" after a negative (no sign), @C " CR" after a positive, @E point and comma
// exchanged.
// Texts: A N X 9 # L Y ! are input positions taking the next character (blanks after the end; ! and Y
// upper-case); a literal takes the place of a character, or with @R is inserted. The result has the
// template's length. @! upper-cases everything; @D with no template uses the date format's template
// ("99/99/9999"). Dates: DTOC (@E: day, month, year), laid out by a template when one is given. Logicals:
// SETLOCALE(16/17)
// ("T"/"F"), "Y"/"N" at a Y position. Other types give "".
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

std::string transform(const Value& v, std::string_view picture);

}  // namespace xpp
