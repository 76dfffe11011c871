/*
 * Takes a snapshot of an open table, closes it, and opens it again from that snapshot.
 * RememberTable has to run while the table is still open, because the alias, engine and orders are
 * read from the live area. ReopenTable closes through CloseTable itself and ends with
 * RestoreOrder, once the order files are back.
 */
#include "app/tableeditor/core/table_reopen.h"

#include <algorithm>

#include "app/common/error_text.h"
#include "app/common/message_boxes.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/path.h"

namespace zy {

OpenTable RememberTable(const XbpBrowseDialog& window) {
    OpenTable t;
    t.file = xpp::resolvePath(window.file);
    t.into = {window.area, xpp::alias(window.area)};
    const xpp::Value engine = xpp::dbInfo(7);
    t.engine = engine.strOrEmpty();
    const xpp::Value shared = xpp::dbInfo(5);
    t.shared = shared.isLogical() && shared.log();
    for (int n = 1; n <= xpp::ordCount(); ++n) {
        std::string bag = xpp::ordBagPath(n);
        // Several orders can share one file: with orders 1 and 2 in file A and 3 in file B, the
        // list becomes A, B.
        if (!bag.empty() && std::find(t.bags.begin(), t.bags.end(), bag) == t.bags.end())
            t.bags.push_back(std::move(bag));
    }
    t.order = xpp::ordNumber();
    if (t.order > 0) {
        t.orderBag = xpp::ordBagPath(t.order);
        t.orderTag = xpp::ordName(t.order);
    }
    return t;
}

void CloseTable(const OpenTable& t) {
    xpp::dbSelectArea(t.into.area);
    if (xpp::used()) {
        xpp::ordListClear();
        xpp::dbCloseArea();
    }
    xpp::dbSelectArea(t.into.area);
}

bool ReopenTable(const OpenTable& t, bool exclusive) {
    CloseTable(t);
    // The order files are added by their paths below; the table's own opens by itself where its engine
    // keeps one beside it, and an order file already open is passed over.
    if (!NetUse(t.file, xpp::Value(exclusive), xpp::Value(), xpp::Value(true), t.engine, xpp::Value(),
                t.into))
        return false;
    for (const std::string& bag : t.bags) {
        // Set up anew for each file, so that one failure ends just this pass and the loop goes on.
        xpp::HoldErrors breakOnError;
        try {
            xpp::ordListAdd(bag);
        } catch (const xpp::BreakException& b) {
            // The table goes on without this file.
            const auto e = b.value().as<xpp::Error>();
            Errm("Couldn't open index file " + xpp::shownDiskName(bag) + ": (" +
                 (e ? ErrorText(*e) : std::string("?")) + ")");
        }
    }
    RestoreOrder(t);
    return true;
}

void RestoreOrder(const OpenTable& t) {
    if (t.order > 0) {
        for (int n = 1; n <= xpp::ordCount(); ++n) {
            // File and name are compared because numbers shift when a file is left out: if file A
            // held order 1 and fails to open, order 2 from file B is now number 1.
            if (xpp::ordBagPath(n) == t.orderBag && xpp::ordName(n) == t.orderTag) {
                xpp::ordSetFocus(n);
                return;
            }
        }
    }
    // With remembered order 3 and two orders left, this selects 0; a remembered 0 passes through
    // unchanged.
    xpp::ordSetFocus(t.order <= xpp::ordCount() ? t.order : 0);
}

}  // namespace zy
