// Whether a field can hold a value: asked before a record is locked or written, so that a value the user
// typed, pasted or gave never reaches the table engine's run-time error.
#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

namespace zy {

// Why field `pos` of the current area cannot hold `value`: "7861.34 does not fit QTY [N,3,0]" (a number too
// wide for the field) or "a value of type D does not suit QTY [N,3,0]" (a value of the wrong type). nullopt
// when the field takes it; a text longer than a character field is taken (the field keeps its first part),
// but in a UTF-8 table, whose field would keep part of a character, a text whose bytes do not fit the field
// (the blanks after it aside) is refused: "Müllerstraße does not fit NAME [C,10,0]".
// REQUIRES: the current area holds a table with a field `pos`; a text is in the table's code page.
std::optional<std::string> FieldRefusal(int pos, const xpp::Value& value);

// FieldRefusal for a value the user gave in the program's text (typed, pasted, copied from a cell), taken as
// the field would store it (TableValue). Refused as well when the table's code page cannot hold some of its
// characters ("the table's code page (MS-DOS 437) cannot hold <U+20AC>"), and when the field holds a text
// with characters the program's text cannot show, which the write would lose ("NAME [C,10,0] holds
// characters that Windows-1252 cannot show").
std::optional<std::string> GivenValueRefusal(int pos, const xpp::Value& given);

}  // namespace zy
