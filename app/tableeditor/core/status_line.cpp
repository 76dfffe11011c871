/*
 * Gathers what a table window's status line says, then formats it in a separate step.
 * ReadStatusFacts reads the area and StatusText builds the text from those facts alone, so a
 * caller can compare facts before formatting.
 */
#include "app/tableeditor/core/status_line.h"

#include "app/common/area_scope.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"

namespace zy {

namespace {

void ReadCurrent(StatusFacts& f, bool lReadOnly) {
    f.open = true;
    f.tag = xpp::ordName();
    f.key = xpp::ordKey();
    f.readOnly = lReadOnly;
    // StatusText ignores `shared` for a read-only window, so it stays false there and does not
    // affect comparisons.
    if (!lReadOnly) {
        const xpp::Value shared = xpp::dbInfo(5);
        f.shared = shared.isLogical() && shared.log();
    }
    f.engine = XtoC(xpp::dbInfo(7)).str();
    f.records = xpp::lastRec();
}

}  // namespace

StatusFacts ReadStatusFacts(int nArea, bool lReadOnly) {
    StatusFacts f;
    if (nArea <= 0) return f;
    const int previous = xpp::select();
    // The current area needs no switch and is read directly.
    if (previous == nArea) {
        if (xpp::used()) ReadCurrent(f, lReadOnly);
        return f;
    }
    // An empty alias is taken as no table, before any area is selected.
    if (xpp::alias(nArea).empty()) return f;
    AreaScope in(nArea);
    ReadCurrent(f, lReadOnly);
    return f;
}

std::string StatusText(const StatusFacts& f) {
    if (!f.open) return "<EOF>";
    std::string text = "TAG: " + (f.tag.empty() ? std::string("NONE") : f.tag);
    text += ", KEY: " + (f.key.empty() ? std::string("NONE") : f.key);
    text += ", ";
    if (f.readOnly)
        text += "READONLY";
    else
        text += f.shared ? "SHARED" : "EXCLUSIVE";
    text += ", DBE: " + f.engine;
    text += ", RECORDS: " + Ntrim(xpp::Value(double(f.records)));
    return text;
}

}  // namespace zy
