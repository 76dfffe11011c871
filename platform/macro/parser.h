// Parses expression text into nodes, with the xBase operator precedence (lowest first):
// := (right), .OR., .AND., .NOT./! (prefix), = == != <> # < <= > >=, $, + -, * / %, ** ^, unary - + ++ --,
// postfix ++ -- and ALIAS->, then literals, names, calls, (lists), {arrays} and {|params| blocks}.
#pragma once

#include <string_view>

#include "platform/macro/node.h"

namespace xpp::macro {

// Nesting of parentheses, blocks, arrays, calls and prefix operators beyond this is refused (genCode 20).
inline constexpr int kMaxNesting = 200;
// Expression trees higher than this are refused (genCode 20), so evaluation stays within the stack.
inline constexpr int kMaxHeight = 1000;

struct ParseResult {
    BlockCode* code = nullptr;  // the block to run: the whole expression, or the block literal that is
    bool blockLiteral = false;  // the whole text
};

// Parses `text` into `program`. Throws CompileError: syntax (genCode 20) or unknown function (21).
ParseResult parse(std::string_view text, Program& program);

}  // namespace xpp::macro
