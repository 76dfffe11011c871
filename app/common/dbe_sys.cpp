/*
 * Prepares the table engines at start-up: dbeSys sets the thread's collation and date format, then
 * passes the two fixed lists to LoadEngines. Simple engines are loaded before the compounds that
 * refer to them by position.
 */
#include "app/common/dbe_sys.h"

#include "platform/dbe/engine_registry.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/settings.h"

namespace zy {

std::vector<EngineRow> EngineList() {
    return {{"DBFDBE", true},  {"NTXDBE", true},  {"CDXDBE", true},
            {"DELDBE", false}, {"SDFDBE", false}, {"FOXDBE", true}};
}

std::vector<CompoundRow> CompoundList() {
    // The numbers count from 1 in EngineList: {"FOXCDX", 6, 3} joins FOXDBE with CDXDBE.
    // Reordering that list changes what these rows mean.
    return {{"DBFNTX", 1, 2}, {"DBFCDX", 1, 3}, {"FOXCDX", 6, 3}, {"FOXNTX", 6, 2},
            {"SDFNTX", 5, 2}, {"SDFCDX", 5, 3}, {"DELNTX", 4, 2}, {"DELCDX", 4, 3}};
}

void dbeSys() {
    xpp::set(xpp::SET_COLLATION, xpp::Value(2));
    // Called without a value, set only reads, so century must have its final setting before this.
    const bool century = xpp::set(xpp::SET_CENTURY).log();
    xpp::set(xpp::SET_DATEFORMAT, xpp::Value(century ? "mm/dd/yyyy" : "mm/dd/yy"));
    LoadEngines(EngineList(), CompoundList());
}

void LoadEngines(const std::vector<EngineRow>& engines, const std::vector<CompoundRow>& compounds) {
    for (const auto& engine : engines) {
        if (!xpp::dbeLoad(engine.name, engine.hidden))
            xpp::alert(engine.name + " database engine not loaded", {"OK"});
    }
    // A position outside the list gives an empty name instead of reading past the vector.
    const auto nameAt = [&](int position) {
        return position >= 1 && position <= int(engines.size()) ? engines[std::size_t(position - 1)].name
                                                                : std::string();
    };
    for (const auto& compound : compounds) {
        if (!xpp::dbeBuild(compound.name, nameAt(compound.data), nameAt(compound.order))) {
            xpp::alert(compound.name + " database engine could not be created", {"OK"});
        }
    }
}

}  // namespace zy
