/*
 * Finds library functions by name and gives them shared help with arguments and errors. The parts
 * of the library are merged into one sorted table, which findBuiltin searches by halves.
 */
#include "platform/macro/functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/macro/macro_error.h"

namespace xpp::macro {

const Value& Args::nil() {
    static const Value n;
    return n;
}

bool Args::optNumber(std::size_t i, double& out) const {
    if (!given(i)) return true;
    if (!number(i)) return false;
    out = (*this)[i].num();
    return true;
}

Value Args::error() const {
    return error(XPP_ERR_ARG_TYPE);
}

Value Args::error(int genCode) const {
    Array a(v_.begin(), v_.end());
    return raiseEval(genCode, name_, Value::array(std::move(a)));
}

long toLong(double d) {
    if (std::isnan(d)) return 0;
    // Half the range leaves room for rounding: the largest 64-bit long becomes 2^63 as a double,
    // which no longer fits. Fractions are cut toward zero, so -2.9 gives -2.
    constexpr double lo = double(std::numeric_limits<long>::min() / 2);
    constexpr double hi = double(std::numeric_limits<long>::max() / 2);
    return long(std::clamp(std::trunc(d), lo, hi));
}

namespace {

std::vector<Builtin> buildTable() {
    std::vector<Builtin> all;
    for (auto part : {textFunctions(), numberFunctions(), dateFunctions(), tableFunctions()})
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end(), [](const Builtin& a, const Builtin& b) {
        return std::string_view(a.name) < std::string_view(b.name);
    });
    return all;
}

}  // namespace

const Builtin* findBuiltin(std::string_view name) {
    // Built once, on the first call, and not changed afterwards, so returned pointers stay valid.
    static const std::vector<Builtin> table = buildTable();
    const std::string key = upperAscii(name);
    auto it = std::lower_bound(table.begin(), table.end(), key, [](const Builtin& b, const std::string& k) {
        return std::string_view(b.name) < k;
    });
    // The search yields the first name not below the key, which may be a different name.
    if (it == table.end() || key != it->name) return nullptr;
    return &*it;
}

}  // namespace xpp::macro
