#include "app/project/catalogue/catalogue_open.h"

#include <algorithm>

#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/catalogue_layouts.h"
#include "app/project/catalogue/catalogue_upgrade.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Opens the table in the current area under its alias, shared or exclusively.
bool Reopen(const CatalogueLayout& layout, bool shared) {
    return xpp::dbUseArea(false, "", CatalogueDataFile(layout.table), layout.table, shared, false);
}

// Builds the index file with the layout's tags under an exclusive open, then opens the table shared again in
// the same area. When either reopen is refused the area is closed and nothing more is done.
bool BuildIndex(const CatalogueLayout& layout) {
    if (!Reopen(layout, false)) {
        xpp::dbCloseArea();
        return false;
    }
    const std::string bag = CatalogueIndexFile(layout.table);
    for (const auto& tag : layout.tags) xpp::ordCreate(bag, tag.name, tag.key);
    xpp::ordListClear();
    if (!Reopen(layout, true)) {
        xpp::dbCloseArea();
        return false;
    }
    return true;
}

// The width of the keys `key` makes on the layout's table: the widths of the fields it joins with "+",
// each bare or in UPPER().
int KeyWidth(const CatalogueLayout& layout, const std::string& key) {
    int width = 0;
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t plus = std::min(key.find('+', start), key.size());
        std::string term = xpp::upper(xpp::alltrim(key.substr(start, plus - start)));
        if (term.rfind("UPPER(", 0) == 0 && term.size() > 7)
            term = xpp::alltrim(term.substr(6, term.size() - 7));
        for (const auto& f : layout.fields)
            if (f.name == term) width += f.len;
        start = plus + 1;
    }
    return width;
}

// What makes the index file open in the current area unfit for the layout's table (a tag missing, or keys
// of another expression or width: an index copied from another table); "" when it fits.
std::string IndexMisfit(const CatalogueLayout& layout) {
    for (const auto& tag : layout.tags) {
        int n = 0;
        for (int i = 1; i <= xpp::ordCount(); ++i)
            if (xpp::upper(xpp::ordName(i)) == tag.name) n = i;
        if (n == 0) return "it has no tag " + tag.name + " (it was made for another table)";
        const std::string key = xpp::ordKey(n);
        const int width = KeyWidth(layout, tag.key);
        const int held = xpp::ordKeyLength(n);
        if (xpp::upper(xpp::strtran(key, " ", "")) != tag.key || held != width)
            return "its tag " + tag.name + " holds keys " + xpp::alltrim(key) + " of " +
                   std::to_string(held) + " characters where " + layout.table + " needs " + tag.key + " of " +
                   std::to_string(width) + " (it was made for another table)";
    }
    return {};
}

// Runs `open` (an open of the table or of its index file), whose keys are compiled on the table: a key naming
// what the table lacks tells of the index file of another table. That is raised as a damaged index file,
// after the area is closed.
bool IsKeyError(const xpp::Value& v) {
    const auto err = v.as<xpp::Error>();
    return err && (err->genCode == xpp::XPP_ERR_NOFIELD || err->genCode == xpp::XPP_ERR_NOVAR ||
                   err->genCode == xpp::XPP_ERR_NOFUNC || err->genCode == xpp::XPP_ERR_SYNTAX);
}

template <class F>
void KeysFit(const CatalogueLayout& layout, F&& open) {
    try {
        // Key errors break to here; every other error goes to the handler in place.
        const xpp::Value previous = xpp::errorBlock();
        const xpp::ScopedErrorBlock keys(xpp::makeBlock(
            [previous](std::span<const xpp::Value> a) -> xpp::Value {
                if (!a.empty() && IsKeyError(a[0])) xpp::breakWith(a[0]);
                if (previous.isBlock()) return previous.eval(a);
                xpp::breakWith(a.empty() ? xpp::Value() : a[0]);
            },
            "{|e| KeysFit(e)}"));
        open();
        return;
    } catch (const xpp::BreakException& b) {
        if (!IsKeyError(b.value())) throw;
    }
    if (xpp::alias() == layout.table) xpp::dbCloseArea();
    auto e = xpp::makeError(
        xpp::XPP_ERR_CORRUPT, 0,
        "its keys name fields " + layout.table + " does not have (it was made for another table)",
        "ORDLISTADD");
    e->fileName = CatalogueIndexFile(layout.table);
    xpp::raiseFatal(e);
}

// The index file of the table open in the current area: built when missing, then added to the order list.
// An index file that does not fit the table is a damaged one: the area is closed and the damage raised.
bool AttachIndex(const CatalogueLayout& layout) {
    if (layout.tags.empty()) return true;
    if (!xpp::file(CatalogueIndexFile(layout.table)) && !BuildIndex(layout)) return false;
    const std::string bag = CatalogueIndexFile(layout.table);
    std::string misfit;
    KeysFit(layout, [&misfit, &layout, &bag] {
        xpp::ordListAdd(bag);
        misfit = IndexMisfit(layout);
    });
    if (!misfit.empty()) {
        xpp::dbCloseArea();
        auto e = xpp::makeError(xpp::XPP_ERR_CORRUPT, 0, misfit, "ORDLISTADD");
        e->fileName = bag;
        xpp::raiseFatal(e);
    }
    return true;
}

bool OpenCatalogueTable(const CatalogueLayout& layout, bool (*reopen)()) {
    if (xpp::select(layout.table) != 0) return true;
    const std::string dataFile = CatalogueDataFile(layout.table);
    if (xpp::file(dataFile)) {
        bool opened = false;
        KeysFit(layout, [&opened, &dataFile, &layout] {
            opened = xpp::dbUseArea(true, "", dataFile, layout.table, true, false);
        });
        if (!opened) return false;
        // A table cut short, or counting records its file lacks, is not used: nothing reads it as shorter
        // than it was or appends over its half record, and its index is not built or trusted.
        if (const auto damage = TableDamageError(layout.table)) {
            xpp::dbCloseArea();
            xpp::raiseFatal(damage);
        }
        if (layout.upgradable && xpp::fCount() < int(layout.fields.size()))
            return UpgradeCatalogueTable(layout, reopen);
    } else {
        // A memo or index file left without its table is not the program's to make over.
        RaiseIfDamaged(layout.table);
        xpp::dbCreate(dataFile, layout.structure());
        if (!xpp::file(dataFile)) return false;
        if (!xpp::dbUseArea(true, "", dataFile, layout.table, true, false)) return false;
    }
    return AttachIndex(layout);
}

}  // namespace

bool OpenSETTINGS() {
    return OpenCatalogueTable(SettingsLayout(), &OpenSETTINGS);
}

bool OpenVERSION() {
    return OpenCatalogueTable(VerLayout(), &OpenVERSION);
}

bool OpenPROJECT() {
    return OpenCatalogueTable(ProjectLayout(), &OpenPROJECT);
}

bool OpenCODE() {
    return OpenCatalogueTable(CodeLayout(), &OpenCODE);
}

bool OpenDLLS() {
    return OpenCatalogueTable(DllsLayout(), &OpenDLLS);
}

bool OpenXLIBS() {
    return OpenCatalogueTable(XlibLayout(), &OpenXLIBS);
}

bool OpenXOBJS() {
    return OpenCatalogueTable(XobjLayout(), &OpenXOBJS);
}

}  // namespace zy
