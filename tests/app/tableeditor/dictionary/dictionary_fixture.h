// The four dictionary tables made for a test, with their index files and rows, in a folder of its own.
#pragma once

#include <string>
#include <vector>

#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/value.h"

namespace zytest {

// Creates the tables named in `which` (all four by default) in `folder` (ending in "/"), each with its index
// file and first order as dictionary_tables.h describes them. Runs in the calling thread and leaves no area
// open.
inline void CreateDictionaryTables(const std::string& folder,
                                   const std::vector<std::string>& which = {"Dictionary", "Files",
                                                                            "Structure", "Indexes"}) {
    zy::dict::CreateDictTables(folder, which);
}

// Appends records to dictionary table `name` in `folder`, one row of values per record in field order
// (missing trailing values stay blank), keeping its index file up to date. Leaves no area open.
inline void AddDictRows(const std::string& folder, const std::string& name,
                        const std::vector<std::vector<xpp::Value>>& records) {
    const std::string file = folder + name;
    xpp::dbUseArea(true, zy::dict::kDictEngine, file, "DICTFILL", false, false);
    xpp::ordListAdd(file);
    for (const auto& record : records) {
        xpp::dbAppend();
        for (std::size_t i = 0; i < record.size(); ++i) xpp::fieldPut(int(i + 1), record[i]);
    }
    xpp::dbCommit();
    xpp::dbCloseArea();
}

// The records of dictionary table `name` in `folder` in record order, each field as text (numbers by
// their value without decimals, logicals as "T"/"F"), deleted ones included when `withDeleted`.
inline std::vector<std::vector<std::string>> DictRows(const std::string& folder, const std::string& name,
                                                      bool withDeleted = false) {
    std::vector<std::vector<std::string>> out;
    xpp::dbUseArea(true, zy::dict::kDictEngine, folder + name, "DICTREAD", true, true);
    for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
        xpp::dbGoto(r);
        if (xpp::deleted() && !withDeleted) continue;
        std::vector<std::string> row;
        for (int i = 1; i <= xpp::fCount(); ++i) {
            const xpp::Value v = xpp::fieldGet(i);
            if (v.isNumber())
                row.push_back(std::to_string(static_cast<long>(v.num())));
            else if (v.isLogical())
                row.push_back(v.log() ? "T" : "F");
            else
                row.push_back(v.str());
        }
        out.push_back(std::move(row));
    }
    xpp::dbCloseArea();
    return out;
}

}  // namespace zytest
