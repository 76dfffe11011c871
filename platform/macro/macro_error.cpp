/*
 * Builds the run-time errors of expression evaluation and raises them. operandError packs the
 * operands of a mismatched operator into an array and passes them to raiseEval, which adds the
 * description for the code and hands the finished error to raiseSubstitute. The value that comes
 * back stands in for the result of the failed operation, so callers can simply return it.
 */
#include "platform/macro/macro_error.h"

namespace xpp::macro {

// Returns string literals, which live as long as the program and must not be freed. Unlisted codes
// give an empty text, never a null pointer.
const char* genCodeText(int genCode) {
    switch (genCode) {
        case XPP_ERR_ARG_VALUE:
            return "Parameter has a wrong value";
        case XPP_ERR_ARG_TYPE:
            return "Parameter has a wrong data type";
        case XPP_ERR_ARG_MISSING:
            return "Missing parameter in function or method call";
        case XPP_ERR_NUM_OVERFLOW:
            return "Numeric overflow (number is too large or too small)";
        case XPP_ERR_ZERODIV:
            return "Division by zero";
        case XPP_ERR_NUM_INVALID:
            return "Invalid numeric value (e.g. 3 % 0 or float number is too large for array index)";
        case XPP_ERR_MEMORY:
            return "Not enough memory or swapping space available";
        case XPP_ERR_STACK:
            return "Stack overflow (e.g. with recursive calls. The stack can be dimensioned during linking "
                   "with "
                   "Link386).";
        case XPP_ERR_SYNTAX:
            return "Syntax error in macro expression";
        case XPP_ERR_NOFUNC:
            return "Function is not declared";
        case XPP_ERR_NOVAR:
            return "Unknown variable. A variable name identifies neither a PRIVATE nor a PUBLIC variable";
        case XPP_ERR_NOFIELD:
            return "Unknown symbol for database field";
        case XPP_ERR_NOALIAS:
            return "Unknown symbol for alias";
        default:
            return "";
    }
}

Value raiseEval(int genCode, std::string operation, Value args) {
    return raiseSubstitute(
        makeError(genCode, 0, genCodeText(genCode), std::move(operation), std::move(args)));
}

Value operandError(std::string_view op, const Value& a, const Value& b) {
    // The operands go in from left to right, so an error handler can tell them apart by position.
    return raiseEval(XPP_ERR_ARG_TYPE, std::string(op), Value::array({a, b}));
}

Value operandError(std::string_view op, const Value& a) {
    return raiseEval(XPP_ERR_ARG_TYPE, std::string(op), Value::array({a}));
}

}  // namespace xpp::macro
