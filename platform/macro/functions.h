// The function library that expressions may call: value, text, date, number and table-reading functions.
// Nothing here touches files, processes, the environment or the GUI.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp::macro {

// The arguments of one call: omitted ones read as NIL.
class Args {
  public:
    Args(const char* name, std::span<Value> values) : name_(name), v_(values) {}
    std::size_t size() const { return v_.size(); }
    const Value& operator[](std::size_t i) const { return i < v_.size() ? v_[i] : nil(); }
    // REQUIRES: i < size(). For functions that build their result in an argument's storage.
    Value& take(std::size_t i) { return v_[i]; }
    bool given(std::size_t i) const { return !(*this)[i].isNil(); }
    bool text(std::size_t i) const { return (*this)[i].isString(); }
    bool number(std::size_t i) const { return (*this)[i].isNumber(); }
    bool date(std::size_t i) const { return (*this)[i].isDate(); }
    // A number argument that may be omitted (NIL): true with `out` set, or when omitted with `out` left.
    bool optNumber(std::size_t i, double& out) const;
    // Raises the argument error of this call (genCode 2, the function's name, the arguments) and returns
    // the handler's substitute.
    Value error() const;
    Value error(int genCode) const;
    const char* name() const { return name_; }

  private:
    static const Value& nil();
    const char* name_;
    std::span<Value> v_;
};

using BuiltinFn = Value (*)(Args&);

struct Builtin {
    const char* name;  // upper case
    BuiltinFn fn;
};

// The library function named `name` (letter case ignored), or nullptr.
const Builtin* findBuiltin(std::string_view name);

// The parts of the library, one per file.
std::span<const Builtin> textFunctions();
std::span<const Builtin> numberFunctions();
std::span<const Builtin> dateFunctions();
std::span<const Builtin> tableFunctions();

// A number argument as a whole count or position, clamped to the range of `long` (NaN gives 0).
long toLong(double d);

}  // namespace xpp::macro

namespace xpp::macro {

// TYPE(): the type letter of the value the text evaluates to, "UE" when it does not compile, "U" when it
// raises an error while evaluated, "UI" when it calls a function the application registered (not run).
std::string typeOfExpression(std::string_view text);

}  // namespace xpp::macro
