// Helpers of the tests of filters, DBEVAL, locate, relations, text tables, import and export: a small table
// of numbered records and blocks written as expressions.
#pragma once

#include <string>
#include <vector>

#include "platform/dbe/dbe.h"
#include "platform/macro/compile.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace dbetest {

// A block compiled from expression text, as the table editor builds its conditions.
inline xpp::Value expr(const std::string& text) {
    return xpp::Value(xpp::compile(text));
}

// Creates `file` (DBFDBE) with ID N(4), NAME C(10), FLAG L, AMT N(8,2) and records 1..n: ID = recno,
// NAME "NAME<n>", FLAG true for odd IDs, AMT = ID * 1.5; the records in `deleted` are marked deleted.
// Opens it in a new area under `alias` (exclusive) and leaves it current on the first record.
inline void numberedTable(const std::string& file, const std::string& alias, int n,
                          const std::vector<int>& deleted = {}) {
    xpp::dbCreate(
        file,
        structure({row("ID", "N", 4), row("NAME", "C", 10), row("FLAG", "L", 1), row("AMT", "N", 8, 2)}),
        "DBFDBE");
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFDBE", file, alias, false));
    for (int i = 1; i <= n; ++i) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(1, xpp::Value(i));
        xpp::fieldPut(2, xpp::Value("NAME" + std::to_string(i)));
        xpp::fieldPut(3, xpp::Value(i % 2 == 1));
        xpp::fieldPut(4, xpp::Value(i * 1.5));
        for (int d : deleted)
            if (d == i) xpp::dbDelete();
    }
    xpp::dbCommit();
    xpp::dbGoTop();
}

// The record numbers the area visits from the top to the end.
inline std::vector<int> visibleRecords() {
    std::vector<int> out;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) out.push_back(int(xpp::recNo()));
    return out;
}

}  // namespace dbetest
