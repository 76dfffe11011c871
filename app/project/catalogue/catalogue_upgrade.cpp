#include "app/project/catalogue/catalogue_upgrade.h"

#include "app/common/expression_test.h"
#include "app/common/record_lock.h"
#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/file_renames.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

constexpr const char* kSetAside = ".old";

struct UpgradeRule {
    bool everyRecord = false;     // PROJECT keeps every visible record, SETTINGS its first one
    bool showFieldCount = false;  // PROJECT tells the old field count first
    std::string tempAlias;
    std::vector<std::string> setFalse;  // fields that are never copied
};

UpgradeRule RuleOf(const CatalogueLayout& layout) {
    if (layout.table == "PROJECT") return {true, true, "T" + layout.table, {"MAKEABOUT"}};
    return {false, false, layout.table + "T", {}};
}

// The name the engine stores for a layout's field name.
std::string StoredName(const std::string& name) {
    return xpp::upper(xpp::left(xpp::alltrim(name), 10));
}

// Positions in the current (old) area of the layout's fields, 0 for a field it lacks or must not copy.
std::vector<int> SourcePositions(const CatalogueLayout& layout, const UpgradeRule& rule) {
    std::vector<int> positions;
    for (const auto& f : layout.fields) {
        const std::string name = StoredName(f.name);
        bool copy = true;
        for (const auto& skip : rule.setFalse) copy = copy && name != skip;
        positions.push_back(copy ? xpp::fieldPos(name) : 0);
    }
    return positions;
}

// Copies the old area's visible records (or its first) into the temporary area. False when an append was
// refused.
bool CopyRecords(const CatalogueLayout& layout, const UpgradeRule& rule, const std::vector<int>& from,
                 int oldArea, int tempArea) {
    xpp::dbSelectArea(oldArea);
    xpp::dbGoTop();
    while (!xpp::eof()) {
        std::vector<xpp::Value> values;
        for (std::size_t i = 0; i < from.size(); ++i)
            values.push_back(from[i] ? xpp::fieldGet(from[i]) : NilValue(layout.fields[i].type));
        xpp::dbSelectArea(tempArea);
        if (!xpp::dbAppend()) return false;
        for (std::size_t i = 0; i < values.size(); ++i) xpp::fieldPut(int(i) + 1, values[i]);
        xpp::dbCommit();
        xpp::dbSelectArea(oldArea);
        if (!rule.everyRecord) break;
        xpp::dbSkip(1);
    }
    return true;
}

void EraseTemporary(const std::string& tempTable) {
    EraseAll({CatalogueDataFile(tempTable), CatalogueMemoFile(tempTable)});
}

}  // namespace

bool UpgradeCatalogueTable(const CatalogueLayout& layout, bool (*reopen)()) {
    const UpgradeRule rule = RuleOf(layout);
    const int oldArea = xpp::select();
    if (rule.showFieldCount) xpp::msgBox(xpp::padl(std::to_string(xpp::fCount()), 10));
    const std::vector<int> from = SourcePositions(layout, rule);
    std::vector<std::string> oldFiles = {CatalogueDataFile(layout.table), CatalogueMemoFile(layout.table)};
    if (!layout.tags.empty()) oldFiles.push_back(CatalogueIndexFile(layout.table));

    xpp::dbSelectArea(0);
    const std::string tempTable = layout.table + "T";
    const std::string tempFile = CatalogueDataFile(tempTable);
    // The copy is made beside the old table: a write the system refuses stops it there, and the old table
    // stays as it was.
    bool copied = false;
    std::string refused;
    {
        TypedTextRun run({});
        int tempArea = 0;
        try {
            xpp::dbCreate(tempFile, layout.structure());
            if (!xpp::file(tempFile)) return false;
            if (!xpp::dbUseArea(true, "", tempFile, rule.tempAlias, true, false)) {
                EraseTemporary(tempTable);
                return false;
            }
            tempArea = xpp::select();
            copied = CopyRecords(layout, rule, from, oldArea, tempArea);
            xpp::dbSelectArea(tempArea);
            xpp::dbCommit();
        } catch (const xpp::BreakException&) {
            if (!run.refusedWrite()) throw;
            copied = false;
        }
        if (tempArea != 0) {
            xpp::dbSelectArea(tempArea);
            try {
                xpp::dbCloseArea();
            } catch (const xpp::BreakException&) {
                if (!run.refusedWrite()) throw;  // a refused write closes the area all the same
            }
        }
        refused = run.failureText();
    }
    xpp::dbSelectArea(oldArea);
    xpp::dbCloseArea();
    if (!copied) {
        EraseTemporary(tempTable);
        xpp::msgBox("ERROR- Could not copy the records of " + CatalogueDataFile(layout.table) + "." +
                    (refused.empty() ? "" : " " + refused));
        return false;
    }

    std::vector<FileRename> renames;
    std::vector<std::string> setAside;
    for (const auto& f : oldFiles) {
        if (!xpp::file(f)) continue;
        const std::string existing = xpp::resolvePath(f);
        renames.push_back({existing, existing + kSetAside});
        setAside.push_back(existing + kSetAside);
    }
    renames.push_back({xpp::resolvePath(tempFile), CatalogueDataFile(layout.table)});
    if (xpp::file(CatalogueMemoFile(tempTable)))
        renames.push_back({xpp::resolvePath(CatalogueMemoFile(tempTable)), CatalogueMemoFile(layout.table)});
    if (!RenameAll(renames)) {
        EraseTemporary(tempTable);
        return false;
    }
    if (!reopen()) return false;
    EraseAll(setAside);
    return true;
}

}  // namespace zy
