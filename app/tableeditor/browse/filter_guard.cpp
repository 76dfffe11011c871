#include "app/tableeditor/browse/filter_guard.h"

#include <string>

#include "app/common/break_scope.h"
#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/sys/error.h"

namespace zy {

bool MoveUnderFilter(const std::function<void()>& move) {
    const std::string filter = xpp::dbFilter();
    if (filter.empty()) {
        move();
        return true;
    }
    std::string cause;
    {
        // Any other error of the move ends it as well: the filter is then the one thing the user can undo.
        BreakScope breakOnError;
        TypedTextRun run({{"Filter", filter, TextUse::Condition}});
        try {
            move();
            return true;
        } catch (const xpp::BreakException&) {
        }
        cause = run.failureCause();
    }
    if (cause.empty()) cause = "Can't evaluate expression (Filter) on record " + std::to_string(xpp::recNo());
    xpp::dbClearFilter();
    Errm(cause + ". The filter is removed.");
    return false;
}

}  // namespace zy
