// The run-time errors of the expression compiler and evaluator, with the texts of the error-text table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace xpp::macro {

// The error-text table's description of a generic code used here ("" for codes the compiler never raises).
const char* genCodeText(int genCode);

// A compile error, thrown by the lexer and parser and turned into a run-time error by compile().
struct CompileError {
    int genCode;            // XPP_ERR_SYNTAX or XPP_ERR_NOFUNC
    std::size_t pos;        // 0-based offset in the source text
    std::string operation;  // the offending name or token
};

// Raises an evaluation error through the thread's error handler (canSubstitute set) and returns the
// handler's substitute value; breaks when the handler does not substitute.
Value raiseEval(int genCode, std::string operation, Value args = {});

// Shorthand for an operator's type mismatch: genCode 2 with the operands as arguments.
Value operandError(std::string_view op, const Value& a, const Value& b);
Value operandError(std::string_view op, const Value& a);

}  // namespace xpp::macro
