// Small tables for the tests of the table helpers.
#pragma once

#include <string>
#include <vector>

#include "platform/dbe/dbe.h"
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

// Closes every work area of the calling thread when the test ends.
struct AreasClosed {
    ~AreasClosed() { xpp::dbCloseAll(); }
};

}  // namespace zytest
