// The run-time error object, the per-thread error handler and the raise protocol.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "platform/value/value.h"

namespace xpp {

// Severity levels of an error object.
enum Severity { XPP_ES_WHOCARES = 0, XPP_ES_WARNING = 1, XPP_ES_ERROR = 2, XPP_ES_FATAL = 3 };

// Generic error codes (genCode), as the error-text table numbers them.
enum GenCode {
    XPP_ERR_NONE = 0,
    XPP_ERR_ARG_VALUE = 1,      // parameter has a wrong value
    XPP_ERR_ARG_TYPE = 2,       // parameter has a wrong data type
    XPP_ERR_ARG_MISSING = 3,    // missing parameter
    XPP_ERR_ARRAY_INDEX = 4,    // error in array index
    XPP_ERR_NUM_OVERFLOW = 10,  // numeric overflow
    XPP_ERR_ZERODIV = 11,       // division by zero
    XPP_ERR_NUM_INVALID = 12,   // invalid numeric value (e.g. 3 % 0)
    XPP_ERR_MEMORY = 15,
    XPP_ERR_STACK = 16,
    XPP_ERR_SYNTAX = 20,  // syntax error in macro expression
    XPP_ERR_NOFUNC = 21,  // function is not declared
    XPP_ERR_NOVAR = 22,   // unknown variable
    XPP_ERR_NOMETHOD = 23,
    XPP_ERR_NOMEMBER = 26,
    XPP_ERR_OS = 40,               // operating system error
    XPP_ERR_CORRUPT = 41,          // internal data structures corrupted
    XPP_ERR_DBE_UNSUPPORTED = 58,  // operation is not supported by DBE
    XPP_ERR_DBE_PRIVATE = 59,
    XPP_ERR_DBE_NODEFAULT = 60,
    XPP_ERR_DBE_NAME = 61,     // invalid DBE name
    XPP_ERR_FIELD_TYPE = 62,   // invalid data type for database field
    XPP_ERR_FIELD_LEN = 63,    // length of database field was exceeded
    XPP_ERR_KEY_LEN = 64,      // invalid length of index key
    XPP_ERR_NOFIELD = 65,      // unknown symbol for database field
    XPP_ERR_NOALIAS = 66,      // unknown symbol for alias
    XPP_ERR_SYMBOL_USED = 67,  // symbol is already in use
    XPP_ERR_NOTABLE = 68,      // no table open
    XPP_ERR_NOORDER = 69,      // no order open
    XPP_ERR_CREATE = 70,       // file cannot be created
    XPP_ERR_OPEN = 71,         // file cannot be opened
    XPP_ERR_CLOSE = 72,
    XPP_ERR_READ = 73,
    XPP_ERR_WRITE = 74,
    XPP_ERR_EXCLUSIVE = 75,   // operation requires exclusive use
    XPP_ERR_FILELOCK = 76,    // file lock is required
    XPP_ERR_READONLY = 77,    // file is opened read only
    XPP_ERR_APPENDLOCK = 78,  // auto lock error during APPEND BLANK
    XPP_ERR_RECLOCK = 79,     // record lock failed
    XPP_ERR_THREAD = 100,     // operation not allowed in this thread
    XPP_ERR_XBP_STATE = 104,
    XPP_ERR_BREAK = 333,
};

// The error object. The platform function that fails sets its codes; the texts of descriptions follow the
// error-text table of the application.
class Error : public Object {
  public:
    std::string className() const override { return "Error"; }

    int genCode = 0;
    std::string subSystem = "BASE";
    int subCode = 0;
    int severity = XPP_ES_ERROR;
    std::string description;
    std::string fileName;
    std::string operation;
    Value args;      // array of the failing operation's arguments, or NIL
    int osCode = 0;  // Windows-compatible: 2 not found, 3 path, 5 denied, 32 sharing violation, ...
    int thread = 0;  // id of the thread that raised
    bool canRetry = false;
    bool canDefault = false;
    bool canSubstitute = false;
    Value cargo;
    int tries = 0;
};
using ErrorRef = std::shared_ptr<Error>;

// Makes an error object with the common members filled (thread id, severity error, subsystem "BASE").
ErrorRef makeError(int genCode, int subCode, std::string description, std::string operation = {},
                   Value args = {});

// The value of BREAK(): unwinds to the nearest recovery sequence (a C++ try/catch on this type).
class BreakException : public std::exception {
  public:
    // Whether anybody told the user of what broke off: a handler that showed the error and was answered to
    // abandon the operation (Told), or a break that nobody reported so far (NotTold), which the recovery
    // sequence that takes it reports or passes on.
    enum class Told { NotTold, Told };

    explicit BreakException(Value v, Told told = Told::NotTold) : value_(std::move(v)), told_(told) {}
    const Value& value() const { return value_; }
    bool userTold() const { return told_ == Told::Told; }
    const char* what() const noexcept override;

  private:
    Value value_;
    Told told_;
    mutable std::string what_;
};

// BREAK(value): a break nobody has told the user of.
[[noreturn]] void breakWith(Value v = {});
// BREAK(value) from a handler that has shown the error to the user, who chose to abandon the operation.
[[noreturn]] void breakTold(Value v);

// ERRORBLOCK(): the calling thread's error handler (a block taking the error object), or NIL.
Value errorBlock();
// ERRORBLOCK(new): replaces the calling thread's handler and returns the previous.
Value errorBlock(Value newBlock);
// The handler every thread starts with (program-wide; the start-up installs it once, before other threads
// exist). A thread that has not set its own handler uses this one.
void setDefaultErrorBlock(Value block);

// Makes `block` the calling thread's handler while it lives, and then puts back exactly what was there: a
// thread that used the program-wide handler goes on using it (also when that changes later).
class ScopedErrorBlock {
  public:
    explicit ScopedErrorBlock(Value block);
    ~ScopedErrorBlock();
    ScopedErrorBlock(const ScopedErrorBlock&) = delete;
    ScopedErrorBlock& operator=(const ScopedErrorBlock&) = delete;

  private:
    bool own_;
    Value previous_;
};

// What the handler answered.
struct RaiseAnswer {
    enum Kind { Retry, Default, Substitute } kind;
    Value value;  // the substitute value
};

// Raises `err` through the calling thread's error block: counts `tries`, evaluates the handler with the
// error object and interprets its answer: true = retry (when canRetry), false = default (when canDefault),
// any other value = substitute (when canSubstitute). An answer the error does not allow, or no handler,
// breaks with the error object. The handler itself may break (throws BreakException).
RaiseAnswer raise(const ErrorRef& err);

// Raises an error that allows no answer but substitution and returns the substituted value. When the
// handler does not substitute, breaks with the error object.
Value raiseSubstitute(const ErrorRef& err);

// Raises an error that can only break (or be defaulted when canDefault is set by the caller): never returns.
[[noreturn]] void raiseFatal(const ErrorRef& err);

}  // namespace xpp
