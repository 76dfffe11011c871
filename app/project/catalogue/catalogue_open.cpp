#include "app/project/catalogue/catalogue_open.h"

#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/catalogue_layouts.h"
#include "app/project/catalogue/catalogue_upgrade.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/file_ops.h"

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

// The index file of the table open in the current area: built when missing, then added to the order list.
bool AttachIndex(const CatalogueLayout& layout) {
    if (layout.tags.empty()) return true;
    if (!xpp::file(CatalogueIndexFile(layout.table)) && !BuildIndex(layout)) return false;
    xpp::ordListAdd(CatalogueIndexFile(layout.table));
    return true;
}

bool OpenCatalogueTable(const CatalogueLayout& layout, bool (*reopen)()) {
    if (xpp::select(layout.table) != 0) return true;
    const std::string dataFile = CatalogueDataFile(layout.table);
    if (xpp::file(dataFile)) {
        if (!xpp::dbUseArea(true, "", dataFile, layout.table, true, false)) return false;
        if (layout.upgradable && xpp::fCount() < int(layout.fields.size()))
            return UpgradeCatalogueTable(layout, reopen);
    } else {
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
