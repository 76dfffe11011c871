// Small tables for the tests of the table helpers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/value.h"

namespace zytest {

struct FieldSpec {
    std::string name;
    std::string type;
    int len = 0;
    int dec = 0;
};

// Creates `file` with the fields and the records (one row of values per record, in field order).
inline void makeTable(const std::string& file, const std::vector<FieldSpec>& fields,
                      const std::vector<std::vector<xpp::Value>>& records = {}) {
    xpp::Array rows;
    for (const auto& f : fields) {
        rows.push_back(xpp::Value::array(
            {xpp::Value(f.name), xpp::Value(f.type), xpp::Value(f.len), xpp::Value(f.dec)}));
    }
    xpp::dbCreate(file, xpp::Value::array(rows), "DBFNTX");
    if (records.empty()) return;
    xpp::dbUseArea(true, "DBFNTX", file, "MAKETABLE", false, false);
    for (const auto& record : records) {
        xpp::dbAppend();
        for (std::size_t i = 0; i < record.size(); ++i) xpp::fieldPut(int(i + 1), record[i]);
    }
    xpp::dbCommit();
    xpp::dbCloseArea();
}

// Readies the current table for a pack: an order on `key` made in `index` (as `tag`) and in control, the
// records `deleted` deleted, each under its lock (all released after), and the cursor on record `at`. False
// when a record's lock was refused.
inline bool orderedWithDeletions(const std::string& index, const std::string& tag, const std::string& key,
                                 std::initializer_list<std::uint32_t> deleted, std::uint32_t at) {
    xpp::ordCreate(index, tag, key);
    for (std::uint32_t r : deleted) {
        xpp::dbGoto(r);
        if (!xpp::dbRLock()) {
            xpp::dbUnlockAll();
            return false;
        }
        xpp::dbDelete();
    }
    xpp::dbCommit();
    xpp::dbUnlockAll();
    xpp::ordSetFocus(1);
    xpp::dbGoto(at);
    return true;
}

// Closes every work area of the calling thread when the test ends.
struct AreasClosed {
    ~AreasClosed() { xpp::dbCloseAll(); }
};

}  // namespace zytest
