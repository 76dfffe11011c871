/*
 * Restores relations in both directions after a table was reopened: first those where it is the
 * parent, then those of sibling windows whose lists name its alias as a child.
 */
#include "app/tableeditor/tools/relation_reopen.h"

#include "app/common/area_scope.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/relation_list.h"
#include "platform/dbe/dbe.h"

namespace zy::tools {

namespace {

bool NamesChild(const xpp::Value& list, const std::string& child) {
    for (int i = 0; i < RelationCount(list); ++i)
        if (RelationText((*list.arr())[std::size_t(i)], REL_CHILD) == child) return true;
    return false;
}

}  // namespace

void ReapplyAfterReopen(const XbpBrowseDialog& window) {
    const int area = xpp::select();
    ReapplyRelations(window.relations);
    const std::string child = xpp::alias(area);
    const auto tables = window.setParent();
    if (!tables || child.empty()) return;
    // Returns to the reopened table's area on every way out, as the loop selects other areas.
    const AreaScope back(area);
    for (const auto& c : tables->childList()) {
        const auto other = std::dynamic_pointer_cast<XbpBrowseDialog>(c);
        if (!other || other.get() == &window || other->area <= 0 || !NamesChild(other->relations, child))
            continue;
        xpp::dbSelectArea(other->area);
        ReapplyRelations(other->relations);
        // Skipping by zero keeps the parent's record but moves its children to match.
        xpp::dbSkip(0);
    }
}

}  // namespace zy::tools
