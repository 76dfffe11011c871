// Every catalogue table read back from disk in an area of its own and every tag of its index walked: what a
// test checks after an operation that met a damaged table or a refused write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_files.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "support/counted_breaks.h"

namespace zy::cattest {

// A table opened shared and read-only in a new area under `alias`; the area is closed and the area that was
// current selected again when the object ends.
class ReadBackArea {
  public:
    ReadBackArea(const std::string& file, const std::string& alias) : previous_(xpp::select()) {
        opened_ = xpp::dbUseArea(true, "", file, alias, true, true);
        area_ = opened_ ? xpp::select() : 0;
    }
    ~ReadBackArea() {
        if (area_ != 0) {
            xpp::dbSelectArea(area_);
            xpp::dbCloseArea();
        }
        xpp::dbSelectArea(previous_);
    }
    ReadBackArea(const ReadBackArea&) = delete;
    ReadBackArea& operator=(const ReadBackArea&) = delete;
    bool opened() const { return opened_; }

  private:
    int previous_;
    int area_ = 0;
    bool opened_ = false;
};

// What is wrong with the table `table` as read back in the current area: every field of every live record
// read, and each tag holding one key per record, walking the live records once each in key order.
inline std::string TableReadBackFaults(const std::string& table) {
    std::string wrong;
    xpp::ordSetFocus(0);
    std::vector<std::uint32_t> live;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) {
        for (int n = 1; n <= xpp::fCount(); ++n) (void)xpp::fieldGet(n);
        live.push_back(xpp::recNo());
    }
    for (int order = 1; order <= xpp::ordCount(); ++order) {
        const std::string tag = table + " tag " + xpp::ordName(order);
        if (xpp::ordKeyCount(order) != xpp::lastRec())
            wrong += tag + ": " + std::to_string(xpp::ordKeyCount(order)) + " keys for " +
                     std::to_string(xpp::lastRec()) + " records; ";
        xpp::ordSetFocus(order);
        const std::string key = xpp::ordKey(order);
        std::vector<std::uint32_t> walked;
        std::string last;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) {
            const std::string value = xpp::evalMacro(key).strOrEmpty();
            if (!walked.empty() && value < last)
                wrong += tag + ": key out of order at record " + std::to_string(xpp::recNo()) + "; ";
            last = value;
            walked.push_back(xpp::recNo());
        }
        std::sort(walked.begin(), walked.end());
        if (walked != live) wrong += tag + ": walks other records than the table holds; ";
    }
    return wrong;
}

// "" when each of the seven catalogue tables is whole on disk and reads back with every tag in step; else
// what is wrong, by table. A run-time error met on the way (a damaged file) is named, not raised.
inline std::string CatalogueReadBack() {
    std::string wrong;
    for (const std::string table : {"SETTINGS", "VER", "PROJECT", "CODE", "DLLS", "XLIB", "XOBJ"}) {
        const std::string file = CatalogueDataFile(table);
        if (!xpp::file(file)) {
            wrong += table + ": no data file; ";
            continue;
        }
        if (const std::string damage = TableDamage(table); !damage.empty()) {
            wrong += table + ": " + damage + "; ";
            continue;
        }
        try {
            const zytest::CountedBreaks breaks;
            const ReadBackArea area(file, "READBACK_" + table);
            if (!area.opened()) {
                wrong += table + ": could not be opened; ";
                continue;
            }
            if (xpp::ordCount() == 0 && xpp::file(CatalogueIndexFile(table)))
                xpp::ordListAdd(CatalogueIndexFile(table));
            wrong += TableReadBackFaults(table);
        } catch (const xpp::BreakException& e) {
            const auto err = e.value().as<xpp::Error>();
            wrong +=
                table + ": " + (err ? err->fileName + " " + err->description : std::string("break")) + "; ";
        }
    }
    return wrong;
}

}  // namespace zy::cattest
