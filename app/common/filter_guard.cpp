#include "app/common/filter_guard.h"

#include <string>

#include "app/common/break_scope.h"
#include "app/common/message_boxes.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"

namespace zy {

xpp::Value FilterGuarded(const xpp::Value& fallback, const std::function<xpp::Value()>& move) {
    if (xpp::dbFilter().empty()) return move();
    {
        BreakScope breakOnError;
        try {
            return move();
        } catch (const xpp::BreakException&) {
        }
    }
    xpp::dbClearFilter();
    Errm("Can't evaluate expression: the filter fails on record " + std::to_string(xpp::recNo()) +
         " and is removed");
    return fallback;
}

}  // namespace zy
