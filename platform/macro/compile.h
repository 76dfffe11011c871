// The expression compiler: xBase expression text -> code block that keeps its source text.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// Compiles expression text ("UPPER(NAME)", "{|x| x + 1}"). A plain expression gives a block taking no
// arguments whose text() is `text`; a block literal gives that block. A syntax error or an unknown
// function raises a run-time error (genCode 20 / 21) through the thread's error handler; when the handler
// does not substitute a block, the break propagates.
BlockRef compile(std::string_view text);

// Compiles and evaluates once (the macro operator &).
Value evalMacro(std::string_view text);

// Registers an application function callable from expressions by name (case-blind). Program-wide.
using NativeFunction = std::function<Value(std::span<const Value>)>;
void registerFunction(std::string_view name, NativeFunction fn);
bool isFunction(std::string_view name);

// A public variable readable (and assignable with :=) from expressions by name. Program-wide.
void setPublic(std::string_view name, const Value& v);
Value getPublic(std::string_view name);
bool hasPublic(std::string_view name);

}  // namespace xpp
