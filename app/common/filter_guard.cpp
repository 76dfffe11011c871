#include "app/common/filter_guard.h"

#include <string>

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
        // Only the filter's own failure, or a damaged memo it reads, breaks off the move here. Every other
        // error of the move (a damaged order, a refused read or write, a lock) goes to the handler in force,
        // as it would without a filter, and a break of that handler passes on with the filter in place.
        TypedTextRun run({{"Filter", filter, TextUse::Condition}}, false);
        try {
            move();
            return true;
        } catch (const xpp::BreakException&) {
            if (!run.failed()) throw;
        }
        cause = run.failureCause();
    }
    xpp::dbClearFilter();
    Errm(cause + ". The filter is removed.");
    return false;
}

xpp::Value FilterGuarded(const xpp::Value& fallback, const std::function<xpp::Value()>& move) {
    xpp::Value result = fallback;
    MoveUnderFilter([&] { result = move(); });
    return result;
}

}  // namespace zy
