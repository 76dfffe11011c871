// Value serialisation: a byte form of a value that holds any bytes (NUL included), read back into an equal
// value. Used where a value is kept as bytes: binary key-store values, V fields of the catalogue.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// The deepest array nesting the byte form holds (the value itself counts as level 1).
inline constexpr int kVar2BinMaxDepth = 100;

// VAR2BIN(value): the byte form of NIL, a text (a memo as a text), a number (with its width and decimals),
// a date, a date-time, a logical or an array of these, nested to kVar2BinMaxDepth levels. nullopt for a
// value that holds a code block or an object, an array that holds itself, or deeper nesting.
std::optional<std::string> var2Bin(const Value& value);

// BIN2VAR(bytes): the value whose byte form `bytes` is. NIL for bytes that var2Bin did not write (another
// header, a cut or lengthened form, an unknown tag, a date outside the calendar); it never raises.
Value bin2Var(std::string_view bytes);

}  // namespace xpp
