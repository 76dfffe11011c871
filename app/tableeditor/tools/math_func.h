// "Math Functions": count, sum and average of the focused column over a scope.
#pragma once

#include <cstdint>
#include <string>

#include "platform/value/value.h"

namespace zy {

// The dialog on the focused table; returns when it is closed, the focus back on the focused browse.
void MathFunctions();

// The results of one calculation over the current area: the records for which FOR holds and, when
// `cField` names a numeric field, the sum of that field over them.
struct ColumnTotals {
    std::int64_t nCount = 0;
    double nSum = 0;
    int nDecimals = 0;  // of the sum: the most decimals of the values added
};
ColumnTotals ColumnStatistics(const std::string& cField, const xpp::Value& bFor, const xpp::Value& bWhile,
                              const xpp::Value& nNext, bool lRest);

}  // namespace zy
